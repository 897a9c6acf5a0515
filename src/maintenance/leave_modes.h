#pragma once

#include <array>
#include <string>

class CCommInterface;

// Closing the window: brings the device out of what the status words of its channels (the last
// poll's) say it is in: a held output (loop test) and range calibrations, each tried until it is
// answered. Returns what the user must be told of those the device did not leave; "" when it
// left them all.
std::string LeaveHeldModes(CCommInterface& comm, const std::array<int, 2>& status);
