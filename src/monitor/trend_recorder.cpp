/*
 * Records one signal into a referenced CGraphModel: Start clears the graph and switches it to
 * bucket envelopes, Sample adds one point per readable reading, Stop returns the graph to raw
 * samples. The first readable reading after Start sets the time origin, unit and an initial value
 * range through TakeFirst; later readings move the time end and only ever widen the value range. A
 * change of type against the first reading ends the recording.
 */
#include "monitor/trend_recorder.h"

#include "text/number_text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr double kMargin = 0.05;
constexpr double kNarrowFirstRange = 0.0001;
constexpr double kWideFirstRange = 1.0;
// Time span used while the only sample lies at time 0, so the x range is not empty.
constexpr double kShortestTime = 0.1;

}  // namespace

CTrendRecorder::CTrendRecorder(CGraphModel& graph) : m_graph(graph) {}

void CTrendRecorder::Start(int signal)
{
    if (m_bRunning)
        return;
    m_bFirstPending = true;
    // Placeholder range until the first sample replaces it.
    m_data = {0.0, 0.0, -0.001, 0.001};
    m_graph.SetDrawMode(GraphDrawMode::BucketEnvelope);
    m_graph.Clear();
    m_graph.SetRange(m_data.xMin, m_data.xMax, m_data.yMin, m_data.yMax);
    m_bRunning = true;
    m_nSignal = signal;
}

void CTrendRecorder::Stop()
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    m_graph.SetDrawMode(GraphDrawMode::RawSamples);
}

bool CTrendRecorder::Sample(const TrendReading& reading, std::uint32_t nowMs, WallClock::time_point wallNow)
{
    if (!m_bRunning)
        return false;
    std::string valueText = reading.valueText;
    bool stillRunning = true;
    // The type is remembered from every reading while the first sample is pending, unreadable ones
    // included.
    if (m_bFirstPending) {
        m_nRememberedType = reading.type;
    } else if (reading.type != m_nRememberedType) {
        Stop();
        m_graph.Clear();
        m_bFirstPending = true;
        // After the stop the recording restarts as pending, so "0" becomes a first sample at time
        // 0 and the graph shows a single 0.
        valueText = "0";
        stillRunning = false;
    }
    const std::optional<double> number = ReadLeadingReal(valueText);
    // Returns before touching the graph or the range.
    if (!number)  // an unreadable value ("—") is no sample: a 0 would pass for a measurement
        return stillRunning;
    const double value = *number;
    if (m_bFirstPending) {
        TakeFirst(value, reading, nowMs, wallNow);
    } else {
        m_valueMin = std::min(m_valueMin, value);
        m_valueMax = std::max(m_valueMax, value);
        // Unsigned subtraction survives a wrap of the millisecond counter, e.g. start 4294967291,
        // now 5 gives 10 ms, 0.01 s.
        m_data.xMax = static_cast<std::uint32_t>(nowMs - m_startMs) / 1000.0;
    }
    // E.g. first value 10 (narrow): 9.9999 to 10.0001; then 12 gives yMax max(10.0001, 12 + 0.05 *
    // 0.0002) = 12.00001, yMin unchanged.
    const double span = m_data.yMax - m_data.yMin;
    m_data.yMin = std::min(m_data.yMin, m_valueMin - kMargin * span);
    m_data.yMax = std::max(m_data.yMax, m_valueMax + kMargin * (m_data.yMax - m_data.yMin));
    m_graph.AddPoint(m_data.xMax, value);
    // Set after AddPoint, so the point stays at 0 and only the displayed range widens.
    if (m_data.xMax == 0.0)
        m_data.xMax = kShortestTime;
    m_graph.SetRange(0.0, m_data.xMax, m_data.yMin, m_data.yMax);
    return stillRunning;
}

void CTrendRecorder::TakeFirst(double value, const TrendReading& reading, std::uint32_t nowMs,
                               WallClock::time_point wallNow)
{
    m_startMs = nowMs;
    m_startWall = wallNow;
    m_graph.SetUnitText(reading.unit);
    m_valueMin = m_valueMax = value;
    m_data.xMax = 0.0;
    // Half-width of the first value range: ±1 or ±0.0001 around the first value.
    const double half = reading.wideFirstRange ? kWideFirstRange : kNarrowFirstRange;
    m_data.yMin = value - half;
    m_data.yMax = value + half;
    m_bFirstPending = false;
}
