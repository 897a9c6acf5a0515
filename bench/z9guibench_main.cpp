/*
 * Measures the trend graph's model logic and the CGraph widget's repaint CPU time, with a million
 * samples on a 1000x600 widget, and prints one line per figure.
 */
#include "graph_bench.h"
#include "monitor/gui/graph.h"

#include <QApplication>
#include <QPixmap>

#include <fmt/format.h>

namespace {

constexpr std::size_t kSamples = 1000000;
constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kRepeats = 20;
// Indexed by the int value of GraphDrawMode and by the frame figures' index, so the order must
// stay that of the enum.
constexpr const char* kModeNames[] = {"envelope", "raw", "line"};

// Mean processor milliseconds of a repaint into a picture of the widget's size; with rebuild
// the model changes before each one, so the widget redraws its picture.
double RepaintMilliseconds(CGraph& graph, bool rebuild)
{
    QPixmap target(graph.size());
    // The first render is left out of the timing, so the cached case starts with a picture already
    // built.
    graph.render(&target);
    const double start = CpuMilliseconds();
    for (int k = 0; k < kRepeats; ++k) {
        if (rebuild)
            graph.Model().SetDrawMode(graph.Model().DrawMode());
        graph.render(&target);
    }
    return (CpuMilliseconds() - start) / kRepeats;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the environment chooses one, so the bench runs without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CGraph graph;
    graph.resize(kWidth, kHeight);
    const GraphBenchFigures figures = BenchGraphLogic(graph.Model(), kSamples, kWidth, kHeight, kRepeats);
    fmt::print("graph add {} samples: {:.1f} ms\n", kSamples, figures.addMilliseconds);
    for (int mode = 0; mode < 3; ++mode)
        fmt::print("graph frame {} from {} samples at {}x{}: {:.3f} ms\n", kModeNames[mode], kSamples, kWidth, kHeight,
                   figures.frameMilliseconds[mode]);
    fmt::print("graph memory after {} samples: {:.1f} MiB ({} raw samples, {} buckets)\n", kSamples,
               static_cast<double>(figures.memoryBytes) / (1024.0 * 1024.0), graph.Model().Samples().size(),
               graph.Model().Buckets().size());
    // Widget repaints are timed only for the envelope and raw modes.
    for (GraphDrawMode mode : {GraphDrawMode::BucketEnvelope, GraphDrawMode::RawSamples}) {
        graph.Model().SetDrawMode(mode);
        const char* name = kModeNames[static_cast<int>(mode)];
        fmt::print("widget repaint {} at {}x{}: cached {:.3f} ms, rebuilt {:.3f} ms\n", name, kWidth, kHeight,
                   RepaintMilliseconds(graph, false), RepaintMilliseconds(graph, true));
    }
    return 0;
}
