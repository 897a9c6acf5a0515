/*
 * Parses the soak options, runs CSoakRun and prints its counts. The exit code is 0 only when the
 * run recorded no failures.
 */
#include "program_texts.h"
#include "soak_run.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <exception>
#include <string>

namespace {

void PrintCounts(const SoakCounts& counts)
{
    // Kinds are joined with ", " in the map's key order, as in "garbage 3, hang-up 2".
    std::string kinds;
    for (const auto& [kind, count] : counts.faultsByKind)
        kinds += fmt::format("{}{} {}", kinds.empty() ? "" : ", ", kind, count);
    fmt::print("cycles {}\n", counts.cycles);
    fmt::print("faults {} ({})\n", counts.faults, kinds);
    fmt::print("recoveries {}\n", counts.recoveries);
    fmt::print("uploads {} (verified {}, failed under a fault {})\n", counts.uploads, counts.uploadsVerified,
               counts.uploadsFailedUnderFault);
    fmt::print("failures {}\n", counts.failures);
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Polls simulated conditioners under random line faults and checks that the state recovers"};
    SoakOptions options;
    // The option reads whole milliseconds, starting from the default of 200, and is written back
    // into options after parsing.
    int timeoutMs = static_cast<int>(options.characterTimeout.count());
    app.add_option("--cycles", options.cycles, "polls to run")->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "seed of the fault schedule");
    app.add_option("--timeout-ms", timeoutMs, "per-character reply time-out of the line")->check(CLI::Range(1, 1000));
    app.add_flag("--verbose", options.verbose, "print every fault");
    CLI11_PARSE(app, argc, argv);
    options.characterTimeout = std::chrono::milliseconds(timeoutMs);

    try {
        LoadEnglishTexts();
        fmt::print("z9soak seed {}, {} cycles\n", options.seed, options.cycles);
        CSoakRun run(options);
        const SoakCounts counts = run.Run();
        PrintCounts(counts);
        // Failures found during the run make the exit code 1, the same code an exception gives.
        return counts.failures == 0 ? 0 : 1;
    } catch (...) {
        fmt::print(stderr, "z9soak: {}\n", DescribeError(std::current_exception()));
        return 1;
    }
}
