/*
 * Flag masks of one bit each, combined with OR and tested with AND against the conditioner's
 * status words.
 */
#pragma once

// Bits of the status word a conditioner reports for each channel.
inline constexpr int kStatusInputCalibration = 0x4;
inline constexpr int kStatusOutputCalibration = 0x8;
inline constexpr int kStatusOutputFixed = 0x2000;
// StatusText shows no text for either off bit.
inline constexpr int kStatusChannel1Off = 0x8000;
inline constexpr int kStatusChannel2Off = 0x10000;
inline constexpr int kStatusWriteLock = 0x20000;
inline constexpr int kStatusOverRangeHigh = 0x40000;
inline constexpr int kStatusOverRangeLow = 0x80000;
inline constexpr int kStatusScalingErrorHigh = 0x100000;
inline constexpr int kStatusScalingErrorLow = 0x200000;
inline constexpr int kStatusBurnoutUpscale = 0x400000;
inline constexpr int kStatusBurnoutDownscale = 0x800000;
