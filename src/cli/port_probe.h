#pragma once

#include <chrono>
#include <string>

// Asks the device on port which model it is, waiting at most timeout for each character of a
// reply. The model code it reports when that is one of ours; "" when the port cannot be opened,
// nothing answers or something else does.
std::string ProbeModel(const std::string& port, std::chrono::milliseconds timeout);
