#pragma once

#include "device/network_error.h"
#include "device/network_port_name.h"
#include "device/rfc2217_session.h"
#include "device/serial_line.h"
#include "device/tcp_socket.h"

#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// A conditioner behind a serial device server: "rfc2217://HOST:PORT" sets the line through
// the COM port control option, "socket://HOST:PORT" carries bare bytes on the server's own
// settings. Failures of the server's making (refused, busy, taken over, wrong protocol) are
// thrown as NetworkError codes.
class CNetworkSerialLine : public ISerialLine {
public:
    // Connecting, and the option negotiation with its acknowledgements, each wait at most this.
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kNegotiationTimeout{3000};

    CNetworkSerialLine() = default;
    ~CNetworkSerialLine() override;
    CNetworkSerialLine(const CNetworkSerialLine&) = delete;
    CNetworkSerialLine& operator=(const CNetworkSerialLine&) = delete;

    std::error_code Open(const std::string& portName) override;
    bool IsOpen() const override { return m_socket.IsOpen(); }
    void Close() override;
    bool ApplyLineSettings(const SerialLineSettings& settings) override;
    void Write(std::string_view bytes) override;
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override;
    std::string SettingsNote() const override { return m_strSettingsNote; }

private:
    bool IsRfc2217() const { return m_port.protocol == NetworkProtocol::Rfc2217; }
    std::error_code Negotiate();
    // Receives until every request's code has an answer or the negotiation time is up; throws
    // std::system_error when the connection fails meanwhile (the server's busy notice among them).
    void WaitForAcks(const std::vector<ComPortRequest>& requests);
    // Receives once, within timeout, into the device bytes; false on a time-out.
    bool ReceiveSome(std::chrono::milliseconds timeout);
    void Take(const std::string& bytes);
    [[noreturn]] void Fail(NetworkError error);
    void SendOutgoing();

    NetworkPortName m_port;
    CTcpSocket m_socket;
    std::unique_ptr<CRfc2217Session> m_pSession;
    std::string m_strReceived;      // raw form: the device bytes not yet read
    std::size_t m_nReadPos = 0;
    std::string m_strSettingsNote;  // what the server could not set, tolerated
};
