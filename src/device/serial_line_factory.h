#pragma once

#include "device/serial_line.h"

#include <memory>
#include <string>

// A simulator loopback for "sim:<model code>", a termios line for anything else.
std::unique_ptr<ISerialLine> CreateSerialLine(const std::string& portName);
