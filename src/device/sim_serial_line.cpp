/*
 * Connects an ISerialLine to an in-process simulated device. Open accepts only "sim:" names of
 * known models and creates a z9sim::Link for that model, reusing the existing link when the same
 * model reopens. Close drains pending bytes, and the other calls act only while the line is open.
 */
#include "device/sim_serial_line.h"

#include "sim/sim_link.h"
#include "text/ascii_case.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kSimPrefix = "sim:";

}  // namespace

std::string SimulatedModelCode(const std::string& portName)
{
    // Example: "sim:ab12" gives "AB12"; "COM1" gives an empty string.
    if (!std::string_view(portName).starts_with(kSimPrefix))
        return {};
    // Model codes are upper case; a user may type them either way.
    return UpperAscii(std::string_view(portName).substr(kSimPrefix.size()));
}

CSimSerialLine::CSimSerialLine() = default;

CSimSerialLine::~CSimSerialLine() = default;

std::error_code CSimSerialLine::Open(const std::string& portName)
{
    Close();
    const std::string code = SimulatedModelCode(portName);
    if (!z9sim::IsKnownModel(code))
        return std::make_error_code(std::errc::no_such_file_or_directory);
    // A different model code replaces the link, and with it the simulated device's state.
    if (!m_pLink || code != m_strModelCode) {
        z9sim::SimOptions options;
        options.modelCode = code;
        m_pLink = std::make_unique<z9sim::Link>(std::move(options));
        m_strModelCode = code;
    }
    m_bOpen = true;
    return {};
}

void CSimSerialLine::Close()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    // Bytes the device sent before closing are lost with the port, as on a real line.
    char discarded = 0;
    // Reads with zero wait until the link has no byte left; m_pLink is always set while m_bOpen is
    // true, since only Open sets m_bOpen.
    while (m_pLink->ReadByte(discarded, std::chrono::milliseconds(0))) {
    }
}

// Line settings do not affect the simulation; only an open line reports success.
bool CSimSerialLine::ApplyLineSettings(const SerialLineSettings&) { return m_bOpen; }

void CSimSerialLine::Write(std::string_view bytes)
{
    if (m_bOpen)
        m_pLink->Write(bytes);
}

std::optional<char> CSimSerialLine::ReadByte(std::chrono::milliseconds timeout)
{
    char byte = 0;
    if (m_bOpen && m_pLink->ReadByte(byte, timeout))
        return byte;
    return std::nullopt;
}
