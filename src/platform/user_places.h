#pragma once

#include <filesystem>
#include <string>

// $XDG_STATE_HOME/z9rcfg (else ~/.local/state/z9rcfg); on Windows the user's local
// application data, Z9RCFG. Empty when neither the variable nor a home is known.
std::filesystem::path UserStateDirectory();

// The computer's name, for the records (the account's name: platform/user_name.h).
std::string CurrentHostName();

// An environment variable as UTF-8; empty when it is not set.
std::string EnvironmentText(const char* name);
