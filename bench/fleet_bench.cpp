/*
 * Measures a fleet download to simulated conditioners, each served on its own pseudo-terminal with
 * paced timing. Each plan row points at one terminal and carries two clones of the model's
 * prototype set. RunPlan downloads them, and any row that is not Done aborts the benchmark with
 * its message. The one-device run goes first, then the run over every device, which is timed both
 * by wall clock and by process CPU.
 */
#include "fleet_bench.h"

#include "fleet/fleet_download.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kModel = "Z9RXV";

struct PtyDevice {
    // realTiming makes the simulator pace its bytes, and member order builds the link before the
    // server that serves it.
    z9sim::Link link{z9sim::SimOptions{.modelCode = kModel, .faults = {.realTiming = true}, .log = nullptr}};
    z9sim::PtyServer server{link};
};

// A plan writing the model's fresh set to each port, as a checked plan file would give it.
FleetPlan PlanFor(const std::vector<std::unique_ptr<PtyDevice>>& devices, std::size_t count)
{
    CDeviceType registry;
    const CParBase* pPrototype = registry.PrototypeForModelCode(kModel);
    FleetPlan plan;
    for (std::size_t k = 0; k < count; ++k) {
        PlanRow row;
        row.strPort = devices[k]->server.SlavePath();
        row.strModel = kModel;
        row.pSet = pPrototype->Clone();
        row.pModel = pPrototype->Clone();
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

double RunSeconds(const FleetPlan& plan)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<FleetRowResult> results = RunPlan(plan, false, FleetRunOptions());
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    for (const FleetRowResult& result : results)
        if (result.outcome != FleetOutcome::Done)
            throw std::runtime_error("fleet download: " + result.strMessage);
    return wall.count();
}

} // namespace

FleetFigures BenchFleetDownload(int devices)
{
    std::vector<std::unique_ptr<PtyDevice>> ptys;
    for (int k = 0; k < devices; ++k)
        ptys.push_back(std::make_unique<PtyDevice>());
    FleetFigures figures;
    figures.devices = devices;
    figures.singleSeconds = RunSeconds(PlanFor(ptys, 1));
    const std::clock_t start = std::clock();
    figures.wallSeconds = RunSeconds(PlanFor(ptys, ptys.size()));
    // Process CPU of the parallel run is divided by the device count; for example, 4 devices using
    // 2 s of CPU give 1000 × 2 / 4 = 500 ms each.
    figures.cpuMsPerDevice = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / devices;
    return figures;
}
