#pragma once

#include "cli/cli_commands.h"

#include <memory>

struct DeviceArguments;

// upload, download and compare: the commands that move or weigh a whole set of settings.
void AddTransferCommands(CLI::App& app, CliAction& chosen, const std::shared_ptr<DeviceArguments>& args);
