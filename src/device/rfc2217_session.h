#pragma once

#include "device/serial_line.h"
#include "device/telnet_framing.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The Telnet side of an RFC 2217 connection: the option negotiation, the COM port control
// requests and their acknowledgements, 0xFF doubled both ways. Holds no socket: what is to be
// sent collects in TakeOutgoing(), what arrives is handed to Receive().
class CRfc2217Session {
public:
    // One acknowledgement: the request's code (the server answers code + 100) and the value.
    struct Ack {
        int nCode = 0;
        std::string strValue;
    };

    CRfc2217Session();

    // BINARY and SUPPRESS-GO-AHEAD both ways, and COM-PORT-OPTION offered. ECHO and every
    // other option the server asks for are refused.
    void Offer();
    // The settings, no flow control, DTR and RTS off and both buffers purged, as one burst.
    void RequestSettings(const SerialLineSettings& settings);
    void SendData(std::string_view bytes);
    // Parses what arrived; device bytes go to Data(), acknowledgements to Acks(), notifications
    // and other subnegotiations are consumed.
    void Receive(std::string_view bytes);

    std::string TakeOutgoing();
    std::string& Data() { return m_strData; }
    const std::vector<Ack>& Acks() const { return m_acks; }
    bool ComPortAccepted() const { return m_bComPortAccepted; }
    bool ComPortRefused() const { return m_bComPortRefused; }

private:
    // Where one side of one option stands (RFC 1143 without its queue: we never change our mind).
    struct OptionSide {
        bool bEnabled = false;
        bool bAsked = false;  // we asked and wait for the answer
    };

    void OnNegotiation(CTelnetFraming::Command command, std::uint8_t option);
    void OnSubnegotiation(std::uint8_t option, std::string_view payload);
    void Ask(OptionSide& side, CTelnetFraming::Command command, std::uint8_t option);

    CTelnetFraming m_framing;
    std::array<OptionSide, 256> m_us{};
    std::array<OptionSide, 256> m_him{};
    std::string m_strOutgoing;
    std::string m_strData;
    std::vector<Ack> m_acks;
    bool m_bComPortAccepted = false;
    bool m_bComPortRefused = false;
};

// The requests RequestSettings sends and the value each must be acknowledged with, by code;
// the control requests (code 5) may go unanswered by a server that cannot set them.
struct ComPortRequest {
    int nCode;
    std::string strValue;
};
std::vector<ComPortRequest> ComPortRequests(const SerialLineSettings& settings);
constexpr int kComPortSetControl = 5;
constexpr int kComPortPurgeData = 12;
