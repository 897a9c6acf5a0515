#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// The Telnet framing of RFC 854 for a binary session: IAC doubled in data both ways, option
// commands (WILL, WONT, DO, DONT) and subnegotiations (SB … SE) taken out of the byte stream.
// Commands without an option (NOP, GA, …) are dropped.
class CTelnetFraming {
public:
    enum Command : std::uint8_t { SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255 };

    struct Handlers {
        std::function<void(char)> data;
        std::function<void(Command, std::uint8_t option)> negotiation;
        std::function<void(std::uint8_t option, std::string_view payload)> subnegotiation;
    };

    explicit CTelnetFraming(Handlers handlers) : m_handlers(std::move(handlers)) {}

    void Receive(std::string_view bytes);

    // What to send for data (IAC doubled), an option command, and a subnegotiation.
    static std::string Escaped(std::string_view data);
    static std::string Negotiation(Command command, std::uint8_t option);
    static std::string Subnegotiation(std::uint8_t option, std::string_view payload);

private:
    enum class State { Data, Iac, Option, SbOption, SbData, SbIac };
    // Longer subnegotiations than any COM port message are cut; the rest of them is consumed.
    static constexpr std::size_t kMaxSubnegotiation = 64;

    void Take(std::uint8_t byte);
    void TakeIac(std::uint8_t byte);
    void TakeSubnegotiation(std::uint8_t byte);

    Handlers m_handlers;
    State m_state = State::Data;
    Command m_command = WILL;
    std::uint8_t m_sbOption = 0;
    std::string m_sbPayload;
};
