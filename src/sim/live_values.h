#pragma once

#include <optional>

#include "sim/model_def.h"

namespace z9sim {

class LinearTable;

namespace status {
inline constexpr int kInputCalibration = 0x4;
inline constexpr int kOutputCalibration = 0x8;
inline constexpr int kOutputFixed = 0x2000;
inline constexpr int kChannel1Off = 0x8000;
inline constexpr int kChannel2Off = 0x10000;
inline constexpr int kWriteLock = 0x20000;
inline constexpr int kOverRangeUp = 0x40000;
inline constexpr int kOverRangeDown = 0x80000;
inline constexpr int kBurnoutUp = 0x400000;
inline constexpr int kBurnoutDown = 0x800000;
}  // namespace status

// Everything of one channel that its live values depend on; fixed-point values (x 10000).
struct ChannelSetup {
    InputKind kind = InputKind::Dc;
    int range0 = 0;    // input 0 %: scale in wire units (degrees C for temperatures) or angle
    int range100 = 0;  // input 100 %
    bool reverse = false;  // angle input counting against the rotating direction
    int adjustZero = 0;
    int adjustSpan = 1000000;
    bool hasAdjust = false;
    const LinearTable* table = nullptr;  // null when linearisation is off
    int output0 = 0;
    int output100 = 0;
    int outputZero = 0;
    int outputSpan = 1000000;
    int overrange0 = -50000;  // angle input: output below and above the range
    int overrange100 = 1050000;
    double signalPercent = 0.0;
    bool burnout = false;
    bool burnoutDown = false;
    std::optional<int> fixedOutputPercent;  // loop test
};

struct LiveValues {
    int input = 0;
    int inputPercent = 0;
    int output = 0;
    int outputPercent = 0;
    int statusBits = 0;  // over-range and burn-out bits of the channel
    int rtdResistance = 0;
    int coldJunction = 0;
    int tcVoltage = 0;
};

LiveValues ComputeLiveValues(const ChannelSetup& setup);

}  // namespace z9sim
