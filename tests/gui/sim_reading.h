#pragma once

#include "device/device_interface.h"
#include "model/par_base.h"
#include "sim_device.h"

#include <stdexcept>
#include <string>

// A simulated conditioner polled through our device interface, as the tool's worker does;
// the test keeps the simulator's signals at hand.
class CSimReading {
public:
    explicit CSimReading(const std::string& modelCode) : m_sim(modelCode) { m_device.m_pComm = &m_sim.Comm(); }

    // One poll; the device's parameter set as it now stands.
    CParBase& Poll()
    {
        m_device.ReadDevice();
        if (!m_device.m_bDeviceRead)
            throw std::runtime_error("the simulated conditioner was not read");
        return m_device.Parameters();
    }

    // Writes one item of the set to the device, as an edit in the device-side list does.
    void Write(int id, int value)
    {
        CParBase& set = m_device.Parameters();
        set.SetValue(id, value, false);
        auto lock = m_sim.Comm().Lock();
        set.WriteItemToDevice(m_sim.Comm(), id, true);
    }

    // Writes a whole set to the device, as a download does.
    void Download(const CParBase& set) { m_device.DownloadAll(set); }

    z9sim::Link& Link() { return m_sim.Link(); }

private:
    CSimDevice m_sim;
    CDeviceInterface m_device;
};
