/*
 * Holds the rotation-angle parameter set on top of CParTypeV. AngleItem turns an id into a channel
 * and an even base id, and recognizes only the five angle bases. AngleSlot maps that base to the
 * per-channel member array. Every override tries this angle path first and falls back to CParTypeV
 * when AngleItem returns nothing. On the device, both positions travel together under one item,
 * while the rotating direction and each overrange output have items of their own. Loop tests are
 * limited by the channel's own overrange outputs.
 */
#include "model/par_type_s.h"

#include "device/comm_interface.h"
#include "model/par_items.h"
#include "text/number_text.h"

#include <utility>

namespace {

// Unit-table entry for degrees, used for the positions and both unit texts.
constexpr int kDegreeUnitEntry = 14;
constexpr int kFullCircle = 3599900;  // 359.99 degrees

// The angle range stands in for the input type tables: positions 0 … 359.99 degrees, at least
// 60 degrees apart; range calibration captures within it.
constexpr CInputTypeRange kAngleInput[] = {{0, kFullCircle, 600000, 0, 2700000, 2, kDegreeUnitEntry}};

// Has two entries, so the rotating direction accepts only 0 and 1.
constexpr CValueList kRotatingList{"SYNCHRO", "ROTATING", 2};

constexpr int kPosition0 = 150;
constexpr int kPosition100 = 152;
constexpr int kRotatingDirection = 158;
constexpr int kOverrange0 = 160;
constexpr int kOverrange100 = 162;

// Device item numbers. The positions item carries both angles of a channel in one message.
constexpr int kPositionsItem = 6;
constexpr int kRotatingItem = 8;
constexpr int kOverrange0Item = 28;
constexpr int kOverrange100Item = 29;

bool IsPosition(int base)
{
    return base == kPosition0 || base == kPosition100;
}

} // namespace

CParTypeS::CParTypeS() : CParTypeV(ItemTableS(), "Z9RXS", kAngleInput) {}

std::unique_ptr<CParBase> CParTypeS::Clone() const
{
    return std::make_unique<CParTypeS>(*this);
}

// ---- Items and storage ----

std::optional<CParTypeV::CItemRef> CParTypeS::AngleItem(int id)
{
    // Odd ids select the second channel. For example, id 153 gives channel 1 and base 152, and id
    // 160 gives channel 0 and base 160.
    const CItemRef item{id % 2, id - id % 2};
    // Bases 154 and 156 fall in the id span but are not angle items, so they go to CParTypeV.
    switch (item.nBase) {
    case kPosition0:
    case kPosition100:
    case kRotatingDirection:
    case kOverrange0:
    case kOverrange100: return item;
    default: return std::nullopt;
    }
}

int* CParTypeS::AngleSlot(int id)
{
    // The non-const overload reuses the const lookup, and the cast removes only the const that
    // std::as_const added.
    return const_cast<int*>(std::as_const(*this).AngleSlot(id));
}

const int* CParTypeS::AngleSlot(int id) const
{
    const auto item = AngleItem(id);
    if (!item)
        return nullptr;
    const std::size_t ch = Index(item->nChannel);
    switch (item->nBase) {
    case kPosition0: return &m_nPosition0[ch];
    case kPosition100: return &m_nPosition100[ch];
    case kRotatingDirection: return &m_nRotatingDirection[ch];
    case kOverrange0: return &m_nOverrangeOutput0[ch];
    // Only kOverrange100 can reach this default, because AngleItem has already filtered the id to
    // the five bases.
    default: return &m_nOverrangeOutput100[ch];
    }
}

int CParTypeS::GetValue(int id) const
{
    const int* pSlot = AngleSlot(id);
    return pSlot ? *pSlot : CParTypeV::GetValue(id);
}

void CParTypeS::SetValue(int id, int value, bool check)
{
    int* pSlot = AngleSlot(id);
    if (pSlot == nullptr) {
        CParTypeV::SetValue(id, value, check);
        return;
    }
    // The two positions are not checked against each other: a range may run through 0 degrees.
    if (check)
        CheckAngleValue(id, AngleItem(id)->nBase, value);
    *pSlot = value;
}

void CParTypeS::CheckAngleValue(int id, int base, int value) const
{
    switch (base) {
    case kPosition0: CheckRange(id, value, 0, kFullCircle); break;
    // The lower bound is the minimum span, not position 0. For example, 500000 fails here even
    // when position 0 is 0, because it is below 600000.
    case kPosition100: CheckRange(id, value, kAngleInput[0].nMinSpan, kFullCircle); break;
    // These use the percent scale of CParTypeM's input range: -50000 … 0 is -5 … 0 %, and 1000000
    // … 1050000 is 100 … 105 %.
    case kOverrange0: CheckRange(id, value, -50000, 0); break;
    case kOverrange100: CheckRange(id, value, 1000000, 1050000); break;
    case kRotatingDirection: CheckListEntry(id, value, kRotatingList.nCount); break;
    default: break;
    }
}

void CParTypeS::SetValueText(int id, const std::string& text, bool check)
{
    const auto item = AngleItem(id);
    if (!item)
        CParTypeV::SetValueText(id, text, check);
    else if (item->nBase == kRotatingDirection)
        SetValue(id, ParseInteger(text, check), check);
    else
        SetValue(id, ParseStoredFixed(id, text, 2, check), check);
}

// ---- Texts ----

std::string CParTypeS::FormatNumber(int id, int value) const
{
    const auto item = AngleItem(id);
    if (!item)
        return CParTypeV::FormatNumber(id, value);
    return item->nBase == kRotatingDirection ? std::to_string(value) : FormatFixedExact(value, 2);
}

std::string CParTypeS::FormatValue(int id, int value, bool withUnit) const
{
    const auto item = AngleItem(id);
    if (!item)
        return CParTypeV::FormatValue(id, value, withUnit);
    if (item->nBase == kRotatingDirection)
        return ListText(kRotatingList, value);
    const std::string text = FormatNumber(id, value);
    // Only the two positions carry the degree unit. The overrange outputs are shown as bare
    // numbers even when withUnit is set.
    return withUnit && IsPosition(item->nBase) ? WithUnit(text, GetInputUnitText(0)) : text;
}

// The live inputs 60000 / 60002 come from CParTypeV: two decimals and the degree sign.
std::string CParTypeS::GetValueText(int id) const
{
    const int* pSlot = AngleSlot(id);
    return pSlot ? FormatNumber(id, *pSlot) : CParTypeV::GetValueText(id);
}

std::string CParTypeS::GetUnitText(int) const
{
    return UnitEntryText(kDegreeUnitEntry);
}

std::string CParTypeS::GetInputUnitText(int) const
{
    return UnitEntryText(kDegreeUnitEntry);
}

// ---- Maintenance answers ----

void CParTypeS::GetAdjustLimits(int, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const
{
    // The same fixed limits apply to zero and span on both channels, and the channel argument is
    // unused.
    zeroMin = spanMin = -50000;
    zeroMax = spanMax = 50000;
}

void CParTypeS::CheckLoopTestValue(int value, int channel) const
{
    // Any nonzero channel is treated as the second one. For channel 1, this reads ids 161 and 163
    // as the loop test limits.
    const int ch = channel == 0 ? 0 : 1;
    CheckLoopTestRange(value, ch, GetValue(kOverrange0 + ch), GetValue(kOverrange100 + ch));
}

// ---- Device ----

void CParTypeS::WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard)
{
    const auto item = AngleItem(id);
    if (!item) {
        CParTypeV::WriteItemToDevice(comm, id, modeGuard);
        return;
    }
    const std::size_t ch = Index(item->nChannel);
    // The channel is selected before any angle write, using the same plus-one numbering as the
    // other models.
    comm.SelectChannel(item->nChannel + 1);
    switch (item->nBase) {
    case kRotatingDirection: WriteStoredText(comm, kRotatingItem, id); break;
    case kOverrange0: WriteNumbers(comm, kOverrange0Item, {m_nOverrangeOutput0[ch]}); break;
    case kOverrange100: WriteNumbers(comm, kOverrange100Item, {m_nOverrangeOutput100[ch]}); break;
    // Reached for either position. Both current positions are always sent as a pair, so writing
    // one position also resends the other.
    default: WriteNumbers(comm, kPositionsItem, {m_nPosition0[ch], m_nPosition100[ch]}); break;
    }
}

void CParTypeS::ReadItemFromDevice(CCommInterface& comm, int id)
{
    const auto item = AngleItem(id);
    if (!item) {
        CParTypeV::ReadItemFromDevice(comm, id);
        return;
    }
    // This dereference cannot be null, because AngleItem already accepted the id and AngleSlot
    // covers every accepted base.
    int& value = *AngleSlot(id);
    switch (item->nBase) {
    case kRotatingDirection: ReadStoredText(comm, kRotatingItem, id); break;
    case kOverrange0: StoreNumber(ReadNumbers(comm, kOverrange0Item, 1), 0, value); break;
    case kOverrange100: StoreNumber(ReadNumbers(comm, kOverrange100Item, 1), 0, value); break;
    // The positions item returns two numbers. Element 0 goes to position 0 and element 1 to
    // position 100, and only the requested slot is updated.
    default: StoreNumber(ReadNumbers(comm, kPositionsItem, 2), item->nBase == kPosition0 ? 0 : 1, value); break;
    }
}

// ---- Configuration file ----

void CParTypeS::LoadFromIni(const CIniFile& ini)
{
    CheckModel(ini);
    // The model check runs before any value is loaded. Only the channel-1 output type id is passed
    // to LoadInOrder, whereas CParTypeM passes both 1000 and 1050.
    LoadInOrder(ini, {1000});
}
