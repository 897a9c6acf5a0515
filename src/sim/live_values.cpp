/*
 * Turns a ChannelSetup into the fixed-point values a channel reports. The signal percent is first
 * fine-adjusted into an input value and percent. That percent then passes through the optional
 * table and the output trim and is clamped, giving an output percent that is scaled onto the
 * output range. Over-range bits compare the rounded input percent with limits chosen by input
 * kind. Burn-out replaces those bits and forces the output to a limit, a loop-test value overrides
 * the output last, and temperature models also get sensor-side values derived from the input.
 */
#include "sim/live_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/linear_table.h"

namespace z9sim {
namespace {

constexpr double kFixed = 10000.0;
constexpr double kFullTurn = 3600000.0;
constexpr double kColdJunctionCelsius = 25.0;
constexpr double kTcMillivoltPerDegree = 0.041;  // a linear stand-in for the sensor curves
constexpr double kRtdOhmAtZero = 100.0;
constexpr double kRtdAlpha = 0.00385;

struct Limits {
    double low;
    double high;
};

// Percent range inside which the input is not over range and to which the output is held.
Limits PercentLimits(const ChannelSetup& setup)
{
    switch (setup.kind) {
    case InputKind::Rtd:
    case InputKind::Thermocouple:
        return {-10.0, 110.0};
    case InputKind::Angle:
        return {0.0, 100.0};
    default:
        return {-5.0, 105.0};
    }
}

int Fixed(double value)
{
    // Rounds half away from zero, e.g. -1.5 becomes -15000.
    return static_cast<int>(std::llround(value * kFixed));
}

double Between(double from, double to, double percent)
{
    return from + (to - from) * percent / 100.0;
}

double AngleAt(const ChannelSetup& setup, double percent)
{
    // The arc runs from range0 to range100 in the counting direction, wrapped into one turn:
    // range0 3000000 and range100 600000, not reversed, give -2400000 + 3600000 = 1200000, so 50 %
    // lands at 3600000, which wraps to 0.
    double arc = std::fmod((setup.reverse ? setup.range0 - setup.range100 : setup.range100 - setup.range0) + kFullTurn,
                           kFullTurn);
    double angle = setup.range0 + (setup.reverse ? -arc : arc) * percent / 100.0;
    angle = std::fmod(angle, kFullTurn);
    // fmod keeps the sign of a reversed angle below zero; one turn is added to bring it into
    // range.
    return (angle < 0 ? angle + kFullTurn : angle) / kFixed;
}

// Input value (in its own units) and percent after the fine adjustment.
std::pair<double, double> AdjustedInput(const ChannelSetup& setup)
{
    double p = setup.signalPercent;
    double r0 = setup.range0 / kFixed, r100 = setup.range100 / kFixed;
    if (setup.kind == InputKind::Angle)
        return {AngleAt(setup, p), p};
    if (!setup.hasAdjust)
        return {Between(r0, r100, p), p};
    if (setup.kind == InputKind::Rtd || setup.kind == InputKind::Thermocouple) {
        // Zero and span are temperature offsets at 0 % and 100 %.
        double t = Between(r0, r100, p) + Between(setup.adjustZero, setup.adjustSpan, p) / kFixed;
        return {t, r100 == r0 ? 0.0 : (t - r0) / (r100 - r0) * 100.0};
    }
    // Span is a gain where 1000000 means 1 and zero is a percent offset: p = 50, span 1000000 and
    // zero 10000 give 50 + 1 = 51 %.
    double adjusted = p * setup.adjustSpan / 1000000.0 + setup.adjustZero / kFixed;
    return {Between(r0, r100, adjusted), adjusted};
}

double OutputPercent(const ChannelSetup& setup, double inputPercent, Limits limits)
{
    if (setup.kind == InputKind::Angle) {
        // Angle inputs use their over-range items instead of the kind limits, and a percent
        // outside 0..100 goes straight to one of them, skipping the table and the trim.
        limits = {setup.overrange0 / kFixed, setup.overrange100 / kFixed};
        if (inputPercent < 0.0 || inputPercent > 100.0)
            return inputPercent < 0.0 ? limits.low : limits.high;
    }
    double shaped = setup.table ? setup.table->Apply(inputPercent) : inputPercent;
    double trimmed = shaped * setup.outputSpan / 1000000.0 + setup.outputZero / kFixed;
    return std::clamp(trimmed, limits.low, limits.high);
}

void AddSensorValues(const ChannelSetup& setup, double input, LiveValues& live)
{
    if (setup.kind == InputKind::Rtd)
        live.rtdResistance = Fixed(kRtdOhmAtZero * (1.0 + kRtdAlpha * input));
    if (setup.kind == InputKind::Thermocouple) {
        live.coldJunction = Fixed(kColdJunctionCelsius);
        // The voltage is relative to the fixed cold-junction temperature, so an input of 25
        // degrees gives 0.
        live.tcVoltage = Fixed((input - kColdJunctionCelsius) * kTcMillivoltPerDegree);
    }
}

}  // namespace

LiveValues ComputeLiveValues(const ChannelSetup& setup)
{
    Limits limits = PercentLimits(setup);
    auto [input, inputPercent] = AdjustedInput(setup);
    LiveValues live;
    live.input = Fixed(input);
    live.inputPercent = Fixed(inputPercent);
    double outputPercent = OutputPercent(setup, inputPercent, limits);
    // Compared as the device reports them, so a signal right at a limit is not over it.
    if (live.inputPercent > Fixed(limits.high))
        live.statusBits |= status::kOverRangeUp;
    if (live.inputPercent < Fixed(limits.low))
        live.statusBits |= status::kOverRangeDown;
    if (setup.burnout) {
        // Assignment rather than OR, so burn-out drops any over-range bit set above.
        live.statusBits = setup.burnoutDown ? status::kBurnoutDown : status::kBurnoutUp;
        Limits held = setup.kind == InputKind::Angle
                          ? Limits{setup.overrange0 / kFixed, setup.overrange100 / kFixed}
                          : limits;
        outputPercent = setup.burnoutDown ? held.low : held.high;
    }
    // Applied after burn-out, so a loop-test value wins even with a broken sensor.
    if (setup.fixedOutputPercent)
        outputPercent = *setup.fixedOutputPercent / kFixed;
    live.outputPercent = Fixed(outputPercent);
    live.output = Fixed(Between(setup.output0 / kFixed, setup.output100 / kFixed, outputPercent));
    AddSensorValues(setup, input, live);
    return live;
}

}  // namespace z9sim
