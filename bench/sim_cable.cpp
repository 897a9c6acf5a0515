/*
 * Connects comm interfaces to a simulated link through a cable that can be unplugged, replugged
 * and hung up. Each line the factory makes refers back to the cable. It reads whichever link is
 * plugged at each call and adds to the cable's sent and received counts. A hang-up bumps a
 * counter, so lines opened before it throw on their next read while lines opened after it work.
 */
#include "sim_cable.h"

#include "device/comm_interface.h"
#include "device/serial_settings.h"
#include "sim/sim_link.h"

#include <system_error>

// A pulled plug behaves like a vanished USB adapter: opening fails, reads fail at once; after a
// hang-up, reads of a line opened before it report the line gone.
class CSimCable::CLine : public ISerialLine {
public:
    explicit CLine(CSimCable& cable) : m_cable(cable) {}

    std::error_code Open(const std::string&) override
    {
        // Opening again first closes the line, draining any bytes left on the link.
        Close();
        z9sim::Link* pLink = m_cable.Plugged();
        if (pLink == nullptr)
            return std::make_error_code(std::errc::no_such_file_or_directory);
        // Recording the hang-up count here means that only a later HangUp makes this line's reads
        // throw.
        m_nOpenedAfter = m_cable.m_nHangUps;
        if (m_cable.m_bLowLatencyRequest)
            pLink->RequestLowLatency();
        m_bOpen = true;
        return {};
    }

    bool IsOpen() const override { return m_bOpen; }

    void Close() override
    {
        // Bytes in flight are lost with the port, as on a real line.
        if (z9sim::Link* pLink = m_cable.Plugged(); m_bOpen && pLink != nullptr)
            DrainLink(*pLink);
        m_bOpen = false;
    }

    bool ApplyLineSettings(const SerialLineSettings&) override { return m_bOpen; }

    void Write(std::string_view bytes) override
    {
        z9sim::Link* pLink = m_cable.Plugged();
        if (!m_bOpen || pLink == nullptr)
            return;
        m_cable.m_nSent += bytes.size();
        pLink->Write(bytes);
    }

    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override
    {
        // For example, a line opened at count 0 sees count 1 after one HangUp, and every read
        // throws until it is reopened on a replugged cable.
        if (m_bOpen && m_nOpenedAfter != m_cable.m_nHangUps)
            throw std::system_error(std::make_error_code(std::errc::io_error), "hang-up");
        z9sim::Link* pLink = m_cable.Plugged();
        char byte = 0;
        if (!m_bOpen || pLink == nullptr || !pLink->ReadByte(byte, timeout))
            return std::nullopt;
        ++m_cable.m_nReceived;
        return byte;
    }

private:
    CSimCable& m_cable;
    bool m_bOpen = false;
    int m_nOpenedAfter = 0;  // the cable's hang-up count when this line was opened
};

CSimCable::CSimCable(z9sim::Link* pLink) : m_pLink(pLink) {}

void CSimCable::Plug(z9sim::Link* pLink)
{
    // A newly plugged link is drained, so bytes left from an earlier session are not read as
    // replies.
    if (pLink != nullptr)
        DrainLink(*pLink);
    m_pLink = pLink;
}

void CSimCable::HangUp()
{
    m_pLink = nullptr;
    ++m_nHangUps;
}

SerialLineFactory CSimCable::LineFactory()
{
    return [this](const std::string&) -> std::unique_ptr<ISerialLine> { return std::make_unique<CLine>(*this); };
}

void CSimCable::ResetCounts()
{
    m_nSent = 0;
    m_nReceived = 0;
}

void DrainLink(z9sim::Link& link)
{
    char discarded = 0;
    // A zero timeout takes only the bytes already waiting.
    while (link.ReadByte(discarded, std::chrono::milliseconds(0))) {
    }
}

void ConnectOverCable(CCommInterface& comm, const std::string& portName)
{
    CSerialSettings settings;
    settings.m_strPortName = portName;
    settings.m_strDisplayName = portName;
    comm.Connect(settings);
}
