#include "device/rfc2217_session.h"

#include <algorithm>
#include <utility>

namespace {

using Framing = CTelnetFraming;

constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPortOption = 44;
// Options we take on our side and let the server take on its side; anything else is refused.
constexpr std::array<std::uint8_t, 3> kOurOptions{kBinary, kSuppressGoAhead, kComPortOption};
constexpr std::array<std::uint8_t, 2> kServerOptions{kBinary, kSuppressGoAhead};

template <std::size_t N>
bool Contains(const std::array<std::uint8_t, N>& options, std::uint8_t option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

std::string BigEndian32(int value)
{
    const auto v = static_cast<unsigned>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

}  // namespace

std::vector<ComPortRequest> ComPortRequests(const SerialLineSettings& settings)
{
    // RFC 2217 numbers: parity 1 none, 2 odd, 3 even; stop size 1 one, 2 two; control 1 no
    // flow control, 9 DTR off, 12 RTS off; purge 3 both buffers.
    return {{1, BigEndian32(settings.baudRate)},
            {2, Byte(settings.dataBits)},
            {3, Byte(settings.parity + 1)},
            {4, Byte(settings.stopBits == 2 ? 2 : 1)},
            {kComPortSetControl, Byte(1)},
            {kComPortSetControl, Byte(9)},
            {kComPortSetControl, Byte(12)},
            {kComPortPurgeData, Byte(3)}};
}

CRfc2217Session::CRfc2217Session()
    : m_framing({.data = [this](char byte) { m_strData += byte; },
                 .negotiation = [this](Framing::Command command, std::uint8_t option) { OnNegotiation(command, option); },
                 .subnegotiation = [this](std::uint8_t option, std::string_view payload) { OnSubnegotiation(option, payload); }})
{
}

void CRfc2217Session::Offer()
{
    for (const std::uint8_t option : kOurOptions)
        Ask(m_us[option], Framing::WILL, option);
    for (const std::uint8_t option : kServerOptions)
        Ask(m_him[option], Framing::DO, option);
}

void CRfc2217Session::Ask(OptionSide& side, Framing::Command command, std::uint8_t option)
{
    side.bAsked = true;
    m_strOutgoing += Framing::Negotiation(command, option);
}

void CRfc2217Session::RequestSettings(const SerialLineSettings& settings)
{
    m_acks.clear();
    for (const ComPortRequest& request : ComPortRequests(settings))
        m_strOutgoing += Framing::Subnegotiation(kComPortOption, Byte(request.nCode) + request.strValue);
}

void CRfc2217Session::SendData(std::string_view bytes) { m_strOutgoing += Framing::Escaped(bytes); }

void CRfc2217Session::Receive(std::string_view bytes) { m_framing.Receive(bytes); }

std::string CRfc2217Session::TakeOutgoing() { return std::exchange(m_strOutgoing, {}); }

void CRfc2217Session::OnNegotiation(Framing::Command command, std::uint8_t option)
{
    const bool aboutUs = command == Framing::DO || command == Framing::DONT;
    const bool enable = command == Framing::DO || command == Framing::WILL;
    const bool supported = aboutUs ? Contains(kOurOptions, option) : Contains(kServerOptions, option);
    const Framing::Command agree = aboutUs ? Framing::WILL : Framing::DO;
    const Framing::Command refuse = aboutUs ? Framing::WONT : Framing::DONT;
    if (!supported) {
        // Refused (the server's ECHO among them); a refusal needs no answer.
        if (enable)
            m_strOutgoing += Framing::Negotiation(refuse, option);
        return;
    }
    OptionSide& side = aboutUs ? m_us[option] : m_him[option];
    // An answer to our own request is not answered again; a request of the server's that
    // changes the option's state is confirmed once (RFC 854's rule against negotiation loops).
    const bool changes = side.bEnabled != enable;
    const bool answersUs = std::exchange(side.bAsked, false);
    side.bEnabled = enable;
    if (changes && !answersUs)
        m_strOutgoing += Framing::Negotiation(enable ? agree : refuse, option);
    if (aboutUs && option == kComPortOption) {
        m_bComPortAccepted = enable;
        m_bComPortRefused = !enable;
    }
}

void CRfc2217Session::OnSubnegotiation(std::uint8_t option, std::string_view payload)
{
    // Answers carry the request's code + 100. The server's own messages (line and modem state
    // notifications 106 and 107, flow control suspend and resume 108 and 109) and everything
    // else are consumed here and never reach the reply text.
    if (option != kComPortOption || payload.empty())
        return;
    const int code = static_cast<std::uint8_t>(payload[0]);
    constexpr int kFirstNotice = 106, kLastNotice = 109;
    if (code > 100 && (code < kFirstNotice || code > kLastNotice))
        m_acks.push_back({code - 100, std::string(payload.substr(1))});
}
