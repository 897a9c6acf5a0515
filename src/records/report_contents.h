#pragma once

#include "model/device_identification.h"

#include <string>
#include <utility>
#include <vector>

class CParBase;

// What a configuration report shows, in the loaded language: the set's every setting grouped
// as in the lists, and the linearisation tables as points (and a curve) where the model has them.

struct ReportRow {
    std::string key;  // "P23003"; empty for headings
    std::string caption;
    std::string value;  // with its unit
    bool heading = false;
};

struct ReportSection {
    std::string title;
    std::vector<ReportRow> rows;
};

struct ReportTable {
    std::string title;
    bool enabled = false;                          // the channel's linearisation is switched on
    std::vector<std::pair<double, double>> points;  // input %, output %
    std::vector<std::pair<std::string, std::string>> texts;  // the same points as the lists show them
};

// Where the set came from.
struct ReportSource {
    std::string fileName;        // file side: the file; empty for an unsaved set or the device
    std::string port;            // device side: the port
    std::string identification;  // device side: model name and software version
    std::string time;            // when the report was made, local with its offset
};

struct ReportContents {
    std::string title;
    std::string modelCode;
    std::vector<std::pair<std::string, std::string>> facts;  // label, value
    std::vector<ReportSection> sections;
    std::vector<ReportTable> tables;
};

ReportContents BuildReport(const CParBase& set, const ReportSource& source);

// The present local time as the documents show it: "2026-12-14 19:05:00 +09:00".
std::string DocumentTime();
