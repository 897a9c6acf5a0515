#pragma once

#include "device/serial_line.h"

#include <memory>
#include <string>

// A simulator loopback for "sim:<model code>", a network line for "rfc2217://" and "socket://",
// the system's serial line for anything else.
std::unique_ptr<ISerialLine> CreateSerialLine(const std::string& portName);
