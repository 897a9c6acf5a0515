#pragma once

#include <string>
#include <system_error>

// Why a port behind a serial device server failed, beyond what the socket layer says itself.
enum class NetworkError {
    NameNotResolved = 1,
    ConnectionRefused,
    ConnectTimedOut,
    ConnectionLost,    // reset, or silent to keep-alive probes, in the middle of the session
    ClosedByServer,    // closed in order by the server: stopped, or the port given to another client
    NotRfc2217,        // an rfc2217:// port whose server does not negotiate the COM port option
    TelnetOnRawPort,   // a socket:// port whose server speaks Telnet
    PortBusy,          // the server says another client has the port
    TakenOver,         // the server handed the port to another client
};

const std::error_category& NetworkErrorCategory();
std::error_code make_error_code(NetworkError error);

template <>
struct std::is_error_code_enum<NetworkError> : std::true_type {};

// The server ended the session on purpose: reconnecting by itself would take the port back from
// the client that has it now, and the two would keep taking it from each other.
bool EndsSession(const std::error_code& error);

// The user's message for a network failure on port; "" for any other error.
std::string NetworkErrorMessage(const std::error_code& error, const std::string& port);
