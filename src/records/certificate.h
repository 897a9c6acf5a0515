#pragma once

#include "records/loop_check.h"

#include <optional>
#include <string>
#include <vector>

// A loop-check certificate: what was checked, with what, by whom, and how it came out.
struct LoopCertificate {
    std::string model;
    std::string identification;
    std::string port;
    int channel = 0;  // 0, 1
    LoopRange range;
    double tolerance = kDefaultLoopTolerance;
    std::string reference;   // the reference instrument, as the user described it
    std::string technician;
    std::string time;        // local, with its offset
    std::vector<LoopCheckPoint> asFound;
    std::optional<std::vector<LoopCheckPoint>> asLeft;  // after a fine adjustment, when made

    // The last pass made decides: as left when there is one, else as found.
    bool Passed() const;
};

// Numbers in the range's unit, to a fixed number of decimals.
std::string ReadingText(double value);
std::string ErrorText(double percent);
