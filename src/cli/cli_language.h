#pragma once

#include "cli/cli_context.h"

class IUserSettings;

// Reads --lang and --lang-dir from the arguments before they are parsed, so that help and
// usage errors are in the chosen language. Values the parse will refuse are left out.
void ScanLanguageOptions(int argc, const char* const* argv, CliContext& context);

// Language index of the run: the --lang option, else the stored "Lang"/"Number",
// else the locale (0 English, 1 Japanese).
int ChooseLanguage(const CliContext& context, const IUserSettings& settings);

// Loads the language file of index into the process's text database. A file that cannot be
// read gives way to the English texts built into the program, with one warning line on the
// error stream naming where the file was looked for.
void LoadLanguage(const CliContext& context, int language);

// The English language file the program carries (generated from lang/English.lng).
std::string_view BuiltInEnglish();
