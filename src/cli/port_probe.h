#pragma once

#include "device/serial_line.h"

#include <chrono>
#include <string>

// What a probed port said.
struct PortProbe {
    std::string strModel;    // the model code, when one of ours answered
    AdapterLatency latency;  // the adapter's, as found on opening
};

// Asks the device on port which model it is, waiting at most timeout for each character of a
// reply. The model is "" when the port cannot be opened, nothing answers or something else does.
PortProbe ProbeModel(const std::string& port, std::chrono::milliseconds timeout);
