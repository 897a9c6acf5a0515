/*
 * Computes the loop check's points and errors. A pass builds one point per entry of
 * kLoopCheckSteps, each with its expected reading. EnterReading stores a reading with its error in
 * percent of span and a pass flag. NextStep reports the first step still due, and Passed says
 * whether all steps passed. ParseReading turns typed text into a reading.
 */
#include "records/loop_check.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

double ExpectedReading(const LoopRange& range, int percent)
{
    // For a range of 4 to 20 at 25 %: 4 + 16 × 25 / 100 = 8.
    return range.low + range.Span() * percent / 100.0;
}

double SpanError(const LoopRange& range, int percent, double reading)
{
    if (!range.IsUsable())
        throw std::invalid_argument("loop check range without a span");
    // A reading of 8.08 at 25 % of 4 to 20 gives (8.08 − 8) / 16 × 100 = 0.5 % of span.
    return (reading - ExpectedReading(range, percent)) / range.Span() * 100.0;
}

bool WithinTolerance(double errorPercent, double tolerancePercent)
{
    constexpr double kGrain = 1e9;
    // Both sides are rounded to 1e-9, so an error computed as 0.5000000000001 still counts as
    // within a tolerance of 0.5.
    return std::round(std::fabs(errorPercent) * kGrain) <= std::round(std::fabs(tolerancePercent) * kGrain);
}

CLoopCheckPass::CLoopCheckPass(const LoopRange& range, double tolerancePercent)
    : m_range(range), m_tolerance(tolerancePercent)
{
    if (!range.IsUsable())
        throw std::invalid_argument("loop check range without a span");
    for (int percent : kLoopCheckSteps)
        m_points.push_back({percent, ExpectedReading(range, percent), std::nullopt, 0, false});
}

std::optional<std::size_t> CLoopCheckPass::NextStep() const
{
    // The first step without a reading is due, even if later steps already have one.
    for (std::size_t step = 0; step < m_points.size(); ++step)
        if (!m_points[step].reading)
            return step;
    return std::nullopt;
}

void CLoopCheckPass::EnterReading(std::size_t step, double reading)
{
    LoopCheckPoint& point = m_points.at(step);
    point.reading = reading;
    point.error = SpanError(m_range, point.percent, reading);
    point.pass = WithinTolerance(point.error, m_tolerance);
}

bool CLoopCheckPass::Passed() const
{
    return AllStepsPassed(m_points);
}

bool AllStepsPassed(const std::vector<LoopCheckPoint>& points)
{
    for (const LoopCheckPoint& point : points)
        if (!point.reading || !point.pass)
            return false;
    // A pass with no points never counts as passed.
    return !points.empty();
}

std::optional<double> ParseReading(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // A leading '+' is skipped by hand. The fixed format also rejects exponents such as "1e3", and
    // only spaces are trimmed, not tabs.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || stop != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}
