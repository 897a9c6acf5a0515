#include "graph_bench.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t kSamples = 1000000;
constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kRepeats = 20;
constexpr const char* kModeNames[] = {"envelope", "raw", "line"};

}  // namespace

int main()
{
    CGraphModel graph;
    const GraphBenchFigures figures = BenchGraphLogic(graph, kSamples, kWidth, kHeight, kRepeats);
    fmt::print("graph add {} samples: {:.1f} ms\n", kSamples, figures.addMilliseconds);
    for (int mode = 0; mode < 3; ++mode)
        fmt::print("graph frame {} from {} samples at {}x{}: {:.3f} ms\n", kModeNames[mode], kSamples, kWidth, kHeight,
                   figures.frameMilliseconds[mode]);
    fmt::print("graph memory after {} samples: {:.1f} MiB ({} raw samples, {} buckets)\n", kSamples,
               static_cast<double>(figures.memoryBytes) / (1024.0 * 1024.0), graph.Samples().size(),
               graph.Buckets().size());
    return 0;
}
