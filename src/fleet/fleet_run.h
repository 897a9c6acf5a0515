#pragma once

#include "device/serial_line.h"
#include "device/change_sink.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The steps a fleet worker goes through on its port, as progress tells them.
enum class FleetPhase { Waiting, Identifying, Reading, Writing, Verifying, Saving, Ended };

// The localised name of a phase.
std::string FleetPhaseLabel(FleetPhase phase);

// What every fleet command runs with.
struct FleetRunOptions {
    SerialLineFactory lineFactory;  // CreateSerialLine unless a test injects lines
    int nJobs = 0;                  // ports worked on at once; 0: all
    const std::atomic<bool>* pStop = nullptr;  // set (from any thread) to stop the run
    // Called from the workers, each time a port (by its index) enters a phase.
    std::function<void(std::size_t, FleetPhase)> onPhase;
    std::shared_ptr<IChangeSink> changeSink;  // where the writes are recorded; none records nothing

    FleetRunOptions();
    void Tell(std::size_t index, FleetPhase phase) const;
    const std::atomic<bool>& Stop() const;
};

// Runs work(k) for every k below count, on at most jobs threads at once (0: one per k), and
// returns once all have ended. work must not throw.
void RunInParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work);

// Seconds on the steady clock since start.
double SecondsSince(std::chrono::steady_clock::time_point start);
