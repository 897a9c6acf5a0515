/*
 * Records command and reply exchanges. Add writes each one as a timestamped line to the optional
 * stream, flushing at once, and appends it to a bounded history that History copies out and Clear
 * empties.
 */
#include "sim/exchange_log.h"

#include "sim/wire_text.h"

namespace z9sim {

ExchangeLog::ExchangeLog(std::ostream* stream) : m_pStream(stream), m_start(std::chrono::steady_clock::now()) {}

void ExchangeLog::Add(Exchange exchange, const std::string& note)
{
    if (m_pStream) {
        // Times count from construction of the log, not from the first exchange.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
        *m_pStream << ms.count() << " ms  " << Printable(exchange.command) << "  -> "
                   << (exchange.replied ? Printable(exchange.reply) : std::string("(no reply)"))
                   << (note.empty() ? "" : "  [" + note + "]") << '\n'
                   << std::flush;
    }
    m_history.push_back(std::move(exchange));
    // Once more than kKept exchanges are held, the oldest is dropped, so the history never exceeds
    // 10000.
    if (m_history.size() > kKept)
        m_history.pop_front();
}

std::vector<Exchange> ExchangeLog::History() const
{
    return {m_history.begin(), m_history.end()};
}

void ExchangeLog::Clear()
{
    m_history.clear();
}

}  // namespace z9sim
