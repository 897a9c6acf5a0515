// z9rsim: a simulated conditioner on a pseudo-terminal, served until SIGINT or SIGTERM.
#include "sim/sim_program.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    CLI::App app{"Simulated two-channel signal conditioner on a pseudo-terminal"};
    z9sim::SimulatorArguments args;
    z9sim::AddSimulatorOptions(app, args);
    CLI11_PARSE(app, argc, argv);
    return z9sim::RunSimulator(args);
}
