#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The five-point loop check: the output is held at each step in turn, the user reads a reference
// meter, and the reading's error is taken in percent of the output span.

inline constexpr std::array<int, 5> kLoopCheckSteps{0, 25, 50, 75, 100};  // percent of the range
inline constexpr double kDefaultLoopTolerance = 0.1;                     // percent of span

// The output range in its unit (4 … 20 mA, 0 … 10 V). A span of zero checks nothing.
struct LoopRange {
    double low = 0;
    double high = 0;
    std::string unit;

    double Span() const { return high - low; }
    bool IsUsable() const { return high != low; }
    bool operator==(const LoopRange&) const = default;
};

// What the reference meter should read with the output held at percent.
double ExpectedReading(const LoopRange& range, int percent);
// The reading's error in percent of the span (positive: reads high).
double SpanError(const LoopRange& range, int percent, double reading);
// An error on the tolerance's edge passes: the comparison is made on the errors rounded to
// 1e-9 %, so a reading typed to the tolerance is not failed by binary fractions.
bool WithinTolerance(double errorPercent, double tolerancePercent);

struct LoopCheckPoint {
    int percent = 0;
    double expected = 0;
    std::optional<double> reading;  // none until the user typed it
    double error = 0;               // percent of span; meaningful once read
    bool pass = false;  // within the tolerance
    bool operator==(const LoopCheckPoint&) const = default;
};

// One pass through the steps (as found, or as left after an adjustment).
class CLoopCheckPass {
public:
    CLoopCheckPass(const LoopRange& range, double tolerancePercent);

    const std::vector<LoopCheckPoint>& Points() const { return m_points; }
    // The first step still waiting for its reading; nothing when all are read.
    std::optional<std::size_t> NextStep() const;
    void EnterReading(std::size_t step, double reading);
    bool IsComplete() const { return !NextStep(); }
    // Every step read and within tolerance.
    bool Passed() const;
    double Tolerance() const { return m_tolerance; }

private:
    LoopRange m_range;
    double m_tolerance;
    std::vector<LoopCheckPoint> m_points;
};

// Every step read and within tolerance (and at least one step).
bool AllStepsPassed(const std::vector<LoopCheckPoint>& points);

// Reads a typed number, "." as the decimal point whatever the locale; nothing for anything else.
std::optional<double> ParseReading(const std::string& text);
