#pragma once

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "sim/sim_link.h"
#include "sim_cable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct TransferFigures {
    double wallSeconds = 0.0;
    double boundSeconds = 0.0;  // every byte on the wire at 38400 baud, plus the pauses the sequence makes
    double Ratio() const { return wallSeconds / boundSeconds; }
};

// Times transfer; bytes tells how many bytes crossed the line since it was reset (by resetBytes).
TransferFigures MeasureTransfer(const std::function<void()>& transfer, const std::function<void()>& resetBytes,
                                const std::function<std::uint64_t()>& bytes, std::chrono::milliseconds pauses);
// The pause a full download makes before it leaves download mode, part of its bound.
constexpr std::chrono::milliseconds kDownloadPause{1000};
// Throws unless set is the whole set of the model, read or written.
void CheckCompleteSet(const std::string& modelCode, const CParBase& set, const char* what);

// One simulated conditioner on a cable with our protocol object and device interface, for
// timing whole transfers against the wire and for the CPU cost of our side.
class CTransferBench {
public:
    // realTiming: the device delivers its bytes at the pace of the line, with no turnaround delay.
    // adapterLatencyMs: a USB adapter with that latency timer sits in the line (0: none);
    // lowLatency: the line asks it for low latency when it opens.
    // eventChar: the adapter's event character is CR.
    CTransferBench(const std::string& modelCode, bool realTiming, int adapterLatencyMs = 0, bool lowLatency = false,
                   bool eventChar = false);

    TransferFigures Upload();
    // Downloads the set the last upload read; by default it reads the device first, so the
    // bound holds the read's wire time too.
    TransferFigures Download(bool readFirst = true);

    // Mean process CPU milliseconds of a steady poll (after the first full read) and of an upload.
    double PollCpuMilliseconds(int polls);
    double UploadCpuMilliseconds(int uploads);

private:
    TransferFigures Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses);

    std::string m_strModelCode;
    z9sim::Link m_link;
    CSimCable m_cable{&m_link};
    CCommInterface m_comm{m_cable.LineFactory()};
    CDeviceInterface m_device;
};
