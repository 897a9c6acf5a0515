#include "device/serial_io.h"

#include "device/network_error.h"
#include "device/serial_adapters.h"

#ifndef _WIN32
#include "device/port_permission.h"
#endif
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the device looks whether it was interrupted.
constexpr std::chrono::milliseconds kInterruptSlice{50};

// What is left of the time until deadline, never negative.
std::chrono::milliseconds Left(Clock::time_point deadline)
{
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

#ifndef _WIN32
// A device node the user may not open: its group grants access. Windows has no such case.
bool IsPermissionError(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}
#endif

}  // namespace

std::string ComPermissionMessage(const std::string& portName, const std::string& group)
{
    const char* key = group.empty() ? "IDS_MSG_COM_PERMISSION_ADMIN" : "IDS_MSG_COM_PERMISSION";
    return FormatInserts(g_pResourceDatabase->GetMessageText(key), {portName, group});
}

std::string AdapterLatencyNote(const std::string& portName, const AdapterLatency& latency)
{
    if (!latency.timerMs || *latency.timerMs <= kGoodLatencyTimerMs)
        return {};
    return FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_ADAPTER_LATENCY"),
                         {portName, std::to_string(*latency.timerMs)});
}

CSerialIO::CSerialIO(SerialLineFactory factory) : m_lineFactory(std::move(factory)) {}

CSerialIO::~CSerialIO() { Close(); }

bool CSerialIO::IsOpen() const { return m_pLine && m_pLine->IsOpen(); }

void CSerialIO::Open()
{
    m_strSessionEnd.clear();
    m_bInterrupt = false;
    m_bAbandoned = false;
    // A plain node of a USB adapter is opened by its stable link, so Reopen finds the adapter
    // again after it was plugged back and renumbered.
    m_strPortPath = StableNameOf(CSerialAdapterFolders::FromEnvironment().byId, m_settings.m_strPortName);
    Close();
    OpenPort(m_settings.m_strDisplayName);
}

void CSerialIO::OpenAndConfigure()
{
    Open();
    const SerialLineSettings line = m_settings.LineSettings();
    ApplyLineSettings(line.baudRate, line.dataBits, line.parity, line.stopBits);
}

void CSerialIO::ApplyLineSettings(int baudRate, int dataBits, int parity, int stopBits)
{
    m_lineSettings = {baudRate, dataBits, parity, stopBits};
    ApplyStoredSettings();
}

void CSerialIO::Reopen()
{
    Close();
    // The server gave the port to another client or refused it: taking it back by itself would
    // start a tug of war between the two programs. Only the user's own Connect tries again.
    if (!m_strSessionEnd.empty())
        throw CPrivateException(m_strSessionEnd);
    OpenPort(m_strPortPath);
    ApplyStoredSettings();
}

void CSerialIO::Close()
{
    m_bReplyOwed = false;
    m_bInterrupt = false;
    m_bAbandoned = false;
    if (m_pLine)
        m_pLine->Close();
}

void CSerialIO::SetReadTimeout()
{
    // Time-outs cannot be applied to a port that is not open.
    if (!IsOpen())
        ThrowMessage("IDS_MSG_CANNOT_COM_SETTING");
}

void CSerialIO::ThrowIfInterrupted()
{
    if (m_bAbandoned || m_bInterrupt.exchange(false))
        ThrowMessage("IDS_MSG_COM_INTERRUPTED");
}

void CSerialIO::Write(std::string_view text)
{
    ThrowIfInterrupted();
    if (IsOpen())
        m_pLine->Write(text);
}

std::optional<char> CSerialIO::ReadChar()
{
    return ReadChar(m_characterTimeout);
}

std::optional<char> CSerialIO::ReadChar(std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return std::nullopt;
    try {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            ThrowIfInterrupted();
            const std::chrono::milliseconds left = Left(deadline);
            if (left <= kInterruptSlice)
                return m_pLine->ReadByte(left);
            if (const std::optional<char> byte = m_pLine->ReadByte(kInterruptSlice))
                return byte;
        }
    } catch (const std::system_error& error) {
        ThrowLineFailure(error.code());
    }
}

void CSerialIO::ThrowLineFailure(const std::error_code& error)
{
    const std::string port = m_settings.m_strDisplayName.empty() ? m_strPortPath : m_settings.m_strDisplayName;
    std::string message = NetworkErrorMessage(error, port);
    if (EndsSession(error))
        m_strSessionEnd = message;
    throw CPrivateException(message.empty() ? FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_COM_LINE_LOST"), {port})
                                            : message);
}

std::string CSerialIO::ReadLine()
{
    const auto deadline = Clock::now() + kReplyTimeout;
    std::string line;
    for (;;) {
        const auto left = Left(deadline);
        std::optional<char> next;
        try {
            next = left.count() > 0 ? ReadChar(std::min(m_characterTimeout, left)) : std::nullopt;
        } catch (...) {
            // Interrupted: the device still sends its reply, which must not answer the next command.
            m_bReplyOwed = true;
            throw;
        }
        // A device that keeps sending without ever ending its line is as good as silent.
        if (!next || line.size() == kMaxLineLength) {
            DiscardLateReply();
            ThrowMessage("IDS_MSG_GICOMMAND_NOT_RESPONDING");
        }
        if (*next == '\r')
            return line;
        line += *next;
    }
}

void CSerialIO::DiscardInput()
{
    if (std::exchange(m_bReplyOwed, false))
        DiscardLateReply();
    // Bounded, so a device that never stops sending cannot hold the command back.
    for (std::size_t discarded = 0; discarded < kMaxLineLength && ReadChar(std::chrono::milliseconds(0)); ++discarded) {
    }
}

void CSerialIO::DiscardLateReply()
{
    const auto deadline = Clock::now() + kDiscardTimeout;
    while (Left(deadline).count() > 0 && ReadChar(std::min(m_characterTimeout, Left(deadline)))) {
    }
}

AdapterLatency CSerialIO::Latency() const
{
    return IsOpen() ? m_pLine->Latency() : AdapterLatency{};
}

std::string CSerialIO::TakeLatencyNote()
{
    if (m_strNotedPort == m_strPortPath)
        return {};
    std::string note = AdapterLatencyNote(m_strPortPath, Latency());
    if (!note.empty())
        m_strNotedPort = m_strPortPath;
    return note;
}

void CSerialIO::OpenPort(const std::string& messageName)
{
    // The line object outlives Close, so a simulated device keeps its state across reopening.
    if (!m_pLine || m_strLinePort != m_strPortPath) {
        m_pLine = m_lineFactory(m_strPortPath);
        m_strLinePort = m_strPortPath;
    }
    const std::error_code error = m_pLine ? m_pLine->Open(m_strPortPath)
                                          : std::make_error_code(std::errc::no_such_device);
    if (!error)
        return;
    if (const std::string message = NetworkErrorMessage(error, m_strPortPath); !message.empty()) {
        if (EndsSession(error))
            m_strSessionEnd = message;
        throw CPrivateException(message);
    }
#ifndef _WIN32
    if (IsPermissionError(error))
        throw CPrivateException(ComPermissionMessage(m_strPortPath, GroupGrantingAccess(m_strPortPath)));
#endif
    throw CPrivateException(
        FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_OPEN_COM"), messageName));
}

void CSerialIO::ApplyStoredSettings()
{
    bool applied = false;
    try {
        applied = IsOpen() && m_pLine->ApplyLineSettings(m_lineSettings);
    } catch (const std::system_error& error) {
        ThrowLineFailure(error.code());
    }
    if (!applied)
        ThrowMessage("IDS_MSG_CANNOT_COM_SETTING");
    SetReadTimeout();
}
