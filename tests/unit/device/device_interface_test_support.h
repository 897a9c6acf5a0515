#pragma once

#include "device/comm_interface.h"
#include "device/serial_settings.h"
#include "device_test_support.h"
#include "serial_test_support.h"
#include "sim/sim_link.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A simulated conditioner in process, reached through its own line; a test may rewrite replies.
struct SimDevice {
    // Gets each command line and the device's reply (both without the carriage return).
    using ReplyFilter = std::function<std::string(const std::string& command, const std::string& reply)>;

    explicit SimDevice(const std::string& modelCode = "Z9RXV") : link(z9sim::SimOptions{.modelCode = modelCode, .faults = {}, .log = nullptr}) {}

    SerialLineFactory Factory();

    z9sim::Link link;
    ReplyFilter filter;
    int opens = 0;
};

class CSimDeviceLine : public ISerialLine {
public:
    explicit CSimDeviceLine(SimDevice& device) : m_device(device) {}

    std::error_code Open(const std::string&) override
    {
        ++m_device.opens;
        m_bOpen = true;
        return {};
    }
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    bool ApplyLineSettings(const SerialLineSettings&) override { return m_bOpen; }
    void Write(std::string_view bytes) override
    {
        m_device.link.Write(bytes);
        if (!m_device.filter)
            return;
        // The command is whole: take the reply line and hand on the rewritten one.
        std::string command(bytes);
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        std::string reply;
        char c = 0;
        while (m_device.link.ReadByte(c, std::chrono::seconds(2)) && c != '\r')
            reply += c;
        m_pending += m_device.filter(command, reply) + '\r';
    }
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
    {
        if (!m_device.filter) {
            char c = 0;
            return m_device.link.ReadByte(c, timeout) ? std::optional<char>(c) : std::nullopt;
        }
        if (m_pending.empty())
            return std::nullopt;
        const char next = m_pending.front();
        m_pending.erase(0, 1);
        return next;
    }

private:
    SimDevice& m_device;
    std::string m_pending;
    bool m_bOpen = false;
};

inline SerialLineFactory SimDevice::Factory()
{
    return [this](const std::string&) { return std::make_unique<CSimDeviceLine>(*this); };
}
