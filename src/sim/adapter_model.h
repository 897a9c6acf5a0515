#pragma once

#include <chrono>
#include <string_view>
#include <vector>

namespace z9sim {

// A USB serial adapter between the device and the host, as an FTDI chip behaves: received bytes
// wait in its buffer until its latency timer ticks (every tick since epoch), or, with the event
// character enabled (CR), until a CR arrives; the host then collects the buffer at its next
// poll of the endpoint, modelled as the next USB 2.0 microframe (125 us).
struct AdapterModel {
    std::chrono::steady_clock::time_point epoch;
    std::chrono::milliseconds tick{0};  // 0: no adapter, bytes pass at once
    bool bEventChar = false;
};

constexpr std::chrono::microseconds kUsbMicroframe{125};

// When each byte of bytes, arriving at arrivals (same length, in order), reaches the host.
std::vector<std::chrono::steady_clock::time_point> AdapterDelivery(
    std::string_view bytes, const std::vector<std::chrono::steady_clock::time_point>& arrivals, const AdapterModel& adapter);

}  // namespace z9sim
