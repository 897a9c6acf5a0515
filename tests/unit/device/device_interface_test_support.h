#pragma once

#include "device/comm_interface.h"
#include "device/observer.h"
#include "device/serial_settings.h"
#include "serial_test_support.h"
#include "sim/sim_link.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// How often each (channel, item) was selected in the exchanges, the channel as the G lines left it.
inline std::map<std::pair<int, int>, int> ItemSelections(const std::vector<z9sim::Exchange>& history)
{
    std::map<std::pair<int, int>, int> counts;
    int channel = 1;
    for (const z9sim::Exchange& exchange : history) {
        if (exchange.command.starts_with("G"))
            channel = std::stoi(exchange.command.substr(1));
        else if (exchange.command.starts_with("I"))
            ++counts[{channel, std::stoi(exchange.command.substr(1))}];
    }
    return counts;
}

inline int Selected(const std::map<std::pair<int, int>, int>& selections, int channel, int item)
{
    const auto it = selections.find({channel, item});
    return it == selections.end() ? 0 : it->second;
}

inline std::vector<std::string> Commands(const std::vector<z9sim::Exchange>& history)
{
    std::vector<std::string> commands;
    for (const z9sim::Exchange& exchange : history)
        commands.push_back(exchange.command);
    return commands;
}

// Counts notifications and lets a test wait for them, with a generous bound.
class CNotificationWaiter : public CObserver {
public:
    void Update(CObservable*) override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_nCount;
        }
        m_changed.notify_all();
    }

    bool WaitFor(int count, std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_nCount >= count; });
    }

    int Count()
    {
        std::lock_guard lock(m_mutex);
        return m_nCount;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nCount = 0;
};

// The message of the CPrivateException held in error; other outcomes as a visible text.
inline std::string ErrorMessage(const std::exception_ptr& error)
{
    if (!error)
        return "<no error>";
    try {
        std::rethrow_exception(error);
    } catch (const CPrivateException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("<other error> ") + e.what();
    }
}
