#pragma once

#include "device/comm_interface.h"
#include "device/serial_settings.h"
#include "device_test_support.h"
#include "queued_reply_line.h"
#include "sim/sim_link.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Gets each command line and the device's reply (both without the carriage return) and returns
// the reply the host reads instead.
using ReplyFilter = std::function<std::string(const std::string& command, const std::string& reply)>;

using CommandMatch = std::function<bool(const std::string& command)>;

inline bool IsRead(const std::string& command) { return command == "D"; }
inline bool IsWrite(const std::string& command) { return command.size() > 1; }

// Answers reply instead of the device's to the commands on item (after "I<item>") that match.
inline ReplyFilter OnItem(int item, CommandMatch matches, std::string reply)
{
    auto selected = std::make_shared<int>(-1);
    return [=](const std::string& command, const std::string& original) {
        if (command.starts_with('I'))
            *selected = std::stoi(command.substr(1));
        else if (command.starts_with('G'))
            *selected = -1;
        else if (command.starts_with('D') && *selected == item && matches(command))
            return reply;
        return original;
    };
}

// A line to an in-process simulated conditioner. While the filter pFilter points to is set, each
// reply passes through it; pOpens, when given, counts the opens.
class CSimLinkLine : public CQueuedReplyLine {
public:
    explicit CSimLinkLine(z9sim::Link& link, const ReplyFilter* pFilter = nullptr, int* pOpens = nullptr)
        : m_link(link), m_pFilter(pFilter), m_pOpens(pOpens)
    {
    }

    std::error_code Open(const std::string&) override
    {
        if (m_pOpens)
            ++*m_pOpens;
        m_bOpen = true;
        return {};
    }
    bool ApplyLineSettings(const SerialLineSettings&) override { return m_bOpen; }
    void Write(std::string_view bytes) override
    {
        m_link.Write(bytes);
        if (!IsFiltered())
            return;
        // The command is whole: take the reply line and hand on the rewritten one.
        std::string command(bytes);
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        std::string reply;
        char c = 0;
        while (m_link.ReadByte(c, std::chrono::seconds(2)) && c != '\r')
            reply += c;
        QueueReply((*m_pFilter)(command, reply) + '\r');
    }
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
    {
        if (IsFiltered())
            return CQueuedReplyLine::ReadByte(timeout);
        char c = 0;
        return m_link.ReadByte(c, timeout) ? std::optional<char>(c) : std::nullopt;
    }

private:
    bool IsFiltered() const { return m_pFilter != nullptr && *m_pFilter; }

    z9sim::Link& m_link;
    const ReplyFilter* m_pFilter;
    int* m_pOpens;
};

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
    // From now on the host reads each reply as filter rewrites it; an empty filter ends that.
    void SetFilter(ReplyFilter filter) { m_filter = std::move(filter); }

    // The command lines the device received since the last ClearLog, without their carriage return.
    std::vector<std::string> Commands() const { return ::Commands(m_link.History()); }
    void ClearLog() { m_link.ClearHistory(); }

    // Whether any received command line selects the item ("I<nn>").
    bool SelectedItem(int item) const
    {
        const std::string selection = "I" + std::string(item < 10 ? "0" : "") + std::to_string(item);
        const std::vector<std::string> commands = Commands();
        return std::find(commands.begin(), commands.end(), selection) != commands.end();
    }

private:
    static z9sim::SimOptions Options(const std::string& modelCode)
    {
        z9sim::SimOptions options;
        options.modelCode = modelCode;
        return options;
    }

    z9sim::Link m_link;
    ReplyFilter m_filter;
    CCommInterface m_comm{[this](const std::string&) { return std::make_unique<CSimLinkLine>(m_link, &m_filter); }};
};
