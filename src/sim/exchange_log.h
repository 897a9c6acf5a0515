#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "sim/sim_link.h"

namespace z9sim {

// Keeps the recent exchanges and writes each one as a line to an optional stream:
// "<ms since start> ms  <command>  -> <reply>", bytes outside printable ASCII as \xNN.
class ExchangeLog {
public:
    static constexpr std::size_t kKept = 10000;

    explicit ExchangeLog(std::ostream* stream);

    // note: what a fault did to the reply ("cut", "garbage"); empty when nothing.
    void Add(Exchange exchange, const std::string& note);
    std::vector<Exchange> History() const;
    void Clear();

private:
    std::ostream* m_pStream;
    std::chrono::steady_clock::time_point m_start;
    std::deque<Exchange> m_history;
};

}  // namespace z9sim
