#pragma once

#include "sim/sim_link.h"

#include <string>

namespace CLI { class App; }

namespace z9sim {

// What a run of the simulator on a pseudo-terminal is told on its command line.
struct SimulatorArguments {
    SimOptions options;
    std::string linkPath;
    std::string logPath;
    double input[2] = {0.0, 0.0};
};

// The options of z9rsim (model, link, log, input signals, faults).
void AddSimulatorOptions(CLI::App& app, SimulatorArguments& args);

// Serves the simulated conditioner on a pseudo-terminal, printing its device path,
// until SIGINT or SIGTERM; returns the exit status. Blocks both signals itself.
int RunSimulator(SimulatorArguments& args);

}  // namespace z9sim
