/*
 * Keeps a linearisation table of up to kPoints x/y pairs in two copies: commands read and edit the
 * working copy, "R" reloads it from the stored copy and "W" commits it, while Apply and the public
 * readers see only the stored copy. The write lock blocks "W", "Z<n>" and point writes, but never
 * reads or "R".
 */
#include "sim/linear_table.h"

#include <algorithm>

#include "sim/wire_text.h"

namespace z9sim {
namespace {

const std::string kOk = "D";
const std::string kError = "E";

}  // namespace

LinearTable::LinearTable()
{
    // Two points (-50000, -50000) and (1050000, 1050000) make the identity line, so Apply returns
    // its input unchanged until a table is written.
    m_stored.x[0] = m_stored.y[0] = -50000;
    m_stored.x[1] = m_stored.y[1] = 1050000;
    m_work = m_stored;
}

std::string LinearTable::Command(std::string_view command, bool writeLocked)
{
    // "R" is tested before the write lock, so discarding edits still works while locked.
    if (command == "R") {
        m_work = m_stored;
        return kOk;
    }
    if (command == "Z")
        return kOk + std::to_string(m_work.size);
    // A bare "X" or "Y" has no point number and is rejected before PointCommand.
    if (command == "X" || command == "Y" || command.empty())
        return kError;
    if (command.front() == 'X' || command.front() == 'Y')
        return PointCommand(command, writeLocked);
    if (writeLocked)
        return kError;
    if (command == "W") {
        m_stored = m_work;
        return kOk;
    }
    // Any parsed number is taken as the size, with no range check here; Apply clamps it to
    // 2..kPoints.
    if (command.front() == 'Z') {
        auto size = ParseNumber(command.substr(1));
        if (!size)
            return kError;
        m_work.size = *size;
        return kOk;
    }
    return kError;
}

// "X<n>" reads, "X<n>D<value>" writes point n (0-based); the same for Y.
std::string LinearTable::PointCommand(std::string_view command, bool writeLocked)
{
    auto& column = command.front() == 'X' ? m_work.x : m_work.y;
    std::string_view rest = command.substr(1);
    // With no 'D', substr(0, npos) takes the whole rest as the point number, so the command is a
    // read.
    std::size_t d = rest.find('D');
    auto n = ParseNumber(rest.substr(0, d));
    if (!n || *n < 0 || *n >= kPoints)
        return kError;
    if (d == std::string_view::npos)
        return kOk + std::to_string(column[*n]);
    auto value = ParseNumber(rest.substr(d + 1));
    // The index is checked before the lock, so a locked write to a bad index also gets "E".
    if (!value || writeLocked)
        return kError;
    column[*n] = *value;
    return kOk;
}

double LinearTable::Apply(double percent) const
{
    int used = std::clamp(m_stored.size, 2, kPoints);
    double x = percent * 10000.0;
    int segment = 0;
    // The walk stops at the last segment in use, so values past either end follow the end
    // segments; with x = 0, 500000, 1000000 and used = 3, x = 1200000 stays on segment 1 and is
    // extended.
    while (segment + 2 < used && x > m_stored.x[segment + 1])
        ++segment;
    double x0 = m_stored.x[segment], x1 = m_stored.x[segment + 1];
    double y0 = m_stored.y[segment], y1 = m_stored.y[segment + 1];
    // Equal x values would divide by zero; the segment's first y is returned instead.
    if (x1 == x0)
        return y0 / 10000.0;
    return (y0 + (y1 - y0) * (x - x0) / (x1 - x0)) / 10000.0;
}

}  // namespace z9sim
