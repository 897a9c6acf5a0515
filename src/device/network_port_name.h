#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a serial device server carries the line: Telnet with the COM port control option
// (RFC 2217), or the bare bytes over TCP with the line settings left to the server.
enum class NetworkProtocol { Rfc2217, Raw };

// A port behind a serial device server, named as the common serial libraries name it:
// "rfc2217://HOST:PORT" or "socket://HOST:PORT" (an IPv6 address in brackets).
struct NetworkPortName {
    NetworkProtocol protocol = NetworkProtocol::Rfc2217;
    std::string strHost;
    std::uint16_t nPort = 0;

    bool operator==(const NetworkPortName&) const = default;
};

// Whether name is meant as a network port (starts with one of the two schemes), well formed or not.
bool IsNetworkPortName(std::string_view name);
// The parts of a well-formed network port name; nothing for any other name.
std::optional<NetworkPortName> ParseNetworkPortName(std::string_view name);
// The name a port is stored and shown by.
std::string NetworkPortNameText(const NetworkPortName& port);
