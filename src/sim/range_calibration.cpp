/*
 * Runs a small calibration state machine per item. "M" copies the stored pair, "L" or "H"
 * overwrites one end of the copy with the present value, "R" writes the copy back and leaves, and
 * "D" leaves without writing. An empty command reads the copy while active and the stored pair
 * otherwise.
 */
#include "sim/range_calibration.h"

#include "sim/wire_text.h"

namespace z9sim {

std::string RangeCalibration::Command(std::string_view command, bool writeLocked, std::vector<int>& range,
                                      int present)
{
    if (command.empty())
        return "D" + (m_bActive ? JoinNumbers({m_nCaptured0, m_nCaptured100}) : JoinNumbers(range));
    if (command == "D") {
        m_bActive = false;
        return "D";
    }
    if (command.size() != 1 || writeLocked)
        return "E";
    switch (command.front()) {
    case 'M':
        m_bActive = true;
        // at() throws std::out_of_range when the stored pair has fewer than two numbers.
        m_nCaptured0 = range.at(0);
        m_nCaptured100 = range.at(1);
        return "D";
    case 'L':
    case 'H':
        if (!m_bActive)
            return "E";
        (command.front() == 'L' ? m_nCaptured0 : m_nCaptured100) = present;
        return "D";
    case 'R':
        if (!m_bActive)
            return "E";
        range = {m_nCaptured0, m_nCaptured100};
        m_bActive = false;
        return "D";
    default:
        return "E";
    }
}

}  // namespace z9sim
