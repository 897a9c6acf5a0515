/*
 * Wraps a serial line so that Ctrl-C ends writes and waits, and optionally traces every exchange.
 * Writes are traced at once as a '>' line. Reply bytes collect in m_strReply until a carriage
 * return, time-out, hang-up, the next write or Close flushes them as one '<' line. Reads wait in
 * slices of at most 100 ms and check for an interrupt request before each slice. The adapter's
 * latency and the settings note go to the trace once per line.
 */
#include "cli/guarded_line.h"

#include "device/serial_io.h"
#include "text/iso_time.h"
#include "text/private_exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

std::atomic<bool> g_bInterruptRequested{false};
std::atomic<bool> g_bInterrupted{false};
std::atomic<int> g_nInterruptSignal{0};

namespace {

// How often a wait for the device looks for Ctrl-C.
constexpr std::chrono::milliseconds kInterruptCheck{100};

void ThrowIfInterrupted()
{
    // exchange clears the request, so one Ctrl-C throws only once.
    if (g_bInterruptRequested.exchange(false))
        ThrowMessage("IDS_CLI_INTERRUPTED");
}

// Control and non-ASCII bytes are shown as \xNN so a trace stays one line per exchange.
std::string Printable(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash is escaped too, so it is never mistaken for an escape: byte 0x06 gives \x06,
        // and a backslash gives \x5C.
        if (byte == '\r')
            text += "\\r";
        else if (byte < 0x20 || byte >= 0x7F || byte == '\\')
            text += fmt::format("\\x{:02X}", byte);
        else
            text += c;
    }
    return text;
}

} // namespace

CGuardedLine::CGuardedLine(std::unique_ptr<ISerialLine> pLine, std::ostream* pTrace)
    : m_pLine(std::move(pLine)), m_pTrace(pTrace)
{
}

std::error_code CGuardedLine::Open(const std::string& portName)
{
    const std::error_code error = m_pLine->Open(portName);
    // Traced only after a successful open.
    if (!error && m_pTrace != nullptr && !m_bLatencyTraced)
        TraceLatency(portName);
    return error;
}

AdapterLatency CGuardedLine::Latency() const
{
    return m_pLine->Latency();
}

void CGuardedLine::TraceLatency(const std::string& portName)
{
    const AdapterLatency latency = m_pLine->Latency();
    // Without a timer value nothing is traced and the flag stays clear, so a later Open tries
    // again.
    if (!latency.timerMs)
        return;
    m_bLatencyTraced = true;
    *m_pTrace << fmt::format("# adapter latency_timer={} ms low_latency={}\n", *latency.timerMs, latency.bLowLatency ? 1 : 0);
    const std::string note = AdapterLatencyNote(portName, latency);
    // Each line of the note becomes a '#' comment; a note ending in a newline yields no empty last
    // line, because start then equals its size.
    for (std::size_t start = 0; start < note.size();) {
        const std::size_t end = std::min(note.find('\n', start), note.size());
        const std::string line = note.substr(start, end - start);
        *m_pTrace << '#' << (line.empty() ? "" : " ") << line << '\n';
        start = end + 1;
    }
    *m_pTrace << std::flush;
}

bool CGuardedLine::IsOpen() const
{
    return m_pLine->IsOpen();
}

void CGuardedLine::Close()
{
    // The pending reply is traced first so it is not lost when the line closes.
    FlushReply();
    m_pLine->Close();
}

bool CGuardedLine::ApplyLineSettings(const SerialLineSettings& settings)
{
    const bool applied = m_pLine->ApplyLineSettings(settings);
    // Said once: every reconnection would only repeat it.
    if (const std::string note = m_pLine->SettingsNote(); m_pTrace != nullptr && !note.empty() && !m_bSettingsNoteTraced) {
        m_bSettingsNoteTraced = true;
        *m_pTrace << "# " << note << '\n' << std::flush;
    }
    return applied;
}

void CGuardedLine::Write(std::string_view bytes)
{
    // A reply still being collected is traced before the command, so the trace keeps the order of
    // the exchange.
    FlushReply();
    ThrowIfInterrupted();
    Trace('>', bytes);
    m_pLine->Write(bytes);
}

std::optional<char> CGuardedLine::ReadByte(std::chrono::milliseconds timeout)
{
    std::optional<char> byte;
    try {
        byte = ReadInSlices(timeout);
    } catch (const std::system_error&) {
        // A hang-up closes the reply line in the trace before the error is rethrown.
        m_strReply += "(hang-up)";
        FlushReply();
        throw;
    }
    if (!byte) {
        // A read that only looked for stale bytes did not time out.
        if (timeout.count() > 0)
            m_strReply += "(time-out)";
        FlushReply();
    } else {
        m_strReply += *byte;
        // A carriage return ends a reply line in the trace.
        if (*byte == '\r')
            FlushReply();
    }
    return byte;
}

std::optional<char> CGuardedLine::ReadInSlices(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        ThrowIfInterrupted();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Each slice waits at most 100 ms. With 250 ms left, two 100 ms slices run, then about 50
        // ms remain and that last read's result is returned. A timeout of 0 makes one read with a
        // zero wait.
        const std::optional<char> byte = m_pLine->ReadByte(std::clamp(left, std::chrono::milliseconds(0), kInterruptCheck));
        if (byte || left <= kInterruptCheck)
            return byte;
    }
}

void CGuardedLine::FlushReply()
{
    if (!m_strReply.empty())
        Trace('<', m_strReply);
    m_strReply.clear();
}

void CGuardedLine::Trace(char direction, std::string_view bytes)
{
    if (m_pTrace == nullptr)
        return;
    *m_pTrace << fmt::format("{} {} {}\n", IsoUtcTime(std::chrono::system_clock::now()), direction, Printable(bytes))
              << std::flush;
}
