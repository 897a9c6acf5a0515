#pragma once

#include "device/serial_line.h"
#include "device/serial_settings.h"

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

    explicit CSerialIO(SerialLineFactory factory);
    ~CSerialIO();
    CSerialIO(const CSerialIO&) = delete;
    CSerialIO& operator=(const CSerialIO&) = delete;

    void SetSettings(const CSerialSettings& settings) { m_settings = settings; }
    bool IsOpen() const;

    void Open();
    void OpenAndConfigure();
    void ApplyLineSettings(int baudRate, int dataBits, int parity, int stopBits);
    // Opens the last port again with the last line settings.
    void Reopen();
    void Close();

    // Arms the time-out before every command; a closed port refuses it.
    void SetReadTimeout();
    // The per-character time-out; 1 s unless a test shortens it.
    void SetCharacterTimeout(std::chrono::milliseconds timeout) { m_characterTimeout = timeout; }

    // Write failures are not reported: they show up as a missing reply.
    void Write(std::string_view text);
    std::optional<char> ReadChar();
    // Reads up to a carriage return; what follows stays for the next line.
    std::string ReadLine();

private:
    void OpenPort(const std::string& messageName);
    void ApplyStoredSettings();

    SerialLineFactory m_lineFactory;
    std::unique_ptr<ISerialLine> m_pLine;
    std::string m_strLinePort;  // the port m_pLine was made for
    std::chrono::milliseconds m_characterTimeout{1000};
    std::string m_strPortPath;
    SerialLineSettings m_lineSettings;
    CSerialSettings m_settings;
};

// The message for a port the user may not open: join group (GroupGrantingAccess), or, when
// group is empty, ask the administrator.
std::string ComPermissionMessage(const std::string& portName, const std::string& group);
