#pragma once

#include "records/loop_check.h"

#include <optional>
#include <string>
#include <vector>

// A reference instrument the readings are taken with, as the settings keep it.
struct ReferenceInstrument {
    std::string name;         // make and model
    std::string serial;
    std::string certificate;  // the number of its own calibration certificate
    std::string issuer;       // the laboratory that issued it: the traceability
    std::string due;          // its next calibration, "YYYY-MM-DD"
    // Its accuracy, ±(percentOfReading % of reading + inUnit in the output's unit) at the
    // coverage factor; none where not given.
    std::optional<double> percentOfReading;
    std::optional<double> inUnit;
    double coverage = 2;

    bool HasAccuracy() const { return percentOfReading.has_value() || inUnit.has_value(); }
    // Past its due date on day ("YYYY-MM-DD"); a reference without a due date never is.
    bool IsExpiredOn(const std::string& day) const;
    // The name with the serial, for lists.
    std::string Label() const;

    bool operator==(const ReferenceInstrument&) const = default;
};

// Simple acceptance passes an error up to the tolerance; a guard band takes the reference's
// uncertainty U off it (pass) and adds it (fail), leaving a conditional band between.
enum class DecisionRule { Simple, GuardBand };
enum class Verdict { Pass, Fail, Conditional, NotRead };

// A loop-check certificate: what was checked, with what, by whom, and how it came out.
struct LoopCertificate {
    std::string number;        // unique; kept when the record is rendered again
    std::string organisation;  // who issues it
    std::string site;
    std::string model;    // the model code the device answered with
    std::string version;  // its software version
    std::string tag;      // the loop's tag
    std::string serial;   // the device's serial number, as typed
    std::string inputSetup;  // the channel's input range as the device reported it
    std::string port;
    int channel = 0;  // 0, 1
    LoopRange range;
    double tolerance = kDefaultLoopTolerance;
    DecisionRule rule = DecisionRule::Simple;
    ReferenceInstrument reference;
    std::string ambient;  // optional, as typed
    std::string technician;
    std::string approver;
    std::string time;  // issued: local, with its offset
    std::string foundTime;
    std::string leftTime;
    bool firstCalibration = false;  // nothing was found: the device is new
    std::vector<LoopCheckPoint> asFound;
    std::optional<std::vector<LoopCheckPoint>> asLeft;  // after a fine adjustment, when made
    std::string program;  // the program and version that made the record

    // The reference's expanded uncertainty at a point in percent of span (0 without an accuracy).
    double Uncertainty(const LoopCheckPoint& point) const;
    // Tolerance / U; none without an accuracy.
    std::optional<double> TestUncertaintyRatio(const LoopCheckPoint& point) const;
    Verdict PointVerdict(const LoopCheckPoint& point) const;
    // The last pass made decides: as left when there is one, else as found. Any fail fails it;
    // else any conditional point makes it conditional.
    Verdict Outcome() const;
    bool Passed() const { return Outcome() == Verdict::Pass; }
    bool operator==(const LoopCertificate&) const = default;
};

// The largest error of a pass by size, in percent of span; none before a reading.
std::optional<double> LargestError(const std::vector<LoopCheckPoint>& points);

// Numbers in the range's unit, to a fixed number of decimals.
std::string ReadingText(double value);
std::string ErrorText(double percent);
