#pragma once

#include "cli/cli_commands.h"

#include <memory>
#include <ostream>

// Runs z9rcfg-cli with the given arguments and streams; returns the exit status.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The tree of commands and options, with the help texts of the loaded language; the command
// that a parse picks stores its work in action.
std::unique_ptr<CLI::App> MakeCliApp(CliContext& context, CliAction& action);
