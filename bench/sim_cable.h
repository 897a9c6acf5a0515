#pragma once

#include "device/serial_line.h"

#include <atomic>
#include <cstdint>
#include <string>

class CCommInterface;
namespace z9sim { class Link; }

// The far end of a serial cable: the simulated conditioner plugged in, if any, and the bytes
// that crossed the line each way. Conditioners can be swapped or pulled while a worker talks.
class CSimCable {
public:
    explicit CSimCable(z9sim::Link* pLink = nullptr);

    // Plugs a conditioner in; null pulls the plug. What a device still had to send is not
    // carried over to its next plugging.
    void Plug(z9sim::Link* pLink);
    // Pulls the plug under the open lines: their reads fail as on a hung-up terminal (they do
    // not merely time out) until they are opened again, which fails until a device is plugged.
    void HangUp();
    z9sim::Link* Plugged() const { return m_pLink; }

    // Makes lines over this cable, whatever the port name; the cable outlives them.
    SerialLineFactory LineFactory();
    // Whether a line opened over this cable asks the adapter for low latency, as ours does on a
    // real port; off, it stands for a driver that refuses the request.
    void SetLowLatencyRequest(bool request) { m_bLowLatencyRequest = request; }

    std::uint64_t BytesSent() const { return m_nSent; }
    std::uint64_t BytesReceived() const { return m_nReceived; }
    void ResetCounts();

private:
    class CLine;

    std::atomic<z9sim::Link*> m_pLink;
    std::atomic<int> m_nHangUps{0};  // lines opened before the last hang-up are dead
    std::atomic<bool> m_bLowLatencyRequest{false};
    std::atomic<std::uint64_t> m_nSent{0};
    std::atomic<std::uint64_t> m_nReceived{0};
};

// Throws away whatever the device has queued and already due.
void DrainLink(z9sim::Link& link);

// Connects as the main window does; comm's lines come from a cable's LineFactory.
void ConnectOverCable(CCommInterface& comm, const std::string& portName);
