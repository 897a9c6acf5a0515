#pragma once

#include "device/serial_line.h"

#include <cstdint>

// A COM port through the Win32 communications functions. The port name goes to CreateFileW as
// it stands: "COM1" … "COM9", or the device-namespace form "\\.\COM10" from port 10 on.
// (No <windows.h> here: its macros would rename the settings interface's methods.)
class CWin32SerialLine : public ISerialLine {
public:
    CWin32SerialLine() = default;
    ~CWin32SerialLine() override;
    CWin32SerialLine(const CWin32SerialLine&) = delete;
    CWin32SerialLine& operator=(const CWin32SerialLine&) = delete;

    std::error_code Open(const std::string& portName) override;
    bool IsOpen() const override;
    void Close() override;
    bool ApplyLineSettings(const SerialLineSettings& settings) override;
    void Write(std::string_view bytes) override;
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override;

private:
    bool ApplyTimeouts(std::uint32_t milliseconds);

    void* m_hPort = nullptr;  // the port's HANDLE; null when closed
    // Read interval and read total constant; the multipliers and write time-outs are 0.
    std::uint32_t m_nReadTimeout = 1000;
};
