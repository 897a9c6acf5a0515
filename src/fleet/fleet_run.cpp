/*
 * Shared helpers for the fleet commands: localised phase names for progress, the run options'
 * defaults and accessors, a worker pool that hands out item indices from one atomic counter, and a
 * steady-clock timer. Workers read the options concurrently, and Tell and Stop only read them.
 */
#include "fleet/fleet_run.h"

#include "device/serial_line_factory.h"
#include "text/resource_database.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Read when the run has no stop of its own.
const std::atomic<bool> kNeverStopped{false};

} // namespace

std::string FleetPhaseLabel(FleetPhase phase)
{
    // Indexed by the enum's value, so these keys must stay in the same order as FleetPhase's
    // enumerators.
    static constexpr const char* kKeys[] = {"IDS_FLEET_PHASE_WAITING", "IDS_FLEET_PHASE_IDENTIFYING",
                                            "IDS_FLEET_PHASE_READING", "IDS_FLEET_PHASE_WRITING",
                                            "IDS_FLEET_PHASE_VERIFYING", "IDS_FLEET_PHASE_SAVING",
                                            "IDS_FLEET_PHASE_ENDED"};
    return g_pResourceDatabase->GetText(kKeys[static_cast<int>(phase)]);
}

FleetRunOptions::FleetRunOptions() : lineFactory(CreateSerialLine) {}

void FleetRunOptions::Tell(std::size_t index, FleetPhase phase) const
{
    if (onPhase)
        onPhase(index, phase);
}

const std::atomic<bool>& FleetRunOptions::Stop() const
{
    // Without a stop flag, the run reads a shared false, so workers can poll Stop() without a null
    // check.
    return pStop != nullptr ? *pStop : kNeverStopped;
}

void RunInParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work)
{
    // Never more threads than items: count 3 with jobs 8 gives 3 threads, and jobs 0 gives one
    // thread per item.
    const std::size_t threads = jobs > 0 ? std::min(count, static_cast<std::size_t>(jobs)) : count;
    std::atomic<std::size_t> next{0};
    // Each jthread joins when this vector is destroyed on return, so the function only returns
    // once every worker has finished.
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // Workers claim indices from the shared counter until it passes count, so each index
            // runs exactly once, on whichever thread claims it.
            for (std::size_t k = next++; k < count; k = next++)
                work(k);
        });
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
