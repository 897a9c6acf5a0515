/*
 * Implements CWin32SerialLine on a synchronous Win32 COM handle. Open only opens the port;
 * ApplyLineSettings sets the DCB and the read time-outs, and ReadByte changes the time-outs only
 * when its wait differs from the last one set, remembered in m_nReadTimeout. Write and ReadByte
 * block the calling thread.
 */
#include "device/win32_serial_line.h"

#include <windows.h>

#include <algorithm>

namespace {

std::wstring WidePortName(const std::string& portName)
{
    // Port names are ASCII ("COM3", "\\.\COM12").
    return std::wstring(portName.begin(), portName.end());
}

// A byte must arrive within the time-out of the last one (or of the read's start).
COMMTIMEOUTS Timeouts(std::uint32_t readTimeout)
{
    COMMTIMEOUTS timeouts{};
    // Example: with 250 ms, a one-byte ReadFile returns with no byte after 250 ms if none comes.
    timeouts.ReadIntervalTimeout = readTimeout;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = readTimeout;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    return timeouts;
}

} // namespace

CWin32SerialLine::~CWin32SerialLine() { Close(); }

bool CWin32SerialLine::IsOpen() const { return m_hPort != nullptr; }

std::error_code CWin32SerialLine::Open(const std::string& portName)
{
    Close();
    // Share mode 0 opens the port exclusively, so a port already held by another handle fails here
    // with that error code.
    const HANDLE port = CreateFileW(WidePortName(portName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return {static_cast<int>(GetLastError()), std::system_category()};
    m_hPort = port;
    return {};
}

void CWin32SerialLine::Close()
{
    if (m_hPort != nullptr)
        CloseHandle(m_hPort);
    m_hPort = nullptr;
}

bool CWin32SerialLine::ApplyLineSettings(const SerialLineSettings& settings)
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    // The parity codes 1 and 2 and stop-bit codes 0 and 2 of the settings table are the Win32
    // ODDPARITY, EVENPARITY, ONESTOPBIT and TWOSTOPBITS values, so they pass through unconverted.
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = static_cast<BYTE>(settings.stopBits);
    dcb.fBinary = TRUE;
    // DTR and RTS held inactive; no parity check, no flow control of any kind.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (!IsOpen() || !SetCommState(m_hPort, &dcb))
        return false;
    // Time-outs are set with the line settings so a freshly opened port gets the remembered read
    // wait before its first read.
    COMMTIMEOUTS timeouts = Timeouts(m_nReadTimeout);
    return SetCommTimeouts(m_hPort, &timeouts) != FALSE;
}

bool CWin32SerialLine::ApplyTimeouts(std::uint32_t milliseconds)
{
    // Skips the driver call when the wait is unchanged, the usual case for repeated reads.
    if (milliseconds == m_nReadTimeout)
        return true;
    COMMTIMEOUTS timeouts = Timeouts(milliseconds);
    if (!SetCommTimeouts(m_hPort, &timeouts))
        return false;
    // Recorded only after success, so a failed change is tried again on the next read.
    m_nReadTimeout = milliseconds;
    return true;
}

void CWin32SerialLine::Write(std::string_view bytes)
{
    if (!IsOpen())
        return;
    // Not checked: a failed write shows up as a missing reply.
    DWORD written = 0;
    WriteFile(m_hPort, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // FlushFileBuffers waits until the driver has transmitted the bytes.
    FlushFileBuffers(m_hPort);
}

std::optional<char> CWin32SerialLine::ReadByte(std::chrono::milliseconds timeout)
{
    // At least 1 ms: read time-outs that are all zero would make ReadFile wait for a byte without
    // limit.
    const auto milliseconds = static_cast<std::uint32_t>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
    if (!IsOpen() || !ApplyTimeouts(milliseconds))
        return std::nullopt;
    char byte = 0;
    DWORD got = 0;
    // A time-out is a successful ReadFile with 0 bytes; it and a failure both give nothing.
    if (!ReadFile(m_hPort, &byte, 1, &got, nullptr) || got != 1)
        return std::nullopt;
    return byte;
}
