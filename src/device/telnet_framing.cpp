/*
 * Splits an incoming Telnet byte stream into data bytes, option commands and subnegotiations with
 * a byte-at-a-time state machine, and builds the outgoing forms. Receive feeds each byte to Take,
 * which dispatches on m_state; TakeIac and TakeSubnegotiation handle the bytes after an IAC. The
 * state and a partial subnegotiation persist between Receive calls, so a sequence split across
 * network reads is still parsed as one.
 */
#include "device/telnet_framing.h"

void CTelnetFraming::Receive(std::string_view bytes)
{
    for (const char byte : bytes)
        Take(static_cast<std::uint8_t>(byte));
}

void CTelnetFraming::Take(std::uint8_t byte)
{
    switch (m_state) {
    case State::Data:
        if (byte == IAC)
            m_state = State::Iac;
        else
            m_handlers.data(static_cast<char>(byte));
        break;
    case State::Iac:
        TakeIac(byte);
        break;
    case State::Option:
        m_state = State::Data;
        // The byte after WILL, WONT, DO or DONT is its option; both go to the handler and the
        // stream returns to data.
        m_handlers.negotiation(m_command, byte);
        break;
    case State::SbOption:
        // The first byte after IAC SB names the option; any payload left from an earlier
        // subnegotiation is cleared here.
        m_sbOption = byte;
        m_sbPayload.clear();
        m_state = State::SbData;
        break;
    case State::SbData:
    case State::SbIac:
        TakeSubnegotiation(byte);
        break;
    }
}

void CTelnetFraming::TakeIac(std::uint8_t byte)
{
    // Data is set first, so a command byte matched by none of the branches below, such as NOP or
    // an SE outside a subnegotiation, is dropped.
    m_state = State::Data;
    if (byte == IAC) {
        m_handlers.data(static_cast<char>(byte));
    } else if (byte >= WILL && byte <= DONT) {
        m_command = static_cast<Command>(byte);
        m_state = State::Option;
    } else if (byte == SB) {
        m_state = State::SbOption;
    }
}

void CTelnetFraming::TakeSubnegotiation(std::uint8_t byte)
{
    // Payload past kMaxSubnegotiation bytes is still read but discarded, so the parser stays in
    // step until the closing IAC SE.
    if (m_state == State::SbData) {
        if (byte == IAC)
            m_state = State::SbIac;
        else if (m_sbPayload.size() < kMaxSubnegotiation)
            m_sbPayload += static_cast<char>(byte);
        return;
    }
    // After IAC inside a subnegotiation: a doubled IAC is data, SE ends it, anything else is a
    // server's framing error that ends it as well.
    if (byte == IAC) {
        if (m_sbPayload.size() < kMaxSubnegotiation)
            m_sbPayload += static_cast<char>(byte);
        m_state = State::SbData;
        return;
    }
    m_state = State::Data;
    // Example: IAC SB o a b IAC SE calls the handler with option o and payload "ab".
    m_handlers.subnegotiation(m_sbOption, m_sbPayload);
}

std::string CTelnetFraming::Escaped(std::string_view data)
{
    std::string escaped;
    // Only a lower bound: each IAC in data adds one byte, e.g. 'A', 255, 'B' becomes 'A', 255,
    // 255, 'B'.
    escaped.reserve(data.size());
    for (const char byte : data) {
        escaped += byte;
        if (static_cast<std::uint8_t>(byte) == IAC)
            escaped += byte;
    }
    return escaped;
}

std::string CTelnetFraming::Negotiation(Command command, std::uint8_t option)
{
    return {static_cast<char>(IAC), static_cast<char>(command), static_cast<char>(option)};
}

std::string CTelnetFraming::Subnegotiation(std::uint8_t option, std::string_view payload)
{
    // The option byte goes out unescaped; only the payload has its IAC bytes doubled.
    return std::string{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(option)} + Escaped(payload)
         + std::string{static_cast<char>(IAC), static_cast<char>(SE)};
}
