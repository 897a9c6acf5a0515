/*
 * Holds the RTD-input parameter set on top of CParTypeTemperature. It adds, per channel, the lead
 * wire resistance (base id 104), the wiring choice (base id 106) and the live RTD resistance
 * reading (60004). Each override normalizes the id, handles these bases, and passes every other id
 * to the base class. Device writes select channel nChannel + 1 before sending the value under the
 * device's own item number. The wire resistance is editable only while wiring choice 0 is set, and
 * ResetSensorValue zeroes it.
 */
#include "model/par_type_r.h"

#include "device/comm_interface.h"
#include "model/par_items.h"
#include "text/number_text.h"

namespace {

// Sensor types 0 … 7.
constexpr CInputTypeRange kRtdSensors[] = {
    SensorCelsius(-200, 500, 0, 100), SensorCelsius(-200, 650, 0, 100), SensorCelsius(-200, 850, 0, 100),
    SensorCelsius(-200, 649, 0, 100), SensorCelsius(-50, 200, 0, 100),  SensorCelsius(-200, 850, 0, 100),
    SensorCelsius(-50, 200, 0, 100),  SensorCelsius(-50, 250, 0, 100),
};

// Index into kRtdSensors that is passed to the base class as the default sensor.
constexpr int kDefaultSensor = 2;
// The last entry of kRtdSensors; choosing it lowers the wire resistance limit.
constexpr int kCopperSensor = 7;
constexpr int kWireResistanceMax = 500000;        // 50 ohm
constexpr int kCopperWireResistanceMax = 200000;  // 20 ohm with the 10-ohm copper sensor
constexpr int kOhmUnitEntry = 8;
// Has two entries, so only wiring values 0 and 1 pass CheckListEntry.
constexpr CValueList kWiringList{"TEMPSENSOR", "WIRES", 2};

// Item numbers on the device side, separate from the table ids 104, 106 and 60004.
constexpr int kWiringItem = 75;
constexpr int kWireResistanceItem = 76;
constexpr int kRtdResistanceItem = 87;

} // namespace

CParTypeR::CParTypeR()
    : CParTypeTemperature(ItemTableR(), "Z9RXR", kRtdSensors, {"ITYPE", "RTD", 8}, kDefaultSensor, {9, 10})
{
}

std::unique_ptr<CParBase> CParTypeR::Clone() const
{
    return std::make_unique<CParTypeR>(*this);
}

int CParTypeR::GetValue(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 104: return m_nWireResistance[Index(item.nChannel)];
    case 106: return m_nWires[Index(item.nChannel)];
    default: return CParTypeTemperature::GetValue(id);
    }
}

void CParTypeR::SetValue(int id, int value, bool check)
{
    const CItemRef item = NormalizeTemperature(id);
    const std::size_t ch = Index(item.nChannel);
    switch (item.nBase) {
    case 104:
        // The limit depends on the sensor stored for the channel at the time of the call. For
        // example, with sensor 7 a value of 300000 fails, while with any other sensor it passes.
        // When checking, set the sensor before the wire resistance.
        if (check)
            CheckRange(id, value, 0, m_nInputType[ch] == kCopperSensor ? kCopperWireResistanceMax : kWireResistanceMax);
        m_nWireResistance[ch] = value;
        break;
    case 106:
        if (check)
            CheckListEntry(id, value, kWiringList.nCount);
        m_nWires[ch] = value;
        break;
    default: CParTypeTemperature::SetValue(id, value, check); break;
    }
}

void CParTypeR::SetValueText(int id, const std::string& text, bool check)
{
    switch (NormalizeTemperature(id).nBase) {
    // Text is parsed with 3 decimals and routed through SetValue, so typed text gets the same
    // range check as a number.
    case 104: SetValue(id, ParseStoredFixed(id, text, 3, check), check); break;
    case 106: SetValue(id, ParseInteger(text, check), check); break;
    default: CParTypeTemperature::SetValueText(id, text, check); break;
    }
}

std::string CParTypeR::FormatNumber(int id, int value) const
{
    switch (NormalizeTemperature(id).nBase) {
    case 104: return FormatFixedExact(value, 3);
    case 106: return std::to_string(value);
    // The live resistance is shown with 2 decimals, unlike the 3 used for the set wire resistance.
    case 60004: return LiveNumberText(value, 2);
    default: return CParTypeTemperature::FormatNumber(id, value);
    }
}

std::string CParTypeR::FormatValue(int id, int value, bool withUnit) const
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 106: return ListText(kWiringList, value);
    case 104: {
        const std::string text = FormatNumber(id, value);
        return withUnit ? WithUnit(text, UnitEntryText(kOhmUnitEntry)) : text;
    }
    case 60004: {
        // The value argument is ignored here: the text comes from the reading last stored by
        // ReadMeasurements.
        const std::string text = GetValueText(id);
        return withUnit ? MeasurementWithUnit(item.nChannel, text, UnitEntryText(kOhmUnitEntry)) : text;
    }
    default: return CParTypeTemperature::FormatValue(id, value, withUnit);
    }
}

std::string CParTypeR::GetValueText(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    if (item.nBase == 60004)
        return MeasurementText(item.nChannel, FormatNumber(id, m_nRtdResistance[Index(item.nChannel)]));
    return CParTypeTemperature::GetValueText(id);
}

int CParTypeR::GetEditKind(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    // The lead wire resistance is compensated only with wiring choice 0.
    if (item.nBase == 104 && m_nWires[Index(item.nChannel)] != 0)
        return PAR_KIND_READ_ONLY;
    return CParTypeTemperature::GetEditKind(id);
}

void CParTypeR::ResetSensorValue(int channel)
{
    // Only the wire resistance is reset; the wiring choice keeps its value.
    m_nWireResistance[Index(channel)] = 0;
}

// ---- Device ----

void CParTypeR::WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 104:
        // The device channel number is the item's channel plus one, and it must be selected before
        // the item is written.
        comm.SelectChannel(item.nChannel + 1);
        // Sends the current stored value as a single number.
        WriteNumbers(comm, kWireResistanceItem, {GetValue(id)});
        break;
    case 106:
        comm.SelectChannel(item.nChannel + 1);
        WriteStoredText(comm, kWiringItem, id);
        break;
    default: CParTypeTemperature::WriteItemToDevice(comm, id, modeGuard); break;
    }
}

void CParTypeR::ReadItemFromDevice(CCommInterface& comm, int id)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 104:
        // The reply holds one number, and element 0 goes into this channel's slot.
        StoreNumber(ReadNumbers(comm, kWireResistanceItem, 1), 0, m_nWireResistance[Index(item.nChannel)]);
        break;
    case 106: ReadStoredText(comm, kWiringItem, id); break;
    default: CParTypeTemperature::ReadItemFromDevice(comm, id); break;
    }
}

void CParTypeR::ReadMeasurements(CCommInterface& comm, int channel)
{
    // Called per channel. It overwrites the stored live resistance that GetValueText formats.
    m_nRtdResistance[Index(channel)] = ReadLiveNumber(comm, kRtdResistanceItem);
}
