/*
 * Splits a network port name into protocol, host and port, and builds the stored form back,
 * bracketing any host that holds a colon.
 */
#include "device/network_port_name.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, NetworkProtocol>, 2> kSchemes{{
    {"rfc2217://", NetworkProtocol::Rfc2217}, {"socket://", NetworkProtocol::Raw}}};

std::optional<std::uint16_t> PortNumber(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, a sign or other characters, trailing text, zero and anything above
    // 65535: "8080" gives 8080, while "80x" and "70000" give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// "host:port" or "[v6 address]:port"; the host has no brackets afterwards.
std::optional<std::pair<std::string, std::uint16_t>> HostAndPort(std::string_view rest)
{
    // The last colon splits off the port, so "[::1]:4001" gives host "::1" and port 4001, while an
    // unbracketed "::1:4001" is refused because its host still holds colons.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = rest.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2);
    else if (host.find_first_of(":[]") != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint16_t> port = PortNumber(rest.substr(colon + 1));
    if (host.empty() || !port || host.find_first_of("/ \t") != std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(host), *port};
}

}  // namespace

bool IsNetworkPortName(std::string_view name)
{
    for (const auto& [scheme, protocol] : kSchemes)
        if (name.starts_with(scheme))
            return true;
    return false;
}

std::optional<NetworkPortName> ParseNetworkPortName(std::string_view name)
{
    for (const auto& [scheme, protocol] : kSchemes) {
        if (!name.starts_with(scheme))
            continue;
        const auto parts = HostAndPort(name.substr(scheme.size()));
        // Once a scheme matches, a malformed rest means no result; the other scheme is not tried.
        if (!parts)
            return std::nullopt;
        return NetworkPortName{protocol, parts->first, parts->second};
    }
    return std::nullopt;
}

std::string NetworkPortNameText(const NetworkPortName& port)
{
    // Relies on kSchemes listing the rfc2217 scheme first and the socket scheme second.
    const std::string_view scheme = port.protocol == NetworkProtocol::Rfc2217 ? kSchemes[0].first : kSchemes[1].first;
    const bool bracketed = port.strHost.find(':') != std::string::npos;
    return std::string(scheme) + (bracketed ? "[" + port.strHost + "]" : port.strHost) + ":" + std::to_string(port.nPort);
}
