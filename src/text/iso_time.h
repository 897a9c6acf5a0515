#pragma once

#include <chrono>
#include <string>

// ISO 8601 times with milliseconds.

// UTC: "2026-12-14T03:55:07.123Z".
std::string IsoUtcTime(std::chrono::system_clock::time_point when);

// Local wall-clock time with its UTC offset: "2026-12-14T12:55:07.123+09:00".
std::string IsoLocalTime(std::chrono::system_clock::time_point when);
