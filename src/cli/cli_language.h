#pragma once

#include "cli/cli_context.h"

class IUserSettings;

// Language index of the run: the --lang option, else the stored "Lang"/"Number",
// else the locale (0 English, 1 Japanese).
int ChooseLanguage(const CliContext& context, const IUserSettings& settings);

// Loads the language file of index into the process's text database; throws its message.
void LoadLanguage(const CliContext& context, int language);
