#pragma once

#include "monitor/graph_model.h"

#include <chrono>
#include <string>
#include <vector>

// A recording as CSV: the header "time,seconds,value,unit", then one row per sample with its
// local time (start + its seconds), the seconds since the first sample, the value and the unit.
// Numbers always have a dot, whatever the locale.
std::string TrendCsvText(const std::vector<GraphSample>& samples, const std::string& unit,
                         std::chrono::system_clock::time_point start);

// Throws "IDS_MSG_CANNOT_WRITE_EXPORT" with the path: an exported file could not be written.
[[noreturn]] void ThrowCannotWriteExport(const std::string& path);

// Writes TrendCsvText to the file; throws as ThrowCannotWriteExport.
void WriteTrendCsv(const std::string& path, const std::vector<GraphSample>& samples, const std::string& unit,
                   std::chrono::system_clock::time_point start);
