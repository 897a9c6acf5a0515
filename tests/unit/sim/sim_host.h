#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "sim/sim_link.h"

// The host side of an in-process simulated conditioner, line by line.
class SimHost {
public:
    explicit SimHost(z9sim::SimOptions options = {}) : link(std::move(options)) {}

    // The reply line without its carriage return; nullopt when no carriage return arrives in time.
    // Bytes received without a carriage return stay in partial.
    std::optional<std::string> Send(std::string_view command,
                                    std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
    {
        link.Write(std::string(command) + '\r');
        return ReadLine(wait);
    }

    std::optional<std::string> ReadLine(std::chrono::milliseconds wait)
    {
        partial.clear();
        char c = 0;
        while (link.ReadByte(c, wait)) {
            if (c == '\r')
                return partial;
            partial += c;
        }
        return std::nullopt;
    }

    // Like Send, with a visible text for a missing reply.
    std::string Ask(std::string_view command) { return Send(command).value_or("<no reply>"); }

    // Channel selection, item selection, then one data command; the data command's reply.
    std::string Item(int channel, int item, std::string_view data = "")
    {
        Ask("G0" + std::to_string(channel));
        Ask("I" + std::string(item < 10 ? "0" : "") + std::to_string(item));
        return Ask("D" + std::string(data));
    }

    z9sim::Link link;
    std::string partial;
};
