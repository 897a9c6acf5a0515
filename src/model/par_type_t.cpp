/*
 * Holds the thermocouple parameter set on top of CParTypeTemperature. It adds, per channel, the
 * cold junction choice (base id 108), a fixed cold junction temperature (base id 110) and two live
 * readings: the CJM temperature (60006) and the TC voltage (60008). Overrides normalize the id,
 * handle these bases and pass all others to the base class. The fixed temperature is kept in the
 * channel's temperature unit, so its range check and its reset convert from Celsius with
 * FromCelsius. ReadMeasurements fills both live readings, and the text methods format them with 2
 * and 3 decimals.
 */
#include "model/par_type_t.h"

#include "device/comm_interface.h"
#include "model/par_items.h"
#include "text/number_text.h"

#include <fmt/format.h>

namespace {

// Thermocouple types 0 … 12.
constexpr CInputTypeRange kThermocouples[] = {
    SensorCelsius(0, 1760, 0, 1600),    SensorCelsius(-270, 1370, 0, 1000), SensorCelsius(-270, 1000, 0, 500),
    SensorCelsius(-210, 1200, 0, 500),  SensorCelsius(-270, 400, 0, 300),   SensorCelsius(0, 1820, 500, 1600),
    SensorCelsius(-50, 1760, 500, 1600), SensorCelsius(-50, 1760, 0, 1600), SensorCelsius(0, 2315, 0, 2000),
    SensorCelsius(-270, 1300, 0, 1000), SensorCelsius(-200, 600, 0, 300),   SensorCelsius(-200, 900, 0, 500),
    SensorCelsius(0, 1395, 0, 1200),
};

// Index into kThermocouples that is passed to the base class as the default sensor.
constexpr int kDefaultSensor = 1;
// The bounds are kept in Celsius and converted to the channel's unit at check time.
constexpr int kColdJunctionMinCelsius = -500000;  // -50 °C
constexpr int kColdJunctionMaxCelsius = 1000000;  // 100 °C
constexpr int kMillivoltUnitEntry = 5;
// Has two entries, so the cold junction choice accepts 0 and 1.
constexpr CValueList kColdJunctionList{"TEMPSENSOR", "CJC", 2};

// Device item numbers, separate from the table ids 108, 110, 60006 and 60008.
constexpr int kColdJunctionItem = 77;
constexpr int kColdJunctionTempItem = 78;
constexpr int kTcVoltageItem = 25;
constexpr int kCjmTemperatureItem = 26;

} // namespace

CParTypeT::CParTypeT()
    : CParTypeTemperature(ItemTableT(), "Z9RXT", kThermocouples, {"ITYPE", "TC", 13}, kDefaultSensor, {11, 12})
{
}

std::unique_ptr<CParBase> CParTypeT::Clone() const
{
    return std::make_unique<CParTypeT>(*this);
}

int CParTypeT::GetValue(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 108: return m_nColdJunction[Index(item.nChannel)];
    case 110: return m_nColdJunctionTemp[Index(item.nChannel)];
    default: return CParTypeTemperature::GetValue(id);
    }
}

void CParTypeT::SetValue(int id, int value, bool check)
{
    const CItemRef item = NormalizeTemperature(id);
    const std::size_t ch = Index(item.nChannel);
    switch (item.nBase) {
    case 108:
        if (check)
            CheckListEntry(id, value, kColdJunctionList.nCount);
        m_nColdJunction[ch] = value;
        break;
    case 110:
        if (check) {
            const int unit = m_nTemperatureUnit[ch];
            // Both bounds are converted with the unit stored now, so the check compares the value
            // in the same unit it is stored in. If the unit is changed later, the stored
            // temperature is not converted here.
            CheckRange(id, value, FromCelsius(kColdJunctionMinCelsius, unit), FromCelsius(kColdJunctionMaxCelsius, unit));
        }
        m_nColdJunctionTemp[ch] = value;
        break;
    default: CParTypeTemperature::SetValue(id, value, check); break;
    }
}

void CParTypeT::SetValueText(int id, const std::string& text, bool check)
{
    switch (NormalizeTemperature(id).nBase) {
    case 108: SetValue(id, ParseInteger(text, check), check); break;
    // Parsed with 2 decimals, matching FormatFixedExact in FormatNumber, and then range-checked
    // through SetValue.
    case 110: SetValue(id, ParseStoredFixed(id, text, 2, check), check); break;
    default: CParTypeTemperature::SetValueText(id, text, check); break;
    }
}

std::string CParTypeT::FormatNumber(int id, int value) const
{
    switch (NormalizeTemperature(id).nBase) {
    case 108: return std::to_string(value);
    case 110: return FormatFixedExact(value, 2);
    // The CJM temperature is shown with 2 decimals and the TC voltage with 3.
    case 60006: return LiveNumberText(value, 2);
    case 60008: return LiveNumberText(value, 3);
    default: return CParTypeTemperature::FormatNumber(id, value);
    }
}

std::string CParTypeT::FormatValue(int id, int value, bool withUnit) const
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 108: return ListText(kColdJunctionList, value);
    case 110: {
        const std::string text = FormatNumber(id, value);
        return withUnit ? WithUnit(text, GetInputUnitText(item.nChannel)) : text;
    }
    case 60006:
    case 60008: {
        // The value argument is ignored: both readings come from the values stored by
        // ReadMeasurements.
        const std::string text = GetValueText(id);
        if (!withUnit)
            return text;
        // The CJM temperature takes the channel's temperature unit, and the TC voltage takes the
        // millivolt entry.
        const std::string unit = item.nBase == 60006 ? GetInputUnitText(item.nChannel) : UnitEntryText(kMillivoltUnitEntry);
        return MeasurementWithUnit(item.nChannel, text, unit);
    }
    default: return CParTypeTemperature::FormatValue(id, value, withUnit);
    }
}

std::string CParTypeT::GetValueText(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    const std::size_t ch = Index(item.nChannel);
    switch (item.nBase) {
    case 60006: return MeasurementText(item.nChannel, FormatNumber(id, m_nCjmTemperature[ch]));
    case 60008: return MeasurementText(item.nChannel, FormatNumber(id, m_nTcVoltage[ch]));
    default: return CParTypeTemperature::GetValueText(id);
    }
}

int CParTypeT::GetEditKind(int id) const
{
    const CItemRef item = NormalizeTemperature(id);
    // The fixed temperature applies only when the cold junction is not compensated internally.
    if (item.nBase == 110 && m_nColdJunction[Index(item.nChannel)] == 0)
        return PAR_KIND_READ_ONLY;
    return CParTypeTemperature::GetEditKind(id);
}

void CParTypeT::ResetSensorValue(int channel)
{
    // Resets to 0 °C expressed in the channel's current unit, so the stored number depends on
    // which unit is set.
    m_nColdJunctionTemp[Index(channel)] = FromCelsius(0, m_nTemperatureUnit[Index(channel)]);
}

// ---- Device ----

void CParTypeT::WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 108:
        // The channel is selected only for the list choice. The temperature write below is given
        // the channel itself.
        comm.SelectChannel(item.nChannel + 1);
        WriteStoredText(comm, kColdJunctionItem, id);
        break;
    // WriteTemperature receives the value in the channel's unit, together with the channel.
    case 110: WriteTemperature(comm, item.nChannel, kColdJunctionTempItem, GetValue(id)); break;
    default: CParTypeTemperature::WriteItemToDevice(comm, id, modeGuard); break;
    }
}

void CParTypeT::ReadItemFromDevice(CCommInterface& comm, int id)
{
    const CItemRef item = NormalizeTemperature(id);
    switch (item.nBase) {
    case 108: ReadStoredText(comm, kColdJunctionItem, id); break;
    // The temperature read is likewise given the channel, and it stores straight into that
    // channel's slot.
    case 110: ReadTemperature(comm, item.nChannel, kColdJunctionTempItem, m_nColdJunctionTemp[Index(item.nChannel)]); break;
    default: CParTypeTemperature::ReadItemFromDevice(comm, id); break;
    }
}

void CParTypeT::ReadMeasurements(CCommInterface& comm, int channel)
{
    const std::size_t ch = Index(channel);
    m_nCjmTemperature[ch] = ReadLiveNumber(comm, kCjmTemperatureItem);
    // Both readings are fetched on every call: the CJM temperature first, then the TC voltage.
    m_nTcVoltage[ch] = ReadLiveNumber(comm, kTcVoltageItem);
}
