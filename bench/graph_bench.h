#pragma once

#include "monitor/graph_model.h"

#include <cstddef>

// Figures of the graph logic with a long recording: adding samples, laying out one frame in
// each draw mode, and the memory the store holds.
struct GraphBenchFigures {
    double addMilliseconds = 0.0;
    double frameMilliseconds[3] = {};  // by draw mode
    std::size_t memoryBytes = 0;
};

// Adds count samples of a noisy sine against time to graph and takes the figures at
// width × height pixels (each frame the mean of repeats); times are processor milliseconds.
GraphBenchFigures BenchGraphLogic(CGraphModel& graph, std::size_t count, int width, int height, int repeats);

// Processor milliseconds of this thread so far: the machine may be busy with other work.
double CpuMilliseconds();

// A text cell of 7 × 13 pixels per character, standing in for a font.
TextExtent BenchTextExtent(const std::string& text);
