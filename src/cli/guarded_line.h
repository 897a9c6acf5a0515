#pragma once

#include "device/serial_line.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

// Set by the Ctrl-C (and SIGTERM) handler: the next command written or the wait for a reply
// on a guarded line throws instead (once), and loops that poll stop (for good).
extern std::atomic<bool> g_bInterruptRequested;
extern std::atomic<bool> g_bInterrupted;
extern std::atomic<int> g_nInterruptSignal;  // the signal that interrupted, 0 while none did

// A serial line that stops the exchange when the user interrupts, and can write every
// command and reply to a trace, each with its UTC time to the millisecond.
class CGuardedLine : public ISerialLine {
public:
    CGuardedLine(std::unique_ptr<ISerialLine> pLine, std::ostream* pTrace);

    std::error_code Open(const std::string& portName) override;
    bool IsOpen() const override;
    void Close() override;
    bool ApplyLineSettings(const SerialLineSettings& settings) override;
    // Both throw the interruption's message once when Ctrl-C was pressed.
    void Write(std::string_view bytes) override;
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override;
    AdapterLatency Latency() const override;
    std::string SettingsNote() const override { return m_pLine->SettingsNote(); }

private:
    // The adapter's latency timer, and the advice when it is slow, once per line.
    void TraceLatency(const std::string& portName);
    // Waits in short slices so that Ctrl-C ends a wait for a silent or dripping device.
    std::optional<char> ReadInSlices(std::chrono::milliseconds timeout);
    void Trace(char direction, std::string_view bytes);
    void FlushReply();

    std::unique_ptr<ISerialLine> m_pLine;
    std::ostream* m_pTrace;  // not owned; may be null
    std::string m_strReply;  // bytes of the reply being received, for the trace
    bool m_bLatencyTraced = false;
    bool m_bSettingsNoteTraced = false;
};
