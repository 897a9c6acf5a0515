/*
 * Exchanges the DC-input model's settings with the device over CCommInterface: single items by
 * WriteItemToDevice/ReadItemFromDevice, whole parts by WriteToDevice/ReadFromDevice, and the
 * device information. Single items map a channel-normalised base id either to a device item
 * carrying the value as text (TextDeviceItem) or to a numeric exchange, where pairs such as scale
 * 0 %/100 % always travel together. Part transfers wrap each item in WriteNamed/ReadNamed so that
 * a refusal or an unreadable reply names the item, and they call Step once per listed row so
 * GetProgress can report percent. RunInOperatingMode brackets a sequence in a device mode and
 * always tries to return to mode 0.
 */
#include "model/par_type_v.h"

#include "device/comm_interface.h"
#include "device/device_items.h"
#include "device/reply_text.h"
#include "model/user_unit.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <thread>

namespace {

// The device stores the new settings only after they have rested this long in download mode.
constexpr std::chrono::milliseconds kDownloadSettleTime{1000};
constexpr int kDisplayScaleFactor = 100;
constexpr int kTableIdOffset = 1000;  // channel 2's linearisation ids follow channel 1's

// The display settings in transfer order; brightness travels as its level + 1.
struct CDisplayExchange {
    // Device item that carries the setting.
    int nDeviceItem;
    // Item id whose value is sent or stored, and that WriteNamed/ReadNamed name when the exchange
    // fails.
    int nId;
};
// Brightness is exchanged as a number rather than through WriteStoredText/ReadStoredText; the
// other four use the stored text.
constexpr CDisplayExchange kDisplayExchanges[] = {
    {DEVICE_ITEM_DISPLAY_UPPER, 23000},   {DEVICE_ITEM_DISPLAY_LOWER, 23001},  {DEVICE_ITEM_CHANNEL_ENABLE, 23002},
    {DEVICE_ITEM_BRIGHTNESS, 23003},      {DEVICE_ITEM_DISPLAY_TIMEOUT, 23004},
};

// Runs exchange; a Failure of it becomes one with the message that message() makes (still a
// Failure, so the change log tells a refusal from a broken line).
template <typename Failure, typename Message>
void RethrowingAs(const std::function<void()>& exchange, Message message)
{
    // Failure must be constructible from what message() returns; the original exception's own text
    // is dropped.
    try {
        exchange();
    } catch (const Failure&) {
        throw Failure(message());
    }
}

// The input type (base 0) and the output type (base 1000), the writes that WriteItemToDevice may
// bracket with the type-change mode.
bool IsTypeItem(int base) { return base == 0 || base == 1000; }

// The prefix directly followed by the numbers separated by one blank, e.g. "ZZ" with {5, -3} gives
// "ZZ5 -3".
std::string NumberArgument(std::string_view prefix, std::initializer_list<long long> numbers)
{
    return fmt::format("{}{}", prefix, fmt::join(numbers, " "));
}

// Bases whose value goes to the device as the item's value text; -1 sends the base through the
// numeric switch of WriteSetting/ReadSetting.
int TextDeviceItem(int base)
{
    switch (base) {
    case 0: return DEVICE_ITEM_INPUT_TYPE;
    case 5: return DEVICE_ITEM_DECIMAL_POINT;
    case 6: return DEVICE_ITEM_SCALING_UNIT;
    case 8: return DEVICE_ITEM_FILTER_TIME;
    case 1000: return DEVICE_ITEM_OUTPUT_TYPE;
    default: return -1;
    }
}

}  // namespace

// ---- Operating mode ----

void CParTypeV::SetOperatingMode(CCommInterface& comm, int mode)
{
    comm.SelectChannel(1);
    // The read's reply is not used; if it fails, that failure passes on before anything is stored.
    comm.ReadItem(DEVICE_ITEM_OPERATING_MODE);
    try {
        // Only a refusal is re-worded with the mode number; any other failure of the store passes
        // on unchanged.
        comm.StoreItem(DEVICE_ITEM_OPERATING_MODE, std::to_string(mode));
    } catch (const CRefusedWrite&) {
        throw CRefusedWrite(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_MODE_REFUSED"),
                                          {std::to_string(mode)}));
    }
}

void CParTypeV::RunInOperatingMode(CCommInterface& comm, int mode, const std::function<void()>& sequence)
{
    // Whatever ends the sequence (Ctrl-C, closing the window, a failure), the device goes back to
    // normal operation, and the caller learns when it may not have.
    std::exception_ptr failure;
    // Distinguishes a refusal of entering the mode, after which nothing needs undoing, from one
    // raised inside the sequence.
    bool entered = false;
    try {
        SetOperatingMode(comm, mode);
        entered = true;
        sequence();
    } catch (const CRefusedWrite&) {
        // Only CRefusedWrite is rethrown here; any other failure while entering the mode is kept,
        // and mode 0 is still requested below.
        if (!entered)
            throw;  // the device refused the mode and stays where it was
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // A table's "DW" may have gone out: its settings rest in the mode before it is left.
    if (failure && mode == OPERATING_MODE_DOWNLOAD)
        std::this_thread::sleep_for(kDownloadSettleTime);
    // LeaveMode gets the return to mode 0 and the message used when it was not answered; its
    // result is the failure of leaving, or null.
    const std::exception_ptr leaving =
        comm.LeaveMode([&] { SetOperatingMode(comm, OPERATING_MODE_NORMAL); }, OperatingModeNotLeftMessage(mode));
    // The sequence's own failure takes precedence; a failure of leaving surfaces only when the
    // sequence succeeded.
    if (failure || leaving)
        std::rethrow_exception(failure ? failure : leaving);
}

// ---- Shared exchanges ----

void CParTypeV::WriteStoredText(CCommInterface& comm, int deviceItem, int id)
{
    comm.StoreItem(deviceItem, GetValueText(id));
}

void CParTypeV::ReadStoredText(CCommInterface& comm, int deviceItem, int id)
{
    // ReadItem's reply is checked before anything is stored, so an unusable reply leaves the
    // item's old value in place.
    const std::string reply = comm.ReadItem(deviceItem);
    // Anything but a whole number would otherwise be taken as 0, a list's first entry.
    const std::optional<int> number = WholeNumber(reply);
    if (!number)
        throw CUnreadableReply();
    // An entry the list does not have would show as nothing, and what depends on it (the unit) too.
    if (GetEditKind(id) == PAR_KIND_LIST && FormatValue(id, *number, false).empty())
        throw CUnreadableReply();
    // check is false: the device's value is stored even when it lies outside the limits typed
    // values are held to.
    SetValueText(id, reply, false);
}

void CParTypeV::WriteNumbers(CCommInterface& comm, int deviceItem, std::initializer_list<long long> numbers,
                             std::string_view prefix)
{
    comm.SelectItem(deviceItem);
    comm.StoreSelected(NumberArgument(prefix, numbers));
}

std::vector<int> CParTypeV::ReadNumbers(CCommInterface& comm, int deviceItem, std::size_t count,
                                        std::string_view query, std::size_t skip)
{
    comm.SelectItem(deviceItem);
    return QueryNumbers(comm, query, skip, count);
}

std::vector<int> CParTypeV::QueryNumbers(CCommInterface& comm, std::string_view query, std::size_t skip,
                                         std::size_t count)
{
    // The reply is cut after skip characters and then scanned for at most count numbers; fewer
    // numbers make NumberOf throw later.
    const std::string reply = comm.Transact(fmt::format("D{}\r", query));
    return ScanNumbers(AfterCharacters(reply, skip), count);
}

// Live values never throw for an unreadable reply; they show PAR_VALUE_UNKNOWN, e.g. a reply
// "OVER" becomes unknown while " -12" gives -12.
int CParTypeV::ReadLiveNumber(CCommInterface& comm, int deviceItem)
{
    std::string reply;
    try {
        reply = comm.ReadItem(deviceItem);
    } catch (const CUnreadableReply&) {
        return PAR_VALUE_UNKNOWN;
    }
    const std::string_view text = WithoutLeadingSpace(reply);
    bool ok = false;
    // Besides a successful parse, the trimmed text must start with a digit or '-', so a text
    // starting with a letter, '+' or '.' is unknown.
    const int value = ParseFixed(text, false, 0, &ok);
    const bool startsAsNumber = !text.empty() && (text.front() == '-' || (text.front() >= '0' && text.front() <= '9'));
    return ok && startsAsNumber ? value : PAR_VALUE_UNKNOWN;
}

int CParTypeV::NumberOf(const std::vector<int>& numbers, std::size_t index)
{
    // A missing number must not leave the value that was there before looking like the device's.
    if (index >= numbers.size())
        throw CUnreadableReply();
    return numbers[index];
}

void CParTypeV::StoreNumber(const std::vector<int>& numbers, std::size_t index, int& target, int divisor)
{
    // Integer division truncates toward zero: a reply of 123456 with divisor 100 stores 1234.
    target = NumberOf(numbers, index) / divisor;
}

// scale picks the reply's number 0 (scale 0 %) or 1 (scale 100 %); the device value passes through
// InputScaleFromDevice before it is stored.
void CParTypeV::StoreInputScale(const std::vector<int>& numbers, int channel, int scale)
{
    (scale == 0 ? m_nInputScale0 : m_nInputScale100)[Index(channel)] =
        InputScaleFromDevice(channel, NumberOf(numbers, Index(scale)));
}

// The DC model sends input scales unchanged; derived models may convert them.
int CParTypeV::InputScaleToDevice(int, int value) const
{
    return value;
}

int CParTypeV::InputScaleFromDevice(int, int deviceValue) const
{
    return deviceValue;
}

// ---- Single items ----

bool CParTypeV::IsExchangedSetting(int base)
{
    // Bases that WriteSetting and ReadSetting handle; every other base, headings included, is
    // skipped without any exchange.
    switch (base) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 1000: case 1001: case 1002:
    case 10000: case 10001: case 10004: case 10005:
        return true;
    default:
        return false;
    }
}

void CParTypeV::WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard)
{
    const CItemRef item = Normalize(id);
    if (!IsExchangedSetting(item.nBase))
        return;
    const auto write = [&] {
        comm.SelectChannel(item.nChannel + 1);
        WriteSetting(comm, item, id);
    };
    // Only when the caller asks for the guard is a type write bracketed; part transfers pass
    // false.
    if (modeGuard && IsTypeItem(item.nBase) && GuardsTypeWrites())
        RunInOperatingMode(comm, OPERATING_MODE_TYPE_CHANGE, write);
    else
        write();
}

void CParTypeV::WriteSetting(CCommInterface& comm, const CItemRef& item, int id)
{
    const std::size_t ch = Index(item.nChannel);
    if (const int deviceItem = TextDeviceItem(item.nBase); deviceItem >= 0) {
        WriteStoredText(comm, deviceItem, id);
        return;
    }
    // A pair travels whole: the other half must be what the device last said, not a guess.
    const int offset = id - item.nBase;
    switch (item.nBase) {
    case 1:
    case 2:
        RefuseUnreadable({1 + offset, 2 + offset});
        // Both scales go in one write; RefuseUnreadable above stops a write that would send a half
        // the device never reported.
        WriteNumbers(comm, DEVICE_ITEM_INPUT_SCALES, {InputScaleToDevice(item.nChannel, m_nInputScale0[ch]),
                                                      InputScaleToDevice(item.nChannel, m_nInputScale100[ch])});
        break;
    case 3:
    case 4:
        RefuseUnreadable({3 + offset, 4 + offset});
        // Multiplied in 64 bits so a large display scale cannot overflow int: 1234 travels as
        // 123400.
        WriteNumbers(comm, DEVICE_ITEM_DISPLAY_SCALES,
                     {1LL * m_nDisplayScale0[ch] * kDisplayScaleFactor, 1LL * m_nDisplayScale100[ch] * kDisplayScaleFactor});
        break;
    case 7:
        comm.SelectItem(DEVICE_ITEM_USER_UNIT);
        comm.StoreSelected(UserUnitToDevice(GetValueText(id)));
        break;
    case 1001:
    case 1002:
        RefuseUnreadable({1001 + offset, 1002 + offset});
        WriteNumbers(comm, DEVICE_ITEM_OUTPUT_SCALES, {m_nOutputScale0[ch], m_nOutputScale100[ch]});
        break;
    case 10000:
    case 10001:
        RefuseUnreadable({10000 + offset, 10001 + offset});
        // Zero and auxiliary zero go under "ZZ", then the span under "S" to the same selected
        // item, so writing either id sends all three terms.
        WriteNumbers(comm, DEVICE_ITEM_INPUT_ADJUST, {m_nInputZero[ch], m_nInputZeroAux[ch]}, "ZZ");
        comm.StoreSelected(NumberArgument("S", {m_nInputSpan[ch]}));
        break;
    case 10004: WriteNumbers(comm, DEVICE_ITEM_OUTPUT_ZERO, {m_nOutputZero[ch]}); break;
    case 10005: WriteNumbers(comm, DEVICE_ITEM_OUTPUT_SPAN, {m_nOutputSpan[ch]}, "S"); break;
    default: break;
    }
}

void CParTypeV::ReadItemFromDevice(CCommInterface& comm, int id)
{
    const CItemRef item = Normalize(id);
    if (IsExchangedSetting(item.nBase))
        ReadSetting(comm, item, id);
}

void CParTypeV::ReadSetting(CCommInterface& comm, const CItemRef& item, int id)
{
    const std::size_t ch = Index(item.nChannel);
    if (const int deviceItem = TextDeviceItem(item.nBase); deviceItem >= 0) {
        ReadStoredText(comm, deviceItem, id);
        return;
    }
    switch (item.nBase) {
    case 1:
    // Both scales are read but only the requested one is stored: base 1 takes number 0, base 2
    // number 1.
    case 2: StoreInputScale(ReadNumbers(comm, DEVICE_ITEM_INPUT_SCALES, 2), item.nChannel, item.nBase - 1); break;
    case 3:
    case 4:
        // Base 3 takes number 0 and base 4 number 1, divided back by the factor used when writing;
        // only the requested one is stored.
        StoreNumber(ReadNumbers(comm, DEVICE_ITEM_DISPLAY_SCALES, 2), Index(item.nBase - 3), *IntSlot(id),
                    kDisplayScaleFactor);
        break;
    case 7: SetValueText(id, UserUnitFromDevice(comm.ReadItem(DEVICE_ITEM_USER_UNIT)), false); break;
    case 1001:
    case 1002:
        StoreNumber(ReadNumbers(comm, DEVICE_ITEM_OUTPUT_SCALES, 2), Index(item.nBase - 1001), *IntSlot(id));
        break;
    case 10000:
    case 10001: {
        // The reply carries zero, auxiliary zero and span after two characters; reading either id
        // refreshes all three.
        const std::vector<int> numbers = ReadNumbers(comm, DEVICE_ITEM_INPUT_ADJUST, 3, "Z", 2);
        StoreNumber(numbers, 0, m_nInputZero[ch]);
        StoreNumber(numbers, 1, m_nInputZeroAux[ch]);
        StoreNumber(numbers, 2, m_nInputSpan[ch]);
        break;
    }
    case 10004: StoreNumber(ReadNumbers(comm, DEVICE_ITEM_OUTPUT_ZERO, 1), 0, m_nOutputZero[ch]); break;
    case 10005: StoreNumber(ReadNumbers(comm, DEVICE_ITEM_OUTPUT_SPAN, 1, "S", 2), 0, m_nOutputSpan[ch]); break;
    default: break;
    }
}

void CParTypeV::WriteNamed(int id, const std::function<void()>& write) const
{
    // The message lists the caption, the item key and the value text that was refused.
    RethrowingAs<CRefusedWrite>(write, [&] {
        return FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_WRITE_REFUSED_ITEM"),
                             {GetItemCaption(id), ItemKey(id), GetValueText(id)});
    });
}

void CParTypeV::ReadNamed(std::initializer_list<int> ids, const std::function<void()>& read)
{
    bool readable = true;
    try {
        read();
    } catch (const CUnreadableReply&) {
        // Outside marking mode the first id is named and no id is noted; in marking mode every id
        // of the exchange is noted unreadable.
        if (!IsMarkingUnreadable())
            throw CPrivateException(UnreadableMessage(*ids.begin()));
        readable = false;
    }
    // Only CUnreadableReply is caught; any other failure leaves the ids without a note.
    for (const int id : ids)
        NoteRead(id, readable);
}

std::string CParTypeV::UnreadableMessage(int id) const
{
    return FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_READ_FAILED_ITEM"),
                         {GetItemCaption(id), ItemKey(id)});
}

void CParTypeV::RefuseUnreadable(std::initializer_list<int> ids) const
{
    // Checks each half of a pair so that a write never carries a value that stands in for one the
    // device did not return.
    for (const int id : ids)
        if (IsUnreadable(id))
            throw CPrivateException(UnreadableMessage(id));
}

// ---- Whole parts ----

bool CParTypeV::HasPart(int part) const
{
    // A part counts only within the channel 1 … table 2 range and only when the model lists rows
    // for it.
    return part >= PAR_GROUP_CHANNEL1 && part <= PAR_GROUP_TABLE2 && GetItemCount(part) > 0;
}

void CParTypeV::WriteToDevice(CCommInterface& comm, int part)
{
    // A single part is written without the download-mode bracket; part -1 is the full transfer.
    if (part != -1) {
        WritePart(comm, part);
        return;
    }
    RunInOperatingMode(comm, OPERATING_MODE_DOWNLOAD, [&] {
        for (int each = PAR_GROUP_CHANNEL1; each <= PAR_GROUP_TABLE2; ++each)
            WritePart(comm, each);
        // On success the settings rest in download mode before it is left; RunInOperatingMode
        // pauses only after a failure.
        std::this_thread::sleep_for(kDownloadSettleTime);
    });
}

void CParTypeV::ReadFromDevice(CCommInterface& comm, int part)
{
    // The device information part is handled apart from the item parts; a full read appends it
    // after every part.
    if (part == PAR_GROUP_DEVICE_INFO) {
        ReadDeviceInformation(comm);
        return;
    }
    if (part != -1) {
        ReadPart(comm, part);
        return;
    }
    for (int each = PAR_GROUP_CHANNEL1; each <= PAR_GROUP_TABLE2; ++each)
        ReadPart(comm, each);
    ReadDeviceInformation(comm);
}

void CParTypeV::WritePart(CCommInterface& comm, int part)
{
    // A model without rows for the part neither sends nor steps.
    if (!HasPart(part))
        return;
    if (part == PAR_GROUP_DISPLAY)
        WriteDisplayPart(comm);
    else if (part == PAR_GROUP_TABLE1 || part == PAR_GROUP_TABLE2)
        WriteTablePart(comm, part - PAR_GROUP_TABLE1);
    else
        WriteChannelPart(comm, part);
}

void CParTypeV::ReadPart(CCommInterface& comm, int part)
{
    if (!HasPart(part))
        return;
    if (part == PAR_GROUP_DISPLAY)
        ReadDisplayPart(comm);
    else if (part == PAR_GROUP_TABLE1 || part == PAR_GROUP_TABLE2)
        ReadTablePart(comm, part - PAR_GROUP_TABLE1);
    else
        ReadChannelPart(comm, part);
}

void CParTypeV::WriteChannelPart(CCommInterface& comm, int group)
{
    // Headings count as steps and send nothing.
    for (int index = 0; index < GetItemCount(group); ++index) {
        // Headings reach WriteItemToDevice too, which returns at once for bases that are not
        // exchanged, yet still count a step.
        const int id = GetItemId(group, index);
        // modeGuard is false, so type items here are not bracketed by the type-change mode;
        // WriteItemToDevice selects the channel itself.
        WriteNamed(id, [&] { WriteItemToDevice(comm, id, false); });
        Step();
    }
}

void CParTypeV::ReadChannelPart(CCommInterface& comm, int group)
{
    const int count = GetItemCount(group);
    // ReadItemFromDevice does not select a channel, so the part's channel is selected once before
    // the loop.
    comm.SelectChannel(group + 1);
    for (int index = 0; index < count; ++index) {
        const int id = GetItemId(group, index);
        ReadNamed(id, [&] { ReadItemFromDevice(comm, id); });
        Step();
    }
}

void CParTypeV::WriteDisplayPart(CCommInterface& comm)
{
    // Steps: one for the heading, then one per exchange, six in all.
    Step();
    comm.SelectChannel(1);
    for (const CDisplayExchange& exchange : kDisplayExchanges) {
        // Brightness level 3 travels as 4; reading 4 gives 3 again.
        WriteNamed(exchange.nId, [&] {
            if (exchange.nDeviceItem == DEVICE_ITEM_BRIGHTNESS)
                WriteNumbers(comm, DEVICE_ITEM_BRIGHTNESS, {m_nBrightness + 1LL});
            else
                WriteStoredText(comm, exchange.nDeviceItem, exchange.nId);
        });
        Step();
    }
}

void CParTypeV::ReadDisplayPart(CCommInterface& comm)
{
    Step();
    comm.SelectChannel(1);
    for (const CDisplayExchange& exchange : kDisplayExchanges) {
        // A brightness reply without a number throws CUnreadableReply through NumberOf, which
        // ReadNamed reports for the brightness id.
        ReadNamed(exchange.nId, [&] {
            if (exchange.nDeviceItem == DEVICE_ITEM_BRIGHTNESS)
                m_nBrightness = NumberOf(ScanNumbers(comm.ReadItem(DEVICE_ITEM_BRIGHTNESS), 1), 0) - 1;
            else
                ReadStoredText(comm, exchange.nDeviceItem, exchange.nId);
        });
        Step();
    }
}

void CParTypeV::WriteTablePart(CCommInterface& comm, int channel)
{
    const std::size_t ch = Index(channel);
    // The on/off item is the group's first id; table size follows, then X and Y of every point in
    // turn.
    const int onId = 20000 + channel * kTableIdOffset;
    // Steps match the group's rows: heading, on/off, size, then two per point, 3 + 2 × 111 = 225.
    Step();
    comm.SelectChannel(channel + 1);
    WriteNamed(onId, [&] { WriteStoredText(comm, DEVICE_ITEM_LINEARIZE, onId); });
    Step();
    comm.SelectItem(DEVICE_ITEM_TABLE);
    // The table size is sent under "Z" to the table item selected just above.
    WriteNamed(onId + 1, [&] { comm.StoreSelected("Z" + GetValueText(onId + 1)); });
    Step();
    // Every point goes, whatever the table size, so no stale point survives on the device.
    for (int point = 0; point < kTablePoints; ++point) {
        const int xId = onId + 2 + 2 * point;
        // Point 5 of channel 1 with X = 300 sends "X5D300".
        WriteNamed(xId, [&] { comm.StoreSelected(fmt::format("X{}D{}", point, m_nTableX[ch][Index(point)])); });
        Step();
        WriteNamed(xId + 1, [&] { comm.StoreSelected(fmt::format("Y{}D{}", point, m_nTableY[ch][Index(point)])); });
        Step();
    }
    // Closing "W" counts no step; a refusal of it names the on/off item.
    WriteNamed(onId, [&] { comm.StoreSelected("W"); });
}

void CParTypeV::ReadTablePart(CCommInterface& comm, int channel)
{
    const std::size_t ch = Index(channel);
    const int onId = 20000 + channel * kTableIdOffset;
    Step();
    comm.SelectChannel(channel + 1);
    ReadNamed(onId, [&] { ReadStoredText(comm, DEVICE_ITEM_LINEARIZE, onId); });
    Step();
    comm.SelectItem(DEVICE_ITEM_TABLE);
    // The replies of both "DR" transactions are not examined.
    comm.Transact("DR\r");
    // A missing size number throws through NumberOf, and ReadNamed then names or marks the size
    // item.
    ReadNamed(onId + 1, [&] { StoreNumber(QueryNumbers(comm, "Z", 1, 1), 0, m_nTableSize[ch]); });
    Step();
    comm.Transact("DR\r");
    for (int point = 0; point < kTablePoints; ++point) {
        const int xId = onId + 2 + 2 * point;
        ReadNamed(xId, [&] { StoreNumber(QueryNumbers(comm, fmt::format("X{}", point), 1, 1), 0, m_nTableX[ch][Index(point)]); });
        Step();
        ReadNamed(xId + 1, [&] { StoreNumber(QueryNumbers(comm, fmt::format("Y{}", point), 1, 1), 0, m_nTableY[ch][Index(point)]); });
        Step();
    }
}

// ---- Device information ----

void CParTypeV::ReadDeviceInformation(CCommInterface& comm)
{
    // Each channel is selected before its live values and settings are read, since those reads do
    // not select one.
    for (int channel = 0; channel < 2; ++channel) {
        comm.SelectChannel(channel + 1);
        ReadLiveValues(comm, channel);
        ReadSettingsInformation(comm, channel);
    }
    ReadModelTexts(comm);
}

void CParTypeV::ReadLiveValues(CCommInterface& comm, int channel)
{
    const std::size_t ch = Index(channel);
    m_nLiveInput[ch] = ReadLiveNumber(comm, DEVICE_ITEM_INPUT_VALUE);
    m_nLiveInputPercent[ch] = ReadLiveNumber(comm, DEVICE_ITEM_INPUT_PERCENT);
    m_nLiveOutput[ch] = ReadLiveNumber(comm, DEVICE_ITEM_OUTPUT_VALUE);
    m_nLiveOutputPercent[ch] = ReadLiveNumber(comm, DEVICE_ITEM_OUTPUT_PERCENT);
    m_nStatus[ch] = ReadLiveNumber(comm, DEVICE_ITEM_STATUS);
}

void CParTypeV::ReadSettingsInformation(CCommInterface& comm, int channel)
{
    const std::size_t ch = Index(channel);
    // Channel 2's ids are channel 1's plus 50.
    const int offset = channel * 50;
    // Input type and input scales are read only where the model has a row for them; output type
    // and scales are always read.
    if (FindRow(0) >= 0)
        ReadNamed(offset, [&] { ReadStoredText(comm, DEVICE_ITEM_INPUT_TYPE, offset); });
    if (FindRow(1) >= 0) {
        ReadNamed({1 + offset, 2 + offset}, [&] {
            const std::vector<int> inputScales = ReadNumbers(comm, DEVICE_ITEM_INPUT_SCALES, 2);
            StoreInputScale(inputScales, channel, 0);
            StoreInputScale(inputScales, channel, 1);
        });
    }
    ReadNamed(1000 + offset, [&] { ReadStoredText(comm, DEVICE_ITEM_OUTPUT_TYPE, 1000 + offset); });
    ReadNamed({1001 + offset, 1002 + offset}, [&] {
        const std::vector<int> outputScales = ReadNumbers(comm, DEVICE_ITEM_OUTPUT_SCALES, 2);
        StoreNumber(outputScales, 0, m_nOutputScale0[ch]);
        StoreNumber(outputScales, 1, m_nOutputScale100[ch]);
    });
}

void CParTypeV::ReadModelTexts(CCommInterface& comm)
{
    comm.SelectChannel(1);
    comm.SelectItem(DEVICE_ITEM_MODEL);
    // The first character of each reply is skipped; the texts are stored without any check.
    m_strSoftVersion = AfterCharacters(comm.Transact("D2\r"), 1);
    m_strModelText = AfterCharacters(comm.Transact("D0\r"), 1);
}

// ---- Progress ----

int CParTypeV::GetProgress() const
{
    // Percent of steps done, 0 when no total is set: 45 of 225 steps give 20.
    return m_nProgressTotal > 0 ? m_nProgressDone * 100 / m_nProgressTotal : 0;
}

void CParTypeV::ResetProgress()
{
    // Only the count of steps done is reset; the total stays as it was.
    m_nProgressDone = 0;
}
