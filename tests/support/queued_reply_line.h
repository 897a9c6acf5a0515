#pragma once

#include "device/serial_line.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A test line whose device's answers wait until the host reads them; a read with nothing
// waiting times out at once.
class CQueuedReplyLine : public ISerialLine {
public:
    bool IsOpen() const override { return m_bOpen; }
    void Close() override { m_bOpen = false; }
    std::optional<char> ReadByte(std::chrono::milliseconds) override
    {
        if (m_pending.empty())
            return std::nullopt;
        const char next = m_pending.front();
        m_pending.erase(0, 1);
        return next;
    }

protected:
    void QueueReply(std::string_view bytes) { m_pending += bytes; }

    bool m_bOpen = false;

private:
    std::string m_pending;
};
