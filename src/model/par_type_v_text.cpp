/*
 * Turns the values of a CParTypeV parameter set into display text. GetEditText and GetValueText
 * both go through FormatValue or FormatNumber. FormatValue checks ListOf first: a base with a
 * value list shows the list entry for the value. Any other base is formatted by its value form,
 * and UnitOf supplies an optional unit suffix. DeviceInfoText builds the live lines for input,
 * output and status from m_nStatus and the live value arrays. StatusText reduces overlapping
 * status bits and joins the localised texts in kStatusBits order.
 */
#include "model/par_type_v.h"

#include "model/status_bits.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fmt/format.h>

namespace {

// Each mask joins a high and low pair, so a single AND tests either direction.
constexpr int kOverRange = kStatusOverRangeHigh | kStatusOverRangeLow;
constexpr int kScalingError = kStatusScalingErrorHigh | kStatusScalingErrorLow;
constexpr int kBurnout = kStatusBurnoutUpscale | kStatusBurnoutDownscale;
constexpr int kGeneralBits = kStatusOutputFixed | kStatusWriteLock;
// StatusWordText shows only these bits for the channel status items, and only kGeneralBits for the
// general status item.
constexpr int kChannelErrorBits = kOverRange | kScalingError | kBurnout;

struct CStatusBit {
    int nBit;
    std::string_view strKey;
};

// The order of this table is the order of the texts that StatusText joins.
constexpr CStatusBit kStatusBits[] = {
    {kStatusOutputFixed, "IDS_STATUS_AO_FIXED"},
    {kStatusWriteLock, "IDS_STATUS_LOCK"},
    {kStatusOverRangeHigh, "IDS_STATUS_OVER_RANGE_U"},
    {kStatusOverRangeLow, "IDS_STATUS_OVER_RANGE_D"},
    {kStatusScalingErrorHigh, "IDS_STATUS_SCALING_ERROR_U"},
    {kStatusScalingErrorLow, "IDS_STATUS_SCALING_ERROR_D"},
    {kStatusBurnoutUpscale, "IDS_STATUS_BURNOUT_U"},
    {kStatusBurnoutDownscale, "IDS_STATUS_BURNOUT_D"},
};

// When no bits survive StatusText, the default key is used instead. For example, a status word
// with neither fixed output nor lock shows the text for "IDS_STATUS_GOOD".
std::string StatusOrDefault(int bits, std::string_view defaultKey)
{
    std::string text = CParTypeV::StatusText(bits);
    return text.empty() ? g_pResourceDatabase->GetParameterText("STATUS", defaultKey) : text;
}

// Two decimals, formatted through LiveNumberText, so an unknown value is handled there.
std::string PercentText(int value)
{
    return CParTypeV::LiveNumberText(value, 2) + "%";
}

std::string StatusWordText(int status, int bits, std::string_view defaultKey)
{
    // The unknown marker is tested on the whole word before masking, because masking would read
    // its bits as status flags.
    if (status == PAR_VALUE_UNKNOWN)
        return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    return StatusOrDefault(status & bits, defaultKey);
}

} // namespace

// A value outside 0 … nCount - 1 gives empty text instead of a lookup; a list of count 3 accepts
// 0, 1 and 2.
std::string CParTypeV::ListText(const CValueList& list, int value)
{
    if (value < 0 || value >= list.nCount)
        return {};
    return g_pResourceDatabase->GetParameterListText(list.strParameter, list.strList, value);
}

std::string CParTypeV::UnitEntryText(int entry)
{
    return g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", entry);
}

std::string CParTypeV::WithUnit(const std::string& text, const std::string& unit)
{
    return text + " (" + unit + ")";
}

// A base with a value list shows its value as a list entry; nullopt means the value is formatted
// by its form. Bases 23000 and 23001 use the same list with 8 and 9 entries.
std::optional<CValueList> CParTypeV::ListOf(int base)
{
    switch (base) {
    case 0: return CValueList{"ITYPE", "DC", 3};
    case 5: return CValueList{"SCALING", "decimal", 6};
    case 6: return CValueList{"SCALING", "unit", 68};
    case 1000: return CValueList{"OTYPE", "DC", 3};
    case 20000: return CValueList{"LINEARIZE", "enableflag", 2};
    case 23000: return CValueList{"DISPLAY", "item", 8};
    case 23001: return CValueList{"DISPLAY", "item", 9};
    case 23002: return CValueList{"CHANNEL", "item", 3};
    case 23003: return CValueList{"BRIGHTNESS", "level", 4};
    default: return std::nullopt;
    }
}

// A table cell is captioned as X or Y with a 1-based point number: TablePoint 0 reads as point 1.
std::string CParTypeV::GetItemCaption(int id) const
{
    const CItemRef item = Normalize(id);
    if (!IsTableCell(item.nBase))
        return TableCaption(id);
    const std::string_view key = IsTableY(item.nBase) ? "IDS_CAP_TABLE_Y" : "IDS_CAP_TABLE_X";
    return FormatPrintf(g_pResourceDatabase->GetParameterText("PARAMETER", key), TablePoint(item.nBase) + 1);
}

std::string CParTypeV::GetEditText(int id) const
{
    return FormatValue(id, GetValue(id), false);
}

// The Fixed case dereferences FixedDecimals, so every item of Fixed form must have decimals. The
// default scales by 10000 to two decimals, so 25000 gives "2.50".
std::string CParTypeV::FormatNumber(int id, int value) const
{
    switch (FormOf(id)) {
    case CValueForm::Integer: return std::to_string(value);
    case CValueForm::Fixed: return FormatFixedExact(value, *FixedDecimals(Normalize(id)));
    default: return fmt::format("{:.2f}", value / 10000.0);
    }
}

std::string CParTypeV::FormatValue(int id, int value, bool withUnit) const
{
    const CItemRef item = Normalize(id);
    std::string text;
    // A value list takes precedence over the value form.
    if (const auto list = ListOf(item.nBase)) {
        text = ListText(*list, value);
    } else {
        switch (FormOf(id)) {
        // None, UserUnit and DeviceInfo return early, so they never get a sign or a unit, even
        // when withUnit is set.
        case CValueForm::None: return {};
        case CValueForm::UserUnit: return m_strUserUnit[Index(item.nChannel)];
        case CValueForm::DeviceInfo: return GetValueText(id);
        default: text = FormatNumber(id, value); break;
        }
    }
    if (!withUnit)
        return text;
    // Bases 10000 and 10004 carry an explicit sign: "0.25" becomes "+0.25", "-0.25" stays as it
    // is, and empty text becomes "+".
    const bool isZero = item.nBase == 10000 || item.nBase == 10004;
    if (isZero && (text.empty() || text.front() != '-'))
        text.insert(text.begin(), '+');
    const auto unit = UnitOf(item);
    return unit ? WithUnit(text, *unit) : text;
}

// nullopt means no unit suffix. Table cells share unit entry 7 with bases 10000, 10001, 10004 and
// 10005.
std::optional<std::string> CParTypeV::UnitOf(const CItemRef& item) const
{
    if (IsTableCell(item.nBase))
        return UnitEntryText(7);
    switch (item.nBase) {
    case 1:
    case 2: return GetInputUnitText(item.nChannel);
    case 1001:
    case 1002: return GetOutputUnitText(item.nChannel);
    case 8: return UnitEntryText(10);
    case 10000:
    case 10001:
    case 10004:
    case 10005: return UnitEntryText(7);
    case 23004: return UnitEntryText(15);
    default: return std::nullopt;
    }
}

// Unlike FormatValue, this reads the stored value itself and never consults ListOf. Forms other
// than the four listed give empty text.
std::string CParTypeV::GetValueText(int id) const
{
    switch (FormOf(id)) {
    case CValueForm::Integer:
    case CValueForm::Fixed: return FormatNumber(id, GetValue(id));
    case CValueForm::UserUnit: return m_strUserUnit[Index(Normalize(id).nChannel)];
    case CValueForm::DeviceInfo: return DeviceInfoText(id);
    default: return {};
    }
}

std::string CParTypeV::DeviceInfoText(int id) const
{
    const int s1 = m_nStatus[0];
    const int s2 = m_nStatus[1];
    // The ids 60002, 60003 and 61002 describe the second channel; every other id reads channel 0.
    const int ch = (id == 60002 || id == 60003 || id == 61002) ? 1 : 0;
    const auto c = Index(ch);
    const bool off = IsChannelOff(ch);
    switch (id) {
    case 60000:
    case 60002:
        if (off)
            return {};
        // Input uses the channel's own decimals, while output uses a fixed 3.
        return LiveNumberText(m_nLiveInput[c], GetInputDecimals(ch)) + GetInputUnitText(ch) + ", "
            + PercentText(m_nLiveInputPercent[c]);
    case 60001:
    case 60003:
        if (off)
            return {};
        return LiveNumberText(m_nLiveOutput[c], 3) + GetOutputUnitText(ch) + ", " + PercentText(m_nLiveOutputPercent[c]);
    // The general status ignores the channel-off bits.
    case 61000: return StatusWordText(s1, kGeneralBits, "IDS_STATUS_GOOD");
    case 61001:
    case 61002:
        if (off)
            return {};
        return StatusWordText(ch == 0 ? s1 : s2, kChannelErrorBits, "IDS_STATUS_NONE");
    case 61003: return m_strModelText;
    case 61004: return m_strSoftVersion;
    default: return {};
    }
}

std::string CParTypeV::LiveNumberText(int value, int decimals)
{
    // The unknown marker becomes localised text before any number formatting.
    if (value == PAR_VALUE_UNKNOWN)
        return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    return FormatFixed(value, decimals);
}

bool CParTypeV::IsChannelOff(int channel) const
{
    // The off bits of both channels are read from the first status word.
    return (m_nStatus[0] & (channel == 0 ? kStatusChannel1Off : kStatusChannel2Off)) != 0;
}

bool CParTypeV::HasBurnout(int channel) const
{
    // Unlike the off bits, burnout is read from the channel's own status word.
    return (m_nStatus[Index(channel)] & kBurnout) != 0;
}

std::string CParTypeV::StatusText(int bits)
{
    // Burnout hides over-range and scaling errors, and over-range hides scaling errors. For
    // example, OverRangeLow|ScalingErrorHigh shows only the text for "IDS_STATUS_OVER_RANGE_D".
    if (bits & kBurnout)
        bits &= ~(kOverRange | kScalingError);
    else if (bits & kOverRange)
        bits &= ~kScalingError;
    // Fixed output hides the write lock.
    if (bits & kStatusOutputFixed)
        bits &= ~kStatusWriteLock;
    std::string text;
    // Bits that are not in kStatusBits, such as the channel-off bits, never produce text.
    for (const CStatusBit& status : kStatusBits) {
        if ((bits & status.nBit) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += g_pResourceDatabase->GetParameterText("STATUS", status.strKey);
    }
    return text;
}
