/*
 * Implements the generic two-channel set CParTypeV. Item ids map through Normalize to a channel
 * and a base, and IntSlot maps each base to the int field that holds it, so GetValue, SetValue and
 * the text parsers share one lookup. Numbers are fixed point with four implied decimals, and
 * FixedDecimals and FormOf decide how each item is parsed and shown. SetValue checks first, then
 * stores, then resets dependent values after a type change unless m_bDeviceBound is set. The
 * linearisation table dialog and INI loading are here too, with LoadInOrder fixing the order in
 * which items are applied.
 */
#include "model/par_type_v.h"

#include "model/device_info_ids.h"
#include "model/par_items.h"
#include "model/user_unit.h"
#include "platform/ini_file.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Each row gives minimum, maximum, minimum span, the two default scales, decimals and unit entry,
// with four implied decimals. The first row is the default and the fallback for an unknown type.
constexpr CInputTypeRange kInputTypesV[] = {
    {0, 500000, 20000, 40000, 200000, 2, 4},
    {-10000000, 10000000, 1000000, -10000000, 10000000, 1, 5},
    {-100000, 100000, 10000, -100000, 100000, 3, 6},
};

// Output types in the same layout, without decimals; row 0 is the default and the fallback.
constexpr COutputTypeRange kOutputTypes[] = {
    {0, 200000, 10000, 40000, 200000, 4},
    {-50000, 50000, 2500, -50000, 50000, 6},
    {-100000, 100000, 10000, -100000, 100000, 6},
};

constexpr int kFullSpan = 1000000;  // 100 %
// Table cells and loop-test values may run 5 % past either end of the full span.
constexpr int kCellMin = -50000;    // -5 %
constexpr int kCellMax = 1050000;   // 105 %
constexpr int kLoopTestMin = -50000;
constexpr int kLoopTestMax = 1050000;
constexpr int kUserScalingUnit = 67;
// Only this many leading characters of the file's model are compared by CheckModel.
constexpr std::size_t kModelCodeLength = 31;

// The limits arrive as texts already formatted for the item.
[[noreturn]] void ThrowOverRange(const std::string& caption, const std::string& low, const std::string& high)
{
    throw CPrivateException(
        FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_OVER_RANGE"), {caption, low, high}));
}

// Marks what SetValueText parses as typed by the user, until the scope ends however it ends.
class CTypedEntry {
public:
    // ApplyEdit uses this so that ParseStoredFixed can tell typed text from file or device text.
    // The destructor clears the flag even when SetValueText throws.
    explicit CTypedEntry(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CTypedEntry() { m_flag = false; }
    CTypedEntry(const CTypedEntry&) = delete;
    CTypedEntry& operator=(const CTypedEntry&) = delete;

private:
    bool& m_flag;
};

int PowerOfTen(int exponent)
{
    // A non-positive exponent gives 1. ParseFixedValue uses this to pad a number to four decimals,
    // multiplying by 100 at 2 decimals.
    int result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// A point the table dialog returns: fraction dropped, limited to the table's range.
int TableCellFromDialog(double value)
{
    // NaN cannot be clamped or cast meaningfully, so it maps to the lowest cell. Example:
    // 1060000.7 truncates to 1060000 and clamps to 1050000.
    if (std::isnan(value))
        return kCellMin;
    return static_cast<int>(std::clamp(std::trunc(value), double{kCellMin}, double{kCellMax}));
}

} // namespace

CParTypeV::CParTypeV() : CParTypeV(ItemTableV(), "Z9RXV", kInputTypesV) {}

CParTypeV::CParTypeV(const PAR_ITEM* pItems, std::string modelCode, std::span<const CInputTypeRange> inputTypes)
    : CParBase(pItems, std::move(modelCode)), m_inputTypes(inputTypes)
{
    for (std::size_t ch = 0; ch < 2; ++ch) {
        // Both channels start with the first input and output types' default scales, full spans
        // and a two-point table from -5 % to 105 %.
        m_nInputScale0[ch] = m_inputTypes.front().nDefault0;
        m_nInputScale100[ch] = m_inputTypes.front().nDefault100;
        m_nDisplayScale100[ch] = 10000;
        m_nDecimalPoint[ch] = 2;
        m_nScalingUnit[ch] = 63;
        m_nOutputScale0[ch] = kOutputTypes[0].nDefault0;
        m_nOutputScale100[ch] = kOutputTypes[0].nDefault100;
        m_nInputSpan[ch] = kFullSpan;
        m_nOutputSpan[ch] = kFullSpan;
        m_nTableSize[ch] = 2;
        m_nTableX[ch][0] = m_nTableY[ch][0] = kCellMin;
        m_nTableX[ch][1] = m_nTableY[ch][1] = kCellMax;
    }
    // Counts progress units up to the first group without rows. Table groups count
    // kTableGroupItems instead of their item-table rows.
    for (int group = 0;; ++group) {
        const int rows = CountGroupRows(group);
        if (rows == 0)
            break;
        m_nProgressTotal += (group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2) ? kTableGroupItems : rows;
    }
}

std::unique_ptr<CParBase> CParTypeV::Clone() const
{
    return std::make_unique<CParTypeV>(*this);
}

// ---- Items and storage ----

CParTypeV::CItemRef CParTypeV::Normalize(int id)
{
    // Channel 1 ids are channel 0 ids shifted by 50, 2 or 1000. Examples: 1051 gives {1, 1001},
    // 10003 gives {1, 10001}, 21002 gives {1, 20002}, and 10009 pairs with 10008.
    if ((id >= 50 && id <= 58) || (id >= 1050 && id <= 1052))
        return {1, id - 50};
    if (id == 10002 || id == 10003 || id == 10006 || id == 10007)
        return {1, id - 2};
    if (id == 10009)
        return {1, 10008};
    if (id >= 21000 && id < 21000 + kTableGroupItems - 1)
        return {1, id - 1000};
    return {0, id};
}

bool CParTypeV::IsTableCell(int base)
{
    // Cells alternate X and Y: 20002 is point 0 X, 20003 is point 0 Y, and 20005 is point 1 Y.
    return base >= 20002 && base < 20002 + 2 * kTablePoints;
}

int CParTypeV::TablePoint(int base)
{
    return (base - 20002) / 2;
}

bool CParTypeV::IsTableY(int base)
{
    return (base - 20002) % 2 == 1;
}

int* CParTypeV::IntSlot(int id)
{
    // Reuses the const lookup and drops const from its result, since the object itself is not
    // const here.
    return const_cast<int*>(std::as_const(*this).IntSlot(id));
}

const int* CParTypeV::IntSlot(int id) const
{
    const CItemRef item = Normalize(id);
    const std::size_t ch = Index(item.nChannel);
    if (IsTableCell(item.nBase))
        return &(IsTableY(item.nBase) ? m_nTableY : m_nTableX)[ch][Index(TablePoint(item.nBase))];
    switch (item.nBase) {
    case 0: return &m_nInputType[ch];
    case 1: return &m_nInputScale0[ch];
    case 2: return &m_nInputScale100[ch];
    case 3: return &m_nDisplayScale0[ch];
    case 4: return &m_nDisplayScale100[ch];
    case 5: return &m_nDecimalPoint[ch];
    case 6: return &m_nScalingUnit[ch];
    case 8: return &m_nFilterTime[ch];
    case 1000: return &m_nOutputType[ch];
    case 1001: return &m_nOutputScale0[ch];
    case 1002: return &m_nOutputScale100[ch];
    case 10000: return &m_nInputZero[ch];
    case 10001: return &m_nInputSpan[ch];
    case 10004: return &m_nOutputZero[ch];
    case 10005: return &m_nOutputSpan[ch];
    case 10008: return &m_nInputZeroAux[ch];
    case 20000: return &m_nLinearize[ch];
    case 20001: return &m_nTableSize[ch];
    case 23000: return &m_nDisplayUpper;
    case 23001: return &m_nDisplayLower;
    case 23002: return &m_nChannelEnable;
    case 23003: return &m_nBrightness;
    case 23004: return &m_nDisplayTimeout;
    // Bases without storage, such as base 7 for the user unit text, give nullptr, which GetValue
    // reads as 0 and SetValue ignores.
    default: return nullptr;
    }
}

std::optional<int> CParTypeV::FixedDecimals(const CItemRef& item) const
{
    // Input scales follow the channel's decimals, output scales and adjustments use three, and the
    // auxiliary zero and table cells use two.
    if (IsTableCell(item.nBase))
        return 2;
    switch (item.nBase) {
    case 1:
    case 2: return GetInputDecimals(item.nChannel);
    case 1001:
    case 1002:
    case 10000:
    case 10001:
    case 10004:
    case 10005: return 3;
    case 10008: return 2;
    default: return std::nullopt;
    }
}

CParTypeV::CValueForm CParTypeV::FormOf(int id) const
{
    const CItemRef item = Normalize(id);
    // The order matters: base 7 and the device-information ids are text even where a later test
    // would also match.
    if (item.nBase == 7)
        return CValueForm::UserUnit;
    if (id >= 60000 && id < PAR_FIRST_HEADING_ID)
        return CValueForm::DeviceInfo;
    if (FixedDecimals(item))
        return CValueForm::Fixed;
    return IntSlot(id) ? CValueForm::Integer : CValueForm::None;
}

const CInputTypeRange& CParTypeV::InputRange(int channel) const
{
    // Falls back to the first type so that callers always get a range, even for an out-of-range
    // type.
    return IsKnownInputType(channel) ? m_inputTypes[Index(m_nInputType[Index(channel)])] : m_inputTypes.front();
}

const COutputTypeRange& CParTypeV::OutputRange(int channel) const
{
    return IsKnownOutputType(channel) ? kOutputTypes[m_nOutputType[Index(channel)]] : kOutputTypes[0];
}

bool CParTypeV::IsKnownInputType(int channel) const
{
    const int type = m_nInputType[Index(channel)];
    return type >= 0 && Index(type) < m_inputTypes.size();
}

bool CParTypeV::IsKnownOutputType(int channel) const
{
    const int type = m_nOutputType[Index(channel)];
    return type >= 0 && Index(type) < std::size(kOutputTypes);
}

int CParTypeV::GetItemCount(int group) const
{
    if (group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2)
        return kTableGroupItems;
    return CountGroupRows(group);
}

int CParTypeV::GetItemId(int group, int index) const
{
    // Table rows from index 3 on are the cells. Index 3 gives 20002 in table 1 and 21002 in table
    // 2, which Normalize maps to channel 1's 20002; lower indices come from the item table.
    if ((group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2) && index >= 3 && index < kTableGroupItems)
        return (group == PAR_GROUP_TABLE1 ? 19999 : 20999) + index;
    return RowId(group, index);
}

int CParTypeV::GetEditKind(int id) const
{
    const CItemRef item = Normalize(id);
    const std::size_t ch = Index(item.nChannel);
    // The table size and cells are editable only while linearisation is on, and a cell also only
    // when its point lies below the table size.
    const bool linearized = m_nLinearize[ch] == 1;
    if (item.nBase == 7)
        return m_nScalingUnit[ch] == kUserScalingUnit ? PAR_KIND_TEXT : PAR_KIND_READ_ONLY;
    if (item.nBase == 20001)
        return linearized ? RowKind(id) : PAR_KIND_READ_ONLY;
    if (IsTableCell(item.nBase))
        return linearized && TablePoint(item.nBase) < m_nTableSize[ch] ? PAR_KIND_TEXT : PAR_KIND_READ_ONLY;
    if (id == kModelCodeId)
        return PAR_KIND_READ_ONLY;
    return RowKind(id);
}

// ---- Values ----

namespace {

std::optional<int> LiveEntry(int id, const std::array<int, 2>& inputs, const std::array<int, 2>& outputs)
{
    if (!IsLiveValueId(id))
        return std::nullopt;
    const auto channel = static_cast<std::size_t>(LiveValueChannel(id));
    return IsLiveInput(id) ? inputs[channel] : outputs[channel];
}

} // namespace

int CParTypeV::GetValue(int id) const
{
    // The measured numbers behind the rows of the live input and output values.
    if (const std::optional<int> live = LiveEntry(id, m_nLiveInput, m_nLiveOutput))
        return *live;
    // Ids without a slot read as 0.
    const int* pSlot = IntSlot(id);
    return pSlot ? *pSlot : 0;
}

int CParTypeV::GetLivePercent(int id) const
{
    // PAR_VALUE_UNKNOWN is returned for ids that are not live values.
    return LiveEntry(id, m_nLiveInputPercent, m_nLiveOutputPercent).value_or(PAR_VALUE_UNKNOWN);
}

void CParTypeV::ApplyEdit(int id, const CParEdit& edit)
{
    // Choices and texts are always checked; only text entry sets m_bTypedEntry.
    if (edit.Result == CParEdit::ResultChoice)
        SetValue(id, edit.ChoiceIndex, true);
    else if (edit.Result == CParEdit::ResultText) {
        const CTypedEntry typed(m_bTypedEntry);
        SetValueText(id, edit.Text, true);
    }
}

void CParTypeV::SetValue(int id, int value, bool check)
{
    int* pSlot = IntSlot(id);
    if (pSlot == nullptr)
        return;
    const CItemRef item = Normalize(id);
    // CheckValue throws before the store, so a refused value leaves the slot as it was.
    CheckValue(item, id, value, check);
    const int oldValue = *pSlot;
    *pSlot = value;
    // Values read from a device must never be replaced by defaults while they arrive.
    if (m_bDeviceBound || oldValue == value)
        return;
    // A changed input or output type resets that side's scales and adjustment to the new type's
    // defaults.
    if (item.nBase == 0)
        ApplyInputTypeChange(item.nChannel);
    else if (item.nBase == 1000)
        ApplyOutputTypeChange(item.nChannel);
}

void CParTypeV::CheckValue(const CItemRef& item, int id, int value, bool check) const
{
    const std::size_t ch = Index(item.nChannel);
    // Both ranges are taken from the types as stored before this value is written.
    const CScaleLimits inputLimits = LimitsOf(InputRange(item.nChannel));
    const CScaleLimits outputLimits = LimitsOf(OutputRange(item.nChannel));
    if (IsTableCell(item.nBase)) {
        if (check)
            CheckRange(id, value, kCellMin, kCellMax);
        return;
    }
    if (item.nBase == 2) {
        // Made even without check: a scale 100 % below its scale 0 % is never stored.
        CheckScale(id, value, false, m_nInputScale0[ch], inputLimits);
        return;
    }
    if (!check)
        return;
    // List items only have their index checked; none of the rules below apply to them.
    if (const auto list = ListOf(item.nBase)) {
        CheckListEntry(id, value, list->nCount);
        return;
    }
    int zeroMin = 0, zeroMax = 0, spanMin = 0, spanMax = 0;
    switch (item.nBase) {
    case 1: CheckScale(id, value, true, m_nInputScale100[ch], inputLimits); break;
    case 1001: CheckScale(id, value, true, m_nOutputScale100[ch], outputLimits); break;
    case 1002: CheckScale(id, value, false, m_nOutputScale0[ch], outputLimits); break;
    case 3:
    case 4: CheckRange(id, value, -99999, 999999); break;
    case 8:
        // 0 turns the filter off; any other value must lie from 1 to 30.
        if (value != 0 && (value < 1 || value > 30))
            ThrowMessage("IDS_MSG_OVER_RANGE_FILTER");
        break;
    case 10000:
        GetAdjustLimits(item.nChannel, zeroMin, zeroMax, spanMin, spanMax);
        CheckRange(id, value, zeroMin, zeroMax);
        break;
    case 10001:
        GetAdjustLimits(item.nChannel, zeroMin, zeroMax, spanMin, spanMax);
        CheckRange(id, value, spanMin, spanMax);
        break;
    case 10004: CheckRange(id, value, -50000, 50000); break;
    case 10005: CheckRange(id, value, 950000, 1050000); break;
    case 10008: CheckRange(id, value, -100000000, 100000000); break;
    case 20001: CheckRange(id, value, 2, kTablePoints); break;
    case 23004: CheckRange(id, value, 0, 60); break;
    default: break;
    }
}

void CParTypeV::CheckRange(int id, int value, long long min, long long max) const
{
    // The limits are long long because callers pass otherScale ± nMinSpan, which can leave the int
    // range. They are saturated back only to format the message.
    if (value < min || value > max)
        ThrowOverRange(GetItemCaption(id), FormatValue(id, Saturate(min), false), FormatValue(id, Saturate(max), false));
}

void CParTypeV::CheckListEntry(int id, int value, int count) const
{
    if (value >= 0 && value < count)
        return;
    // The message shows the refused value and the first and last entries with their texts.
    const int last = count - 1;
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_OVER_RANGE_LIST"),
                                          {GetItemCaption(id), std::to_string(value), FormatValue(id, 0, false),
                                           std::to_string(last), FormatValue(id, last, false)}));
}

void CParTypeV::CheckScale(int id, int value, bool isScale0, int otherScale, const CScaleLimits& limits) const
{
    // Example: with scale 100 % at 200000 and a minimum span of 20000, scale 0 % may lie from
    // limits.nLow up to 180000.
    if (isScale0)
        CheckRange(id, value, limits.nLow, std::int64_t{otherScale} - limits.nMinSpan);
    else
        CheckRange(id, value, std::int64_t{otherScale} + limits.nMinSpan, limits.nHigh);
}

void CParTypeV::CheckLoopTestRange(int value, int channel, int min, int max) const
{
    if (value < min || value > max)
        ThrowOverRange(GetItemCaption(channel == 0 ? 60001 : 60003), FormatFixed(min, 2), FormatFixed(max, 2));
}

int CParTypeV::Saturate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void CParTypeV::ApplyInputTypeChange(int channel)
{
    const std::size_t ch = Index(channel);
    const CInputTypeRange& range = InputRange(channel);
    m_nInputScale0[ch] = range.nDefault0;
    m_nInputScale100[ch] = range.nDefault100;
    m_nInputZero[ch] = 0;
    m_nInputZeroAux[ch] = 0;
    // The adjustment returns to neutral: no zero offset and a span of 100 %.
    m_nInputSpan[ch] = kFullSpan;
}

void CParTypeV::ApplyOutputTypeChange(int channel)
{
    const std::size_t ch = Index(channel);
    const COutputTypeRange& range = OutputRange(channel);
    m_nOutputScale0[ch] = range.nDefault0;
    m_nOutputScale100[ch] = range.nDefault100;
    m_nOutputZero[ch] = 0;
    m_nOutputSpan[ch] = kFullSpan;
}

void CParTypeV::SetValueText(int id, const std::string& text, bool check)
{
    const CItemRef item = Normalize(id);
    switch (FormOf(id)) {
    case CValueForm::Integer: SetValue(id, ParseInteger(text, check), check); break;
    case CValueForm::Fixed: SetValue(id, ParseStoredFixed(id, text, *FixedDecimals(item), check), check); break;
    case CValueForm::UserUnit:
        // The user unit text is validated only when check is set; unchecked loads keep it as
        // given.
        m_strUserUnit[Index(item.nChannel)] = check ? CheckedUserUnit(text) : text;
        break;
    case CValueForm::DeviceInfo:
        // Of the device-information ids, only the model code keeps its text; the others are
        // ignored.
        if (id == kModelCodeId)
            m_strModelText = text;
        break;
    case CValueForm::None: break;
    }
}

int CParTypeV::ParseFixedValue(const std::string& text, int decimals, bool check)
{
    const std::int64_t parsed = ParseFixed(text, check, decimals);
    // The parsed number is multiplied by 10 to the power of (4 - decimals), so every item ends up
    // with four implied decimals, and a result beyond the int range saturates.
    return Saturate(parsed * PowerOfTen(4 - decimals));
}

std::string CParTypeV::NameOf(int id) const
{
    std::string caption = GetItemCaption(id);
    return caption.empty() ? ItemKey(id) : caption;
}

int CParTypeV::ParseStoredFixed(int id, const std::string& text, int decimals, bool check) const
{
    const int usual = ParseFixedValue(text, decimals, check);
    // Typed text, and text with no more digits than the item shows, uses the item's decimals. File
    // and device text may keep up to kLineDecimals, so extra precision survives a save and reload.
    if (m_bTypedEntry || !HasDigitsBeyond(text, decimals))
        return usual;
    if (check && HasDigitsBeyond(text, kLineDecimals))
        throw CPrivateException(
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_TOO_MANY_DECIMALS"), {NameOf(id), text}));
    bool ok = false;
    const int exact = ParseFixed(text, false, kLineDecimals, &ok);
    // A number too large for four decimals is saturated in the usual one, which the range check refuses.
    return ok ? exact : usual;
}

// ---- Maintenance answers ----

std::string CParTypeV::GetUnitText(int) const
{
    return UnitEntryText(7);
}

std::string CParTypeV::GetInputUnitText(int channel) const
{
    return IsKnownInputType(channel) ? UnitEntryText(InputRange(channel).nUnitEntry) : std::string();
}

std::string CParTypeV::GetOutputUnitText(int channel) const
{
    return IsKnownOutputType(channel) ? UnitEntryText(OutputRange(channel).nUnitEntry) : std::string();
}

int CParTypeV::GetInputDecimals(int channel) const
{
    return IsKnownInputType(channel) ? InputRange(channel).nDecimals : 2;
}

void CParTypeV::GetAdjustLimits(int, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const
{
    // Zero may shift by ±5 %, and span may run from 95 % to 105 %, both in kFullSpan units.
    zeroMin = -50000;
    zeroMax = 50000;
    spanMin = 950000;
    spanMax = 1050000;
}

void CParTypeV::CheckLoopTestValue(int value, int channel) const
{
    CheckLoopTestRange(value, channel, kLoopTestMin, kLoopTestMax);
}

bool CParTypeV::GetInputCalibLimits(int channel, int& low, int& high, int& minSpan) const
{
    const CInputTypeRange& range = InputRange(channel);
    low = range.nMin;
    high = range.nMax;
    minSpan = range.nMinSpan;
    return true;
}

bool CParTypeV::GetOutputCalibLimits(int channel, int& low, int& high, int& minSpan) const
{
    const COutputTypeRange& range = OutputRange(channel);
    low = range.nMin;
    high = range.nMax;
    minSpan = range.nMinSpan;
    return true;
}

// ---- Group commands ----

std::string CParTypeV::GetGroupCommandText(int group, int index) const
{
    if ((group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2) && index == 0)
        return g_pResourceDatabase->GetText("IDS_UTILITY_TABLE_FILE");
    return {};
}

bool CParTypeV::IsGroupCommandEnabled(int group, int index) const
{
    // group - PAR_GROUP_TABLE1 gives the channel, 0 or 1.
    return (group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2) && index == 0
        && m_nLinearize[Index(group - PAR_GROUP_TABLE1)] == 1;
}

void CParTypeV::RunGroupCommand(void* pParent, int group, int index)
{
    if ((group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2) && index == 0)
        EditTable(pParent, group - PAR_GROUP_TABLE1);
}

void CParTypeV::EditTable(void* pParent, int channel)
{
    // Without a dialog hook the command does nothing.
    ITableDialogHook* pHook = TableDialogHook();
    if (pHook == nullptr)
        return;
    const std::size_t ch = Index(channel);
    // The stored size is clamped before the vectors are built, so the copies stay within the
    // arrays.
    const auto count = static_cast<std::ptrdiff_t>(std::clamp(m_nTableSize[ch], 0, kTablePoints));
    std::vector<double> x(m_nTableX[ch].begin(), m_nTableX[ch].begin() + count);
    std::vector<double> y(m_nTableY[ch].begin(), m_nTableY[ch].begin() + count);
    if (!pHook->EditTable(pParent, x, y))
        return;
    // The dialog may add or drop points. The shorter vector and kTablePoints bound the new size,
    // and cells past it are set to zero.
    const std::size_t points = std::min({x.size(), y.size(), std::size_t{kTablePoints}});
    m_nTableSize[ch] = static_cast<int>(points);
    for (std::size_t k = 0; k < kTablePoints; ++k) {
        m_nTableX[ch][k] = k < points ? TableCellFromDialog(x[k]) : 0;
        m_nTableY[ch][k] = k < points ? TableCellFromDialog(y[k]) : 0;
    }
}

// ---- Configuration file ----

void CParTypeV::SaveToIni(CIniFile& ini) const
{
    // The rows are saved first, then the auxiliary zero terms and the model code.
    CParBase::SaveToIni(ini);
    // The auxiliary zero term has no row; kept only when set, so files of a plain set stay as they were.
    for (const int id : AuxiliaryZeroIds())
        if (GetValue(id) != 0)
            SaveItem(ini, id);
    ini.SetString("HEAD", "MODEL", m_strModelCode);
}

std::vector<int> CParTypeV::AuxiliaryZeroIds() const
{
    // Only sets whose item table has an input zero row carry the auxiliary zero ids.
    if (FindRow(10000) < 0)
        return {};
    return {10008, 10009};
}

void CParTypeV::LoadFromIni(const CIniFile& ini)
{
    CheckModel(ini);
    LoadInOrder(ini, {0, 50});
}

void CParTypeV::CheckModel(const CIniFile& ini) const
{
    // A mismatch throws before any item is loaded, so the set stays unchanged.
    if (ini.GetString("HEAD", "MODEL", "").substr(0, kModelCodeLength) != m_strModelCode)
        ThrowMessage("IDS_MSG_LOAD_PAR_DIF_MODEL");
}

void CParTypeV::LoadInOrder(const CIniFile& ini, std::initializer_list<int> leadingIds)
{
    // The leading ids are applied first so that later items are checked against their values.
    for (const int id : leadingIds)
        LoadItem(ini, id);
    ForEachSavedItem([&](int id) {
        // Before each scale 0 %, that channel's scale 100 % is raised to the type's highest value,
        // so the check against it allows any value up to the top. The file's own scale 100 %
        // replaces it when that item is loaded.
        if (id == 1 || id == 51)
            m_nInputScale100[Index(id == 51)] = HighestInputScale(id == 51);
        LoadItem(ini, id);
    });
    for (const int id : AuxiliaryZeroIds()) {
        const std::optional<std::string> text = ini.Find("SETTING", ItemKey(id));
        // A file without the key sets 0 instead of keeping the current value.
        SetValueText(id, text.value_or("0"), true);
    }
}

int CParTypeV::HighestInputScale(int channel) const
{
    // The base version uses the type's maximum; the temperature set overrides it with its table in
    // the channel's unit.
    return InputRange(channel).nMax;
}
