#pragma once

#include "cli/cli_context.h"

#include <functional>

namespace CLI { class App; }

// A command's work, run after the arguments are parsed and the language is loaded.
using CliAction = std::function<int(CliContext&)>;

// Each adds its subcommands to app; the one the user picked stores its action in chosen.
void AddFileCommands(CLI::App& app, CliAction& chosen);
