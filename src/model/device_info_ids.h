#pragma once

// Ids of the device-information rows that code outside the models reads by id.

// The live rows: channel 1's input and output, then channel 2's.
inline constexpr int kFirstLiveValueId = 60000;
inline constexpr int kLastLiveValueId = 60003;
// 60004 … 60009: the further measurements some models show (resistance, cold junction, voltage).
inline constexpr int kLastMeasuredValueId = 60009;
inline constexpr int kStatusTextId = 61000;
inline constexpr int kModelCodeId = 61003;
inline constexpr int kSoftVersionId = 61004;

constexpr bool IsLiveValueId(int id) { return id >= kFirstLiveValueId && id <= kLastLiveValueId; }
// 0 or 1, for a live row.
constexpr int LiveValueChannel(int id) { return (id - kFirstLiveValueId) / 2; }
constexpr bool IsLiveInput(int id) { return (id - kFirstLiveValueId) % 2 == 0; }
