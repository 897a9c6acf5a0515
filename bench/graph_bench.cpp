/*
 * Times the graph model's sample store and frame layout with this thread's CPU clock, so other
 * work on the machine does not inflate the figures. Samples are added first, then the visible
 * range is fixed, and each draw mode lays out repeats frames.
 */
#include "graph_bench.h"

#include <cmath>
#include <ctime>

double CpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

TextExtent BenchTextExtent(const std::string& text) { return {static_cast<int>(text.size()) * 7, 13}; }

GraphBenchFigures BenchGraphLogic(CGraphModel& graph, std::size_t count, int width, int height, int repeats)
{
    GraphBenchFigures figures;
    graph.SetTimeAxis(true);
    const double start = CpuMilliseconds();
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * 0.1;
        graph.AddPoint(t, 12.0 + 8.0 * std::sin(t * 0.01) + static_cast<double>(i % 7) * 0.01);
    }
    figures.addMilliseconds = CpuMilliseconds() - start;
    // The x range covers every sample at 0.1 s apart, and y from 3 to 21 holds the sine's 4 to
    // 20.06.
    graph.SetRange(0, static_cast<double>(count) * 0.1, 3.0, 21.0);
    for (GraphDrawMode mode : {GraphDrawMode::BucketEnvelope, GraphDrawMode::RawSamples, GraphDrawMode::BucketLine}) {
        graph.SetDrawMode(mode);
        const double frameStart = CpuMilliseconds();
        std::size_t points = 0;
        for (int k = 0; k < repeats; ++k)
            points += graph.Layout(width, height, BenchTextExtent).curve.size();
        // A mode whose layouts gave no points reports zero rather than a time.
        figures.frameMilliseconds[static_cast<int>(mode)] = points == 0 ? 0.0 : (CpuMilliseconds() - frameStart) / repeats;
    }
    figures.memoryBytes = graph.MemoryBytes();
    return figures;
}
