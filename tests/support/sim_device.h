#pragma once

#include "device/comm_interface.h"
#include "device/serial_line.h"
#include "device/serial_settings.h"
#include "sim/sim_link.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A simulated conditioner that a test can look into: the protocol object reaches it through a
// "sim:<code>" port as the program does, while the test keeps the device for its exchange log,
// its stored settings and its signals.
class CSimDevice {
public:
    explicit CSimDevice(const std::string& modelCode) : m_link(Options(modelCode))
    {
        CSerialSettings settings;
        settings.m_strPortName = "sim:" + modelCode;
        settings.m_strDisplayName = settings.m_strPortName;
        m_comm.Connect(settings);
    }

    CCommInterface& Comm() { return m_comm; }
    z9sim::Link& Link() { return m_link; }

    // The command lines the device received since the last ClearLog, without their carriage return.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> commands;
        for (const z9sim::Exchange& exchange : m_link.History())
            commands.push_back(exchange.command);
        return commands;
    }
    void ClearLog() { m_link.ClearHistory(); }

    // Whether any received command line selects the item ("I<nn>").
    bool SelectedItem(int item) const
    {
        const std::string selection = "I" + std::string(item < 10 ? "0" : "") + std::to_string(item);
        const std::vector<std::string> commands = Commands();
        return std::find(commands.begin(), commands.end(), selection) != commands.end();
    }

private:
    // The line of a "sim:" port, over this test's device.
    class CLine : public ISerialLine {
    public:
        explicit CLine(z9sim::Link& link) : m_link(link) {}
        std::error_code Open(const std::string&) override
        {
            m_bOpen = true;
            return {};
        }
        bool IsOpen() const override { return m_bOpen; }
        void Close() override { m_bOpen = false; }
        bool ApplyLineSettings(const SerialLineSettings&) override { return true; }
        void Write(std::string_view bytes) override { m_link.Write(bytes); }
        std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
        {
            char byte = 0;
            if (m_link.ReadByte(byte, timeout))
                return byte;
            return std::nullopt;
        }

    private:
        z9sim::Link& m_link;
        bool m_bOpen = false;
    };

    static z9sim::SimOptions Options(const std::string& modelCode)
    {
        z9sim::SimOptions options;
        options.modelCode = modelCode;
        return options;
    }

    z9sim::Link m_link;
    CCommInterface m_comm{[this](const std::string&) { return std::make_unique<CLine>(m_link); }};
};
