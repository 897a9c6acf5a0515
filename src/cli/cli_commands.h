#pragma once

#include "cli/cli_context.h"

#include <functional>

namespace CLI { class App; }

// A command's work, run after the arguments are parsed and the language is loaded.
using CliAction = std::function<int(CliContext&)>;

// Runs work; a CPrivateException is printed on the error stream and ends the
// command with failureStatus.
int RunGuarded(CliContext& context, int failureStatus, const std::function<int()>& work);

// Each adds its subcommands to app; the one the user picked stores its action in chosen.
void AddFileCommands(CLI::App& app, CliAction& chosen);
void AddEditCommands(CLI::App& app, CliAction& chosen);
void AddDeviceCommands(CLI::App& app, CliAction& chosen);
// log and report: the change log and the configuration report.
void AddRecordCommands(CLI::App& app, CliAction& chosen);
// inventory and fleet: many devices at once.
void AddFleetCommands(CLI::App& app, CliAction& chosen);
// certificate: renders a loop-check certificate again from its record, or verifies one.
void AddCertificateCommands(CLI::App& app, CliAction& chosen);
