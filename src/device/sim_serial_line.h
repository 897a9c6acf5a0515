#pragma once

#include "device/serial_line.h"

#include <memory>
#include <string>

namespace z9sim { class Link; }

// In-process loopback to a simulated conditioner, for port names "sim:<model code>".
// The simulated device lives as long as the line, so it keeps its settings across reopening.
class CSimSerialLine : public ISerialLine {
public:
    CSimSerialLine();
    ~CSimSerialLine() override;
    CSimSerialLine(const CSimSerialLine&) = delete;
    CSimSerialLine& operator=(const CSimSerialLine&) = delete;

    std::error_code Open(const std::string& portName) override;
    bool IsOpen() const override { return m_bOpen; }
    void Close() override;
    bool ApplyLineSettings(const SerialLineSettings& settings) override;
    void Write(std::string_view bytes) override;
    std::optional<char> ReadByte(std::chrono::milliseconds timeout) override;

private:
    std::unique_ptr<z9sim::Link> m_pLink;
    std::string m_strModelCode;
    bool m_bOpen = false;
};

// "sim:<code>" → the model code in upper case; anything else → "" (not a simulator port).
std::string SimulatedModelCode(const std::string& portName);
