#pragma once

#include "cli/cli_context.h"
#include "fleet/fleet_run.h"

#include <mutex>
#include <string>
#include <vector>

// The progress of a fleet run on the error stream: on a terminal one live line per port, redrawn
// in place; otherwise a plain line each time a port enters a phase, so that logs stay readable.
class CFleetProgress {
public:
    CFleetProgress(CliContext& context, std::vector<std::string> ports);
    // From any worker.
    void Enter(std::size_t index, FleetPhase phase);

private:
    void Redraw();

    CliContext& m_context;
    std::vector<std::string> m_ports;
    std::vector<FleetPhase> m_phases;
    bool m_bTerminal;
    std::size_t m_nPortWidth = 0;
    std::mutex m_mutex;
};
