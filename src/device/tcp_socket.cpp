/*
 * Opens and runs a POSIX TCP connection for CTcpSocket. Connect resolves the host, then tries each
 * resolved address in turn with a non-blocking connect under one shared deadline, and keeps the
 * first socket that connects after setting no-delay and keep-alive on it. The socket stays
 * non-blocking, so Send waits on poll when the send buffer is full and Receive polls before each
 * recv. Connect and the destructor both call Close first, so reconnecting never leaks the earlier
 * socket.
 */
#include "device/tcp_socket.h"

#include "device/network_error.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so a passed deadline makes poll return at once; a negative time-out would make poll
// wait without limit.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Keep-alive after 5 s of silence, every 2 s, given up after 3 unanswered probes: a server
// that went away is noticed within seconds even while nothing is being exchanged.
void SetSessionOptions(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_KEEPIDLE
    // On Linux a silent dead peer is dropped after about 5 + 3 × 2 = 11 s.
    const int idle = 5, interval = 2, count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#endif
}

// One address: a non-blocking connect waited for until deadline. The socket, or -1 with error set.
int ConnectOne(const addrinfo& address, Clock::time_point deadline, std::error_code& error)
{
    // SOCK_NONBLOCK makes connect return EINPROGRESS at once so poll can bound the wait;
    // SOCK_CLOEXEC keeps the socket out of child processes.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0) {
        error = {errno, std::generic_category()};
        return -1;
    }
    int result = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    // Writability signals that the attempt has finished either way; SO_ERROR then gives its
    // outcome, 0 for a connection.
    if (result == EINPROGRESS) {
        pollfd writable{fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, RemainingMs(deadline));
        socklen_t size = sizeof result;
        if (ready <= 0)
            result = ETIMEDOUT;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
            result = errno;
    }
    if (result == 0)
        return fd;
    ::close(fd);
    // Refusal and time-out become NetworkError codes; any other errno stays a generic error.
    error = result == ECONNREFUSED ? make_error_code(NetworkError::ConnectionRefused)
          : result == ETIMEDOUT    ? make_error_code(NetworkError::ConnectTimedOut)
                                   : std::error_code(result, std::generic_category());
    return -1;
}

}  // namespace

CTcpSocket::~CTcpSocket() { Close(); }

std::error_code CTcpSocket::Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout)
{
    Close();
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Resolving is not bounded by the deadline; a host that does not resolve, or resolves to no
    // address, gives NameNotResolved.
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
        return make_error_code(NetworkError::NameNotResolved);
    // Frees the address list on every return below.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // Stays ConnectTimedOut if the deadline has passed before any address is tried (a timeout of
    // 0, for instance); otherwise it holds the last tried address's failure.
    std::error_code error = make_error_code(NetworkError::ConnectTimedOut);
    // All addresses share the one deadline: with a 3000 ms timeout and a first address that times
    // out, nothing is left for the second.
    for (const addrinfo* address = found; address != nullptr && RemainingMs(deadline) > 0; address = address->ai_next) {
        const int fd = ConnectOne(*address, deadline, error);
        if (fd >= 0) {
            SetSessionOptions(fd);
            m_socket = fd;
            return {};
        }
    }
    return error;
}

void CTcpSocket::Close()
{
    if (IsOpen())
        ::close(static_cast<int>(m_socket));
    m_socket = kNoSocket;
}

bool CTcpSocket::Send(std::string_view bytes)
{
    const int fd = static_cast<int>(m_socket);
    while (IsOpen() && !bytes.empty()) {
        // MSG_NOSIGNAL turns a send on a closed connection into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // On the non-blocking socket a full send buffer gives EAGAIN, and up to 1 s of waiting for
        // room is allowed per stall; any other failure, or send returning 0, ends with false.
        pollfd writable{fd, POLLOUT, 0};
        if (sent < 0 && errno == EAGAIN && ::poll(&writable, 1, 1000) > 0)
            continue;
        return false;
    }
    return IsOpen();
}

std::optional<std::string> CTcpSocket::Receive(std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return std::nullopt;
    const int fd = static_cast<int>(m_socket);
    pollfd readable{fd, POLLIN, 0};
    // A time-out or a failed poll both read as nothing received.
    const int ready = ::poll(&readable, 1, static_cast<int>(timeout.count()));
    if (ready <= 0)
        return std::nullopt;
    // At most 4096 bytes per call; anything more stays queued for the next Receive.
    std::string bytes(4096, '\0');
    const ssize_t got = ::recv(fd, bytes.data(), bytes.size(), 0);
    // A spurious wake-up or an interruption counts as nothing received rather than a lost line.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return std::nullopt;
    // An orderly close is the server's decision; a reset (or dead keep-alive) is a lost line.
    if (got <= 0)
        throw std::system_error(make_error_code(got == 0 ? NetworkError::ClosedByServer : NetworkError::ConnectionLost), "recv");
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}
