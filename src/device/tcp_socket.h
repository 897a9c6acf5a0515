#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// A TCP connection set up for one exchange at a time: no Nagle delay (a command leaves at
// once), keep-alive probes (a server that vanished is noticed on an idle line).
// POSIX sockets here, Winsock in win32_tcp_socket.cpp.
class CTcpSocket {
public:
    CTcpSocket() = default;
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // Connects to the first address of host that accepts within timeout; NetworkError codes for
    // a name that does not resolve, a refusal and a time-out.
    std::error_code Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);
    bool IsOpen() const { return m_socket != kNoSocket; }
    void Close();
    // Hands all of bytes to the stack in as few calls as it takes (one for a command line).
    // False when the connection is gone.
    bool Send(std::string_view bytes);
    // What arrives within timeout (nothing on a time-out). Throws std::system_error with
    // NetworkError::ClosedByServer when the server closed the connection, ConnectionLost when it
    // was reset or died.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout);

private:
    static constexpr std::intptr_t kNoSocket = -1;
    std::intptr_t m_socket = kNoSocket;
};
