#pragma once

#include "device/serial_line.h"

#include <string>

// A serial device node (real port or pseudo-terminal) driven through termios.
class CTermiosSerialLine : public ISerialLine {
public:
    CTermiosSerialLine() = default;
    ~CTermiosSerialLine() override;
    CTermiosSerialLine(const CTermiosSerialLine&) = delete;
    CTermiosSerialLine& operator=(const CTermiosSerialLine&) = delete;

    std::error_code Open(const std::string& portName) override;
    bool IsOpen() const override { return m_fd >= 0; }
    void Close() override;
    bool ApplyLineSettings(const SerialLineSettings& settings) override;
    void Write(std::string_view bytes) override;
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override;
    AdapterLatency Latency() const override { return m_latency; }

private:
    bool SetModemLinesInactive();
    // Asks the driver to pass received bytes on at once (an FTDI driver then sets its adapter's
    // latency timer to 1 ms); drivers and pseudo-terminals without it refuse, which is harmless.
    bool RequestLowLatency() const;

    int m_fd = -1;
    AdapterLatency m_latency;
};
