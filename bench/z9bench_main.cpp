/*
 * Runs the transfer benchmarks from the command line: for each model, or only the one chosen, it
 * times direct transfers and CPU cost, then runs through a USB adapter with a latency timer and
 * through ser2net on the loopback, and finally a fleet download of 8 devices. Each figure is
 * printed on its own line and stdout is flushed after each group. Any exception prints its
 * description and makes the exit code 1.
 */
#include "fleet_bench.h"
#include "network_bench.h"
#include "program_texts.h"
#include "transfer_bench.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

// These are the allowed values for --model and also the models run when none is given.
const std::vector<std::string> kModels = {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"};
constexpr int kCpuPolls = 200;
constexpr int kCpuUploads = 10;
constexpr int kFleetDevices = 8;

void PrintTransfer(const std::string& model, const char* direction, const TransferFigures& figures)
{
    fmt::print("transfer {} {} wall={:.3f} bound={:.3f} ratio={:.3f}\n", model, direction, figures.wallSeconds,
               figures.boundSeconds, figures.Ratio());
}

template <typename Bench>
void PrintBoth(Bench& bench, const std::function<void(const char*, const TransferFigures&)>& print)
{
    // The upload must come first, because Download sends the set that the last upload read.
    const TransferFigures upload = bench.Upload();
    const TransferFigures download = bench.Download();
    print("upload", upload);
    print("download", download);
    std::fflush(stdout);
}

// Transfers through a USB adapter holding replies for its latency timer: without and with the
// line's low-latency request, then with the event character (CR) as well.
void BenchAdapter(const std::string& model, int latencyMs)
{
    // Three adapter setups: no request, the low-latency request, and the request together with the
    // CR event character.
    for (const auto& [lowLatency, eventChar] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        // The adapter runs always use real timing.
        CTransferBench bench(model, true, latencyMs, lowLatency, eventChar);
        PrintBoth(bench, [&](const char* direction, const TransferFigures& figures) {
            fmt::print("adapter {} {} latency={} lowlatency={} eventchar={} ratio={:.3f}\n", model, direction, latencyMs,
                       lowLatency ? 1 : 0, eventChar ? 1 : 0, figures.Ratio());
        });
    }
}

// Transfers through ser2net on the loopback, both forms, with its character delay off and on.
void BenchNetwork(const std::string& model)
{
    // Four runs: RFC 2217 and raw, each with the character delay off and on.
    for (const bool rfc2217 : {true, false})
        for (const bool charDelay : {false, true}) {
            CNetworkBench bench(model, rfc2217, charDelay);
            PrintBoth(bench, [&](const char* direction, const TransferFigures& figures) {
                fmt::print("network {} {} via={} chardelay={} ratio={:.3f}\n", model, direction, rfc2217 ? "rfc2217" : "raw",
                           charDelay ? 1 : 0, figures.Ratio());
            });
        }
}

void BenchModel(const std::string& model, bool realTiming)
{
    // The timed bench follows --no-timing; the CPU figures come from a second bench whose
    // simulator answers at once.
    CTransferBench timed(model, realTiming);
    PrintTransfer(model, "upload", timed.Upload());
    const TransferFigures download = timed.Download();
    PrintTransfer(model, "download", download);
    // The difference in wall time gives the cost of the read before a download: 4.2 s with the
    // read and 3.0 s without it report added=1.200.
    const TransferFigures unread = timed.Download(false);
    PrintTransfer(model, "download-no-read-first", unread);
    fmt::print("transfer {} read-first added={:.3f}\n", model, download.wallSeconds - unread.wallSeconds);
    CTransferBench untimed(model, false);
    fmt::print("cpu poll {} {:.3f}\n", model, untimed.PollCpuMilliseconds(kCpuPolls));
    fmt::print("cpu upload {} {:.3f}\n", model, untimed.UploadCpuMilliseconds(kCpuUploads));
    std::fflush(stdout);
}

void BenchFleet()
{
    const FleetFigures figures = BenchFleetDownload(kFleetDevices);
    fmt::print("fleet download devices={} wall={:.3f} single={:.3f} ratio={:.3f}\n", figures.devices,
               figures.wallSeconds, figures.singleSeconds, figures.Ratio());
    fmt::print("cpu fleet download per device {:.3f}\n", figures.cpuMsPerDevice);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Times full transfers against the simulated conditioner at 38400 baud"};
    std::string model;
    bool noTiming = false;
    bool fleetOnly = false;
    int adapterLatencyMs = 16;
    bool noNetwork = false;
    app.add_option("--model", model, "one model code (default: all five)")->check(CLI::IsMember(kModels));
    app.add_flag("--no-timing", noTiming, "the simulator answers at once instead of at the line's pace");
    app.add_flag("--fleet", fleetOnly, "only the fleet download of 8 devices at once");
    // Values from 0 to 255 are accepted, and 0 leaves out the adapter runs.
    app.add_option("--adapter-latency", adapterLatencyMs,
                   "latency timer in ms of the USB adapter of the adapter runs (0: no adapter runs)")
        ->check(CLI::Range(0, 255))
        ->capture_default_str();
    app.add_flag("--no-network", noNetwork, "leave out the runs through ser2net on the loopback");
    // CLI11_PARSE returns from main on a parse error or after printing help.
    CLI11_PARSE(app, argc, argv);

    try {
        LoadEnglishTexts();
        if (fleetOnly) {
            BenchFleet();
            return 0;
        }
        // With no model given, all five run in turn.
        for (const std::string& each : model.empty() ? kModels : std::vector<std::string>{model}) {
            BenchModel(each, !noTiming);
            if (adapterLatencyMs > 0)
                BenchAdapter(each, adapterLatencyMs);
            if (!noNetwork)
                BenchNetwork(each);
        }
        // The fleet run follows only a run over all models.
        if (model.empty())
            BenchFleet();
    } catch (...) {
        fmt::print(stderr, "z9bench: {}\n", DescribeError(std::current_exception()));
        return 1;
    }
    return 0;
}
