/*
 * Wraps a serial line in a one-command, one-reply-line protocol. Transact is the single exchange
 * that every other operation builds on. SelectChannel caches the selected channel in m_nChannel so
 * that repeated selections send nothing. Any exception passing through ForgettingChannelOnFailure
 * resets that cache, so the next selection asks the device again. Writes can be recorded with
 * their outcome through RecordedWrite into an optional change sink, stamped with the port, model
 * and identification kept by Connect and NoteDevice.
 */
#include "device/comm_interface.h"

#include "device/serial_line_factory.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

namespace {

constexpr std::string_view kChannelPrompt = "Denter item";

std::string WithoutFirstCharacter(const std::string& reply) { return reply.empty() ? reply : reply.substr(1); }

bool StartsWithD(const std::string& reply) { return !reply.empty() && reply.front() == 'D'; }

}  // namespace

CRefusedWrite::CRefusedWrite() : CPrivateException(g_pResourceDatabase->GetMessageText("IDS_MSG_WRITE_REFUSED")) {}

CUnreadableReply::CUnreadableReply() : CPrivateException(g_pResourceDatabase->GetMessageText("IDS_MSG_INVALID_D_RESPONSE")) {}

// Inserts the mode's display text, looked up under "IDS_OPERATING_MODE_<mode>", and the bare
// number. For mode 3 the key is "IDS_OPERATING_MODE_3" and the second insert is "3".
std::string OperatingModeNotLeftMessage(int mode)
{
    return FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_MODE_NOT_LEFT"),
                         {g_pResourceDatabase->GetText(fmt::format("IDS_OPERATING_MODE_{}", mode)), std::to_string(mode)});
}

CCommInterface::CCommInterface() : CCommInterface(CreateSerialLine) {}

CCommInterface::CCommInterface(SerialLineFactory lineFactory) : m_serial(std::move(lineFactory)) {}

CCommInterface::~CCommInterface() = default;

// After any failure, the device may have taken or dropped the last G command, so the cached
// channel can no longer be trusted. Resetting it to -1 makes the next SelectChannel send G again.
// The exception is rethrown unchanged, and the exchange's result passes through on success.
template <typename Exchange>
auto CCommInterface::ForgettingChannelOnFailure(Exchange exchange)
{
    try {
        return exchange();
    } catch (...) {
        m_nChannel = -1;
        throw;
    }
}

void CCommInterface::Connect(const CSerialSettings& settings)
{
    // A new port may lead to another device, whose selected channel is unknown.
    ForgetChannel();
    m_strPortName = settings.m_strPortName;
    m_serial.SetSettings(settings);
    m_serial.OpenAndConfigure();
    // Set only after OpenAndConfigure returns, so a throwing open leaves the flag as it was.
    m_bPortOpen = true;
}

std::string CCommInterface::Transact(std::string_view command)
{
    return ForgettingChannelOnFailure([&] {
        m_serial.SetReadTimeout();
        // A reply that came too late for its own command must not answer this one.
        m_serial.DiscardInput();
        m_serial.Write(command);
        try {
            return m_serial.ReadLine();
        } catch (const CPrivateException&) {
            throw;  // the lost line or the interruption says more than "not responding"
        } catch (const std::exception&) {
            ThrowMessage("IDS_MSG_GICOMMAND_NOT_RESPONDING");
        }
    });
}

void CCommInterface::SelectChannel(int channel)
{
    // Skips the exchange when the cache says the channel is already selected, so per-channel loops
    // cost one G command per switch.
    if (m_nChannel == channel)
        return;
    ForgettingChannelOnFailure([&] {
        // Channel 1 is sent as "G01\r". The cache is updated only after the reply starts with the
        // prompt text.
        const std::string reply = Transact(fmt::format("G{:02d}\r", channel));
        if (!std::string_view(reply).starts_with(kChannelPrompt))
            ThrowMessage("IDS_MSG_INVALID_G_RESPONSE");
        m_nChannel = channel;
    });
}

void CCommInterface::SelectItem(int item)
{
    ForgettingChannelOnFailure([&] {
        // Item 7 is sent as "I07\r". Any reply not starting with 'D' is an error, and the cached
        // channel is forgotten.
        if (!StartsWithD(Transact(fmt::format("I{:02d}\r", item))))
            ThrowMessage("IDS_MSG_INVALID_I_RESPONSE");
    });
}

std::string CCommInterface::ReadItem(int item)
{
    return ForgettingChannelOnFailure([&] {
        SelectItem(item);
        // A reply "D12.5" yields "12.5". A reply such as "E" throws CUnreadableReply.
        const std::string reply = Transact("D\r");
        if (!StartsWithD(reply))
            throw CUnreadableReply();
        return WithoutFirstCharacter(reply);
    });
}

std::string CCommInterface::WriteItem(int item, std::string_view argument)
{
    return ForgettingChannelOnFailure([&] {
        SelectItem(item);
        // The reply is returned without its first character and is not checked, so a refusal "E"
        // comes back as an empty string. An empty reply also stays empty.
        return WithoutFirstCharacter(Transact(fmt::format("D{}\r", argument)));
    });
}

// Not wrapped by itself: a refusal here keeps the cached channel, whereas through StoreItem the
// same refusal forgets it.
void CCommInterface::StoreSelected(std::string_view argument)
{
    if (!StartsWithD(Transact(fmt::format("D{}\r", argument))))
        throw CRefusedWrite();
}

void CCommInterface::StoreItem(int item, std::string_view argument)
{
    ForgettingChannelOnFailure([&] {
        SelectItem(item);
        StoreSelected(argument);
    });
}

bool CCommInterface::WriteItemAccepted(int item, std::string_view argument)
{
    return ForgettingChannelOnFailure([&] {
        SelectItem(item);
        // A refusal returns false instead of throwing, so the cached channel survives it.
        return StartsWithD(Transact(fmt::format("D{}\r", argument)));
    });
}

void CCommInterface::Close()
{
    ForgetChannel();
    m_serial.Close();
    m_bPortOpen = false;
}

void CCommInterface::RequestClose()
{
    // The flag is cleared before the line is abandoned. This way the poll, which reads it without
    // the lock, starts no new exchange once the current one gives up.
    m_bPortOpen = false;
    m_serial.Abandon();
}

void CCommInterface::ReopenIfOpen()
{
    // The channel is forgotten even when the port is closed and nothing is reopened.
    ForgetChannel();
    if (m_bPortOpen)
        m_serial.Reopen();
}

std::exception_ptr CCommInterface::LeaveMode(const std::function<void()>& leave, const std::string& message)
{
    // If the first attempt fails and the second succeeds, the first failure is returned. If all
    // three fail, that first failure is dropped and only CModeNotLeft carries the message. Only
    // std::exception failures lead to a retry, and other exception types escape at once.
    constexpr int kAttempts = 3;
    std::exception_ptr first;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            leave();
            return first;
        } catch (const std::exception&) {
            // Tried again: the reply the failure gave up on is waited out first (Transact).
            if (!first)
                first = std::current_exception();
        }
    }
    throw CModeNotLeft(message);
}

void CCommInterface::NoteDevice(std::string model, std::string identification)
{
    m_strModel = std::move(model);
    m_strIdentification = std::move(identification);
}

void CCommInterface::RecordedWrite(ChangeKind kind, std::vector<ChangeItem> items, const std::function<bool()>& write)
{
    ChangeEntry entry;
    entry.kind = kind;
    entry.items = std::move(items);
    bool accepted = false;
    // The refusal handler comes first so a refusal is logged as Refused rather than Failed. Both
    // handlers rethrow after recording. A false return is logged as Refused with the standard
    // refusal text.
    try {
        accepted = write();
    } catch (const CRefusedWrite& refusal) {
        Record(std::move(entry), ChangeResult::Refused, refusal.what());
        throw;
    } catch (const std::exception& failure) {
        Record(std::move(entry), ChangeResult::Failed, failure.what());
        throw;
    }
    if (accepted)
        Record(std::move(entry), ChangeResult::Done, "");
    else
        Record(std::move(entry), ChangeResult::Refused, g_pResourceDatabase->GetMessageText("IDS_MSG_WRITE_REFUSED"));
}

void CCommInterface::Record(ChangeEntry entry, ChangeResult result, std::string message)
{
    // Without a sink, entries are dropped and RecordedWrite still runs the write.
    if (!m_pChangeSink)
        return;
    entry.port = m_strPortName;
    entry.model = m_strModel;
    entry.device = m_strIdentification;
    entry.result = result;
    entry.message = std::move(message);
    m_pChangeSink->Record(std::move(entry));
}
