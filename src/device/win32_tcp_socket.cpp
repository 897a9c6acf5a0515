/*
 * Implements CTcpSocket on Winsock with the same flow as the POSIX version: Connect resolves the
 * host and tries each address in turn under one shared deadline, keeping the first socket that
 * connects with no-delay and keep-alive set. The socket is left non-blocking, so Send waits with
 * WSAPoll when the send buffer is full and Receive polls before recv. Winsock is started on the
 * first Connect; m_socket holds the SOCKET as an integer.
 */
#include "device/tcp_socket.h"

#include "device/network_error.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    // Clamped at 0 since a negative WSAPoll time-out waits without limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Winsock is started once for the process and left running until it ends.
bool WinsockStarted()
{
    // A function-local static runs WSAStartup once, on first use, even with several threads; a
    // failure is remembered, so every later Connect fails too.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

void SetSessionOptions(SOCKET s)
{
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    // As on Linux: probes after 5 s of silence, every 2 s.
    tcp_keepalive keepAlive{1, 5000, 2000};
    DWORD returned = 0;
    WSAIoctl(s, SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &returned, nullptr, nullptr);
}

SOCKET ConnectOne(const addrinfo& address, Clock::time_point deadline, std::error_code& error)
{
    const SOCKET s = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) {
        error = {WSAGetLastError(), std::system_category()};
        return INVALID_SOCKET;
    }
    u_long nonBlocking = 1;
    // Non-blocking so connect returns WSAEWOULDBLOCK at once and WSAPoll bounds the wait; the
    // socket stays non-blocking afterwards.
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int result = connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0 ? 0 : WSAGetLastError();
    if (result == WSAEWOULDBLOCK) {
        WSAPOLLFD writable{s, POLLOUT, 0};
        // Writable means the attempt has finished; SO_ERROR then tells whether it connected (0) or
        // why not.
        const int ready = WSAPoll(&writable, 1, RemainingMs(deadline));
        int size = sizeof result;
        if (ready <= 0)
            result = WSAETIMEDOUT;
        else if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &size) != 0)
            result = WSAGetLastError();
    }
    if (result == 0)
        return s;
    closesocket(s);
    // Refusal and time-out map to NetworkError codes as on POSIX; other Winsock errors keep their
    // system code.
    error = result == WSAECONNREFUSED ? make_error_code(NetworkError::ConnectionRefused)
          : result == WSAETIMEDOUT    ? make_error_code(NetworkError::ConnectTimedOut)
                                      : std::error_code(result, std::system_category());
    return INVALID_SOCKET;
}

SOCKET Handle(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

}  // namespace

CTcpSocket::~CTcpSocket() { Close(); }

std::error_code CTcpSocket::Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout)
{
    Close();
    // Without a started Winsock no name can be resolved, so Connect fails before any other work.
    if (!WinsockStarted())
        return {WSASYSNOTREADY, std::system_category()};
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return make_error_code(NetworkError::NameNotResolved);
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    // Remains ConnectTimedOut when the deadline has passed before an address was tried; otherwise
    // it is the last attempt's error.
    std::error_code error = make_error_code(NetworkError::ConnectTimedOut);
    for (const addrinfo* address = found; address != nullptr && RemainingMs(deadline) > 0; address = address->ai_next) {
        const SOCKET s = ConnectOne(*address, deadline, error);
        if (s != INVALID_SOCKET) {
            SetSessionOptions(s);
            m_socket = static_cast<std::intptr_t>(s);
            return {};
        }
    }
    return error;
}

void CTcpSocket::Close()
{
    if (IsOpen())
        closesocket(Handle(m_socket));
    m_socket = kNoSocket;
}

bool CTcpSocket::Send(std::string_view bytes)
{
    while (IsOpen() && !bytes.empty()) {
        // No MSG_NOSIGNAL here: Winsock raises no signal on a closed connection.
        const int sent = send(Handle(m_socket), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        WSAPOLLFD writable{Handle(m_socket), POLLOUT, 0};
        // A full buffer gives WSAEWOULDBLOCK and up to 1 s of waiting for room per stall; any
        // other failure, including send returning 0, ends with false.
        if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK && WSAPoll(&writable, 1, 1000) > 0)
            continue;
        return false;
    }
    return IsOpen();
}

std::optional<std::string> CTcpSocket::Receive(std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return std::nullopt;
    WSAPOLLFD readable{Handle(m_socket), POLLRDNORM, 0};
    // POLLRDNORM reports ordinary data and also an orderly close, which recv then reads as 0.
    if (WSAPoll(&readable, 1, static_cast<int>(timeout.count())) <= 0)
        return std::nullopt;
    // At most 4096 bytes per call; the rest waits for the next Receive.
    std::string bytes(4096, '\0');
    const int got = recv(Handle(m_socket), bytes.data(), static_cast<int>(bytes.size()), 0);
    // recv returns SOCKET_ERROR, -1, on failure; a spurious WSAEWOULDBLOCK counts as nothing
    // received.
    if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
        return std::nullopt;
    // An orderly close is the server's decision; a reset (or dead keep-alive) is a lost line.
    if (got <= 0)
        throw std::system_error(make_error_code(got == 0 ? NetworkError::ClosedByServer : NetworkError::ConnectionLost), "recv");
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}
