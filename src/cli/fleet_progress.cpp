/*
 * Shows each fleet port's phase on the error stream. On a terminal, the constructor reserves one
 * line per port, and each Enter records a phase and rewrites the whole block under a lock.
 */
#include "cli/fleet_progress.h"

#include "cli/table_printer.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

CFleetProgress::CFleetProgress(CliContext& context, std::vector<std::string> ports)
    : m_context(context), m_ports(std::move(ports)), m_phases(m_ports.size(), FleetPhase::Waiting),
      m_bTerminal(::isatty(STDERR_FILENO) != 0 && &context.err == &std::cerr)
{
    for (const std::string& port : m_ports)
        m_nPortWidth = std::max(m_nPortWidth, DisplayWidth(port));
    if (!m_bTerminal)
        return;
    // One blank line per port reserves the block that Redraw moves back up over.
    for (std::size_t k = 0; k < m_ports.size(); ++k)
        m_context.err << '\n';
    Redraw();
}

void CFleetProgress::Enter(std::size_t index, FleetPhase phase)
{
    const std::lock_guard lock(m_mutex);
    m_phases[index] = phase;
    if (m_bTerminal) {
        Redraw();
    } else if (phase != FleetPhase::Waiting && phase != FleetPhase::Ended) {
        m_context.err << m_ports[index] << ": " << FleetPhaseLabel(phase) << '\n' << std::flush;
    }
}

void CFleetProgress::Redraw()
{
    // Skipped with no ports, because a count of 0 would still move the cursor up a line.
    if (m_ports.empty())
        return;
    // Up to the first port's line, then each line cleared and written anew.
    m_context.err << "\x1b[" << m_ports.size() << 'F';
    for (std::size_t k = 0; k < m_ports.size(); ++k)
        m_context.err << "\x1b[2K" << m_ports[k] << std::string(m_nPortWidth - DisplayWidth(m_ports[k]) + 2, ' ')
                      << FleetPhaseLabel(m_phases[k]) << '\n';
    m_context.err << std::flush;
}
