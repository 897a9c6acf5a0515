#pragma once

#include <chrono>
#include <string>

// UTC time with milliseconds, ISO 8601: "2026-12-14T03:55:07.123Z".
std::string IsoTime(std::chrono::system_clock::time_point when);
