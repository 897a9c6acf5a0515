#include "device/network_serial_line.h"

#include "device/network_error.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Left(Clock::time_point deadline)
{
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

// What servers send in-band before they close a session on purpose (ser2net's texts): the
// device never sends these, so they cannot be taken for a reply.
constexpr std::array<std::pair<std::string_view, NetworkError>, 2> kServerNotices{{
    {"already in use", NetworkError::PortBusy}, {"kicked off", NetworkError::TakenOver}}};

// Telnet option negotiation (IAC followed by WILL, WONT, DO or DONT) on a port meant to be raw.
bool HasTelnetNegotiation(std::string_view bytes)
{
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k)
        if (static_cast<unsigned char>(bytes[k]) == 0xFF && static_cast<unsigned char>(bytes[k + 1]) >= 0xFB
            && static_cast<unsigned char>(bytes[k + 1]) <= 0xFE)
            return true;
    return false;
}

// Whether the server acknowledged the request code (with value, when given).
bool HasAck(const std::vector<CRfc2217Session::Ack>& acks, int code, const std::string* value)
{
    return std::any_of(acks.begin(), acks.end(), [&](const CRfc2217Session::Ack& ack) {
        return ack.nCode == code && (value == nullptr || ack.strValue == *value);
    });
}

// The controls a server left unanswered or set otherwise (no flow control, DTR off, RTS off),
// as the trace names them; "" when it took them all.
std::string UnsetControls(const std::vector<CRfc2217Session::Ack>& acks)
{
    static constexpr std::array<std::pair<char, std::string_view>, 3> kControls{{
        {1, "flow control off"}, {9, "DTR off"}, {12, "RTS off"}}};
    std::string unset;
    for (const auto& [value, name] : kControls) {
        if (const std::string asked(1, value); !HasAck(acks, kComPortSetControl, &asked))
            unset += (unset.empty() ? "" : ", ") + std::string(name);
    }
    return unset;
}

}  // namespace

CNetworkSerialLine::~CNetworkSerialLine() { Close(); }

std::error_code CNetworkSerialLine::Open(const std::string& portName)
{
    Close();
    const std::optional<NetworkPortName> port = ParseNetworkPortName(portName);
    if (!port)
        return make_error_code(NetworkError::NameNotResolved);
    m_port = *port;
    if (const std::error_code error = m_socket.Connect(m_port.strHost, m_port.nPort, kConnectTimeout))
        return error;
    if (!IsRfc2217())
        return {};
    const std::error_code error = Negotiate();
    if (error)
        Close();
    return error;
}

std::error_code CNetworkSerialLine::Negotiate()
{
    m_pSession = std::make_unique<CRfc2217Session>();
    m_pSession->Offer();
    SendOutgoing();
    const auto deadline = Clock::now() + kNegotiationTimeout;
    try {
        while (!m_pSession->ComPortAccepted() && !m_pSession->ComPortRefused() && Left(deadline).count() > 0)
            ReceiveSome(Left(deadline));
    } catch (const std::system_error& error) {
        return error.code();
    }
    return m_pSession->ComPortAccepted() ? std::error_code() : make_error_code(NetworkError::NotRfc2217);
}

void CNetworkSerialLine::Close()
{
    m_socket.Close();
    m_pSession.reset();
    m_strReceived.clear();
    m_nReadPos = 0;
}

bool CNetworkSerialLine::ApplyLineSettings(const SerialLineSettings& settings)
{
    if (!IsOpen())
        return false;
    if (!IsRfc2217())
        return true;
    // Servers answer out of order and may leave a control unanswered: everything is asked at
    // once, and the answers are collected by code until each code has one or time is up.
    const std::vector<ComPortRequest> requests = ComPortRequests(settings);
    m_pSession->RequestSettings(settings);
    SendOutgoing();
    WaitForAcks(requests);
    const std::string unset = UnsetControls(m_pSession->Acks());
    m_strSettingsNote = unset.empty() ? "" : "server did not set " + unset + " (no control lines behind it); tolerated";
    return std::all_of(requests.begin(), requests.end(), [&](const ComPortRequest& request) {
        const bool optional = request.nCode == kComPortSetControl || request.nCode == kComPortPurgeData;
        return optional || HasAck(m_pSession->Acks(), request.nCode, &request.strValue);
    });
}

void CNetworkSerialLine::WaitForAcks(const std::vector<ComPortRequest>& requests)
{
    const auto allAnswered = [&] {
        return std::all_of(requests.begin(), requests.end(),
                           [&](const ComPortRequest& request) { return HasAck(m_pSession->Acks(), request.nCode, nullptr); });
    };
    const auto deadline = Clock::now() + kNegotiationTimeout;
    while (!allAnswered() && Left(deadline).count() > 0)
        ReceiveSome(Left(deadline));
}

void CNetworkSerialLine::Write(std::string_view bytes)
{
    if (!IsOpen())
        return;
    if (!IsRfc2217()) {
        m_socket.Send(bytes);
        return;
    }
    m_pSession->SendData(bytes);
    SendOutgoing();
}

void CNetworkSerialLine::SendOutgoing()
{
    // The whole command line in one write: with no Nagle delay it leaves in one segment.
    if (m_pSession)
        m_socket.Send(m_pSession->TakeOutgoing());
}

std::optional<char> CNetworkSerialLine::ReadByte(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::string& received = m_pSession ? m_pSession->Data() : m_strReceived;
    while (IsOpen() && m_nReadPos == received.size()) {
        received.clear();
        m_nReadPos = 0;
        if (!ReceiveSome(Left(deadline)) && Left(deadline).count() == 0)
            return std::nullopt;
    }
    if (!IsOpen() || m_nReadPos == received.size())
        return std::nullopt;
    return received[m_nReadPos++];
}

bool CNetworkSerialLine::ReceiveSome(std::chrono::milliseconds timeout)
{
    std::optional<std::string> bytes;
    try {
        bytes = m_socket.Receive(timeout);
    } catch (const std::system_error&) {
        m_socket.Close();
        throw;
    }
    if (!bytes)
        return false;
    Take(*bytes);
    return true;
}

void CNetworkSerialLine::Take(const std::string& bytes)
{
    for (const auto& [notice, error] : kServerNotices)
        if (bytes.find(notice) != std::string::npos)
            Fail(error);
    if (!m_pSession) {
        if (HasTelnetNegotiation(bytes))
            Fail(NetworkError::TelnetOnRawPort);
        m_strReceived += bytes;
        return;
    }
    m_pSession->Receive(bytes);
}

void CNetworkSerialLine::Fail(NetworkError error)
{
    m_socket.Close();
    throw std::system_error(make_error_code(error));
}
