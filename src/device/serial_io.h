#pragma once

#include "device/serial_line.h"
#include "device/serial_settings.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The one serial port to a conditioner: opening, line settings, and reply lines
// ended by a carriage return. No lock of its own: callers hold the protocol lock.
class CSerialIO {
public:
    // Longest reply line taken; the longest real reply is a few dozen characters.
    static constexpr std::size_t kMaxLineLength = 4096;
    // Longest wait for a whole reply line: the device's one-second turnaround before its first
    // byte, then room for 240 characters even at 1200 baud. A real reply needs under 0.1 s at
    // 38400 baud; a device that drips bytes without ending its line is cut off here.
    static constexpr std::chrono::milliseconds kReplyTimeout{3000};
    // Longest wait for a late reply to die down after a failed read.
    static constexpr std::chrono::milliseconds kDiscardTimeout{1000};

    explicit CSerialIO(SerialLineFactory factory);
    ~CSerialIO();
    CSerialIO(const CSerialIO&) = delete;
    CSerialIO& operator=(const CSerialIO&) = delete;

    void SetSettings(const CSerialSettings& settings) { m_settings = settings; }
    bool IsOpen() const;

    void Open();
    void OpenAndConfigure();
    void ApplyLineSettings(int baudRate, int dataBits, int parity, int stopBits);
    // Opens the last port again with the last line settings; refuses (with the server's reason)
    // after a server ended the session on purpose, until the next Open.
    void Reopen();
    void Close();

    // Arms the time-out before every command; a closed port refuses it.
    void SetReadTimeout();
    // The per-character time-out; 1 s unless a test shortens it.
    void SetCharacterTimeout(std::chrono::milliseconds timeout) { m_characterTimeout = timeout; }

    // Makes the next write, or the wait for a reply in progress, give up at once with
    // "IDS_MSG_COM_INTERRUPTED" (once): Disconnect and closing must not wait for a silent device.
    // Safe from any thread; opening and closing the port forget it.
    void Interrupt() { m_bInterrupt = true; }
    // The same for every exchange until the port is opened or closed again: the port is
    // being closed, and nothing may wait for the device any more.
    void Abandon() { m_bAbandoned = true; }

    // Write failures are not reported: they show up as a missing reply.
    void Write(std::string_view text);
    // Nothing on a closed port or after timeout (the character time-out by default); throws
    // the lost-connection message naming the port when the line is gone.
    std::optional<char> ReadChar();
    std::optional<char> ReadChar(std::chrono::milliseconds timeout);
    // Reads up to a carriage return within kReplyTimeout; what follows stays for the next line.
    // A reply that fails (silence, no end, too long) leaves nothing of itself behind.
    std::string ReadLine();
    // Throws away what the device sent before the command about to be written; after a reply
    // that was given up on, waits for it to end first.
    void DiscardInput();

    // The adapter's latency as the open line found it.
    AdapterLatency Latency() const;
    // The advice on a slow adapter (AdapterLatencyNote) of the open port, the first time only for
    // that port; "" otherwise.
    std::string TakeLatencyNote();

private:
    void OpenPort(const std::string& messageName);
    // Reads until the line stays quiet for the character time-out, at most kDiscardTimeout,
    // so that a late reply is not taken for the answer to the next command.
    void DiscardLateReply();
    void ApplyStoredSettings();
    void ThrowIfInterrupted();
    // The message for a line that failed: the network's reason, or the lost line; remembers a
    // server's end of the session for Reopen.
    [[noreturn]] void ThrowLineFailure(const std::error_code& error);

    SerialLineFactory m_lineFactory;
    std::unique_ptr<ISerialLine> m_pLine;
    std::string m_strLinePort;  // the port m_pLine was made for
    std::chrono::milliseconds m_characterTimeout{1000};
    std::string m_strPortPath;
    SerialLineSettings m_lineSettings;
    CSerialSettings m_settings;
    std::atomic<bool> m_bInterrupt{false};
    std::atomic<bool> m_bAbandoned{false};
    bool m_bReplyOwed = false;  // a reply was given up on while the device may still send it
    std::string m_strNotedPort;  // the port whose latency note was given
    std::string m_strSessionEnd;  // why the server ended the session, until the next Open
};

// The message for a port the user may not open: join group (GroupGrantingAccess), or, when
// group is empty, ask the administrator.
std::string ComPermissionMessage(const std::string& portName, const std::string& group);

// Latency timers up to this leave an exchange within a few percent of its wire time.
constexpr int kGoodLatencyTimerMs = 2;
// The advice for an adapter whose latency timer stays above kGoodLatencyTimerMs (the udev rule that
// sets it to 1 ms); "" for any other line.
std::string AdapterLatencyNote(const std::string& portName, const AdapterLatency& latency);
