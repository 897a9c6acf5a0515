#pragma once

#include "monitor/graph_model.h"

#include <chrono>
#include <cstdint>
#include <string>

// One reading of the recorded signal, taken from a device's parameter set.
struct TrendReading {
    std::string valueText;      // live text: value, unit, comma, percentage; empty without a value
    std::string unit;
    int type = 0;               // the channel's input or output type
    bool wideFirstRange = false;  // the first range is ±1 instead of ±0.0001
};

// Records one live value against the time since its first sample into a graph: the time
// axis runs from 0 to the newest sample, the value axis only ever widens.
class CTrendRecorder {
public:
    using WallClock = std::chrono::system_clock;

    explicit CTrendRecorder(CGraphModel& graph);

    bool Running() const { return m_bRunning; }
    int Signal() const { return m_nSignal; }
    bool HasSamples() const { return !m_graph.Samples().empty(); }
    // Wall-clock time of the first sample, for exported rows.
    WallClock::time_point StartWallTime() const { return m_startWall; }
    const GraphRange& DataRange() const { return m_data; }

    // Clears the graph and starts a new recording of the signal; ignored while running.
    void Start(int signal);
    // Ends the recording; the graph then draws every raw sample. Ignored unless running.
    void Stop();
    // Adds one sample (only while running). A type other than the one at the first sample
    // stops the recording, clears it and leaves a single 0 at time 0; returns false then. A
    // value text without a number adds nothing.
    bool Sample(const TrendReading& reading, std::uint32_t nowMs, WallClock::time_point wallNow);

private:
    void TakeFirst(double value, const TrendReading& reading, std::uint32_t nowMs, WallClock::time_point wallNow);

    CGraphModel& m_graph;
    bool m_bRunning = false;
    bool m_bFirstPending = false;
    int m_nSignal = 0;
    int m_nRememberedType = 0;
    GraphRange m_data;
    double m_valueMin = 0.0;
    double m_valueMax = 0.0;
    std::uint32_t m_startMs = 0;
    WallClock::time_point m_startWall;
};
