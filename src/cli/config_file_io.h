#pragma once

#include "model/par_base.h"

#include <memory>
#include <string>

// A fresh parameter set of the model named by code (plain or "-2" form);
// throws "IDS_CLI_UNKNOWN_MODEL" for any other text.
std::unique_ptr<CParBase> CreateSetForModel(const std::string& code);

// The set of the model a configuration file names, loaded from it; throws the
// loader's message when the file names no model or does not load.
std::unique_ptr<CParBase> OpenConfigFile(const std::string& path);
