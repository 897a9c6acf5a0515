#pragma once

#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "sim/sim_link.h"
#include "sim_cable.h"

#include <chrono>
#include <functional>
#include <string>

struct TransferFigures {
    double wallSeconds = 0.0;
    double boundSeconds = 0.0;  // every byte on the wire at 38400 baud, plus the pauses the sequence makes
    double Ratio() const { return wallSeconds / boundSeconds; }
};

// One simulated conditioner on a cable with our protocol object and device interface, for
// timing whole transfers against the wire and for the CPU cost of our side.
class CTransferBench {
public:
    // realTiming: the device delivers its bytes at the pace of the line, with no turnaround delay.
    // adapterLatencyMs: a USB adapter with that latency timer sits in the line (0: none);
    // lowLatency: the line asks it for low latency when it opens.
    CTransferBench(const std::string& modelCode, bool realTiming, int adapterLatencyMs = 0, bool lowLatency = false);

    TransferFigures Upload();
    // Downloads the set the last upload read; by default it reads the device first, so the
    // bound holds the read's wire time too.
    TransferFigures Download(bool readFirst = true);

    // Mean process CPU milliseconds of a steady poll (after the first full read) and of an upload.
    double PollCpuMilliseconds(int polls);
    double UploadCpuMilliseconds(int uploads);

private:
    TransferFigures Measure(const std::function<void()>& transfer, std::chrono::milliseconds pauses);
    // The transfer must have read or written the whole set of the model on the cable.
    void CheckComplete(const char* what) const;

    std::string m_strModelCode;
    z9sim::Link m_link;
    CSimCable m_cable{&m_link};
    CCommInterface m_comm{m_cable.LineFactory()};
    CDeviceInterface m_device;
};
