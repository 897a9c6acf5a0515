/*
 * Models a two-channel temperature input on top of CParTypeV, covering each channel's sensor type,
 * scales, decimals, unit and burnout type, and adds the texts, limits and configuration-file rules
 * that go with them. Sensor limits arrive in °C. LoadSensorTables converts them into per-channel
 * tables in the channel's unit, and scale checks, defaults and calibration limits all read those
 * tables through SensorIndex. The setters for type, decimals and unit cut or reset the scales, but
 * not while m_bDeviceBound is set, so values arriving from a device stay as they were read. Ids
 * 100 to 111 and 60004 to 60009 are resolved by NormalizeTemperature; every other id goes to
 * CParTypeV::Normalize.
 */
#include "model/par_type_temperature.h"

#include "text/number_text.h"
#include "text/resource_database.h"

#include <cstdint>
#include <utility>

namespace {

// Percent values carry four implied decimals, so 1000000 is 100 %. The loop test here allows a
// wider band than CParTypeV's -5 % to 105 %.
constexpr int kLoopTestMin = -100000;   // -10 %
constexpr int kLoopTestMax = 1100000;   // 110 %
// Bounds of the input zero and span adjustment, used as ±limit by GetAdjustLimits depending on the
// channel's unit.
constexpr int kAdjustLimit = 100000;    // 10 degrees (°C, K)
constexpr int kAdjustLimitF = 180000;   // the same 10 kelvin in °F
// Fixed-point steps. Values hold four decimals, so 10000 is one whole degree; DecimalStep picks
// one of these from the decimals setting.
constexpr int kWholeDegree = 10000;
constexpr int kTenthDegree = 1000;
constexpr int kHundredthDegree = 100;
// Entry counts of the upper (base 23000) and lower (base 23001) display items; DisplayText returns
// an empty text for values outside them.
constexpr int kDisplayUpperEntries = 8;
constexpr int kDisplayLowerEntries = 9;

// Lists behind bases 5, 100 and 102, looked up in the TEMPSENSOR section. The third field is the
// entry count that CheckListEntry enforces.
constexpr CValueList kDecimalList{"TEMPSENSOR", "decimal", 3};
constexpr CValueList kUnitList{"TEMPSENSOR", "UNIT", 3};
constexpr CValueList kBurnoutList{"TEMPSENSOR", "BOTYPE", 3};

// Toward zero, as the device's display cuts its digits.
int CutTo(int value, int step)
{
    // Example: CutTo(731500, 10000) is 730000 and CutTo(-731500, 10000) is -730000, because %
    // keeps the sign of the dividend.
    return value - value % step;
}

bool IsKnownUnit(int unit)
{
    // Depends on the three units being numbered 0 to 2 without gaps.
    return unit >= TEMPERATURE_CELSIUS && unit <= TEMPERATURE_KELVIN;
}

} // namespace

CParTypeTemperature::CParTypeTemperature(const PAR_ITEM* pItems, std::string modelCode,
                                         std::span<const CInputTypeRange> sensorsCelsius, CValueList sensorList,
                                         int defaultSensor, CDisplayEntries displayEntries)
    : CParTypeV(pItems, std::move(modelCode), sensorsCelsius), m_sensorList(sensorList),
      m_displayEntries(displayEntries)
{
    // Both channels start with the given sensor, tenths and burnout type 2, in °C, because
    // m_nTemperatureUnit starts at zero, which is TEMPERATURE_CELSIUS.
    for (int channel = 0; channel < 2; ++channel) {
        const std::size_t ch = Index(channel);
        m_nInputType[ch] = defaultSensor;
        m_nDecimalPoint[ch] = 1;
        m_nBurnoutType[ch] = 2;
        // The tables must be filled before ApplySensorDefaults, which reads the sensor's defaults
        // from them. It also sets input zero and span to 0, replacing the spans set by CParTypeV's
        // constructor.
        LoadSensorTables(channel, TEMPERATURE_CELSIUS);
        ApplySensorDefaults(channel);
    }
}

// ---- Items ----

CParTypeTemperature::CItemRef CParTypeTemperature::NormalizeTemperature(int id)
{
    // Example: id 101 gives channel 1 with base 100, and id 60004 gives channel 0 with base 60004.
    const bool temperatureItem = id >= 100 && id <= 111;
    const bool measurement = id >= 60004 && id <= 60009;
    if (temperatureItem || measurement)
        return {id % 2, id - id % 2};
    return Normalize(id);
}

int CParTypeTemperature::GetItemCount(int group) const
{
    // The linearisation table groups are hidden because temperature inputs have no tables.
    if (group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2)
        return 0;
    return CParTypeV::GetItemCount(group);
}

int CParTypeTemperature::SensorIndex(int channel) const
{
    // An unknown type maps to 0, so the table lookups use the first sensor's row instead of an
    // index past the tables.
    return IsKnownInputType(channel) ? m_nInputType[Index(channel)] : 0;
}

int CParTypeTemperature::DecimalStep(int channel) const
{
    // 0 decimals cut to whole degrees and 1 to tenths; 2 and any other stored value fall to
    // hundredths.
    switch (m_nDecimalPoint[Index(channel)]) {
    case 0: return kWholeDegree;
    case 1: return kTenthDegree;
    default: return kHundredthDegree;
    }
}

// ---- Values ----

int CParTypeTemperature::GetValue(int id) const
{
    // Only unit and burnout are held here. Type, scales and decimals stay in CParTypeV's slots and
    // are read through its GetValue with the original id.
    const CItemRef item = NormalizeTemperature(id);
    const std::size_t ch = Index(item.nChannel);
    switch (item.nBase) {
    case 100: return m_nTemperatureUnit[ch];
    case 102: return m_nBurnoutType[ch];
    default: return CParTypeV::GetValue(id);
    }
}

void CParTypeTemperature::SetValue(int id, int value, bool check)
{
    const CItemRef item = NormalizeTemperature(id);
    // The list check runs before anything is stored, so a refused entry throws and leaves the item
    // unchanged.
    if (check) {
        if (const auto list = TemperatureList(item.nBase))
            CheckListEntry(id, value, list->nCount);
    }
    // Type, scales, decimals and unit go through this class's setters instead of
    // CParTypeV::SetValue, so their checks use the temperature tables and CParTypeV's type-change
    // defaults are not applied. Other bases keep CParTypeV's behaviour.
    switch (item.nBase) {
    case 0: SetSensorType(item.nChannel, value); break;
    case 1:
    case 2: SetScale(id, item.nChannel, value, check); break;
    case 5: SetDecimalPoint(item.nChannel, value); break;
    case 100: SetTemperatureUnit(item.nChannel, value, check); break;
    case 102: m_nBurnoutType[Index(item.nChannel)] = value; break;
    default: CParTypeV::SetValue(id, value, check); break;
    }
}

// The sensor list comes from the constructor; the other three lists are the same for every model.
std::optional<CValueList> CParTypeTemperature::TemperatureList(int base) const
{
    switch (base) {
    case 0: return m_sensorList;
    case 5: return kDecimalList;
    case 100: return kUnitList;
    case 102: return kBurnoutList;
    default: return std::nullopt;
    }
}

void CParTypeTemperature::SetSensorType(int channel, int value)
{
    int& type = m_nInputType[Index(channel)];
    // std::exchange stores the value first, so the new type is in place when ResetInputDefaults
    // looks up its defaults.
    const int oldValue = std::exchange(type, value);
    // Values read from a device must never be replaced by defaults while they arrive.
    if (m_bDeviceBound || oldValue == value)
        return;
    ResetInputDefaults(channel);
}

CParTypeTemperature::CScaleLimits CParTypeTemperature::ScaleLimits(int channel) const
{
    const std::size_t ch = Index(channel);
    const auto type = Index(SensorIndex(channel));
    // Limits of the selected sensor, already in the channel's unit because they were converted
    // when the tables were loaded.
    CScaleLimits limits{m_sensorMin[ch][type], m_sensorMax[ch][type], m_sensorMinSpan[ch][type]};
    const int decimals = m_nDecimalPoint[ch];
    if (m_nTemperatureUnit[ch] == TEMPERATURE_KELVIN && (decimals == 0 || decimals == 1)) {
        // 73.15 K must stay reachable when only whole kelvin or tenths can be entered.
        const int step = decimals == 0 ? kWholeDegree : kTenthDegree;
        // Example at 0 decimals: a low limit of 731500 becomes 730000, so 73 can be entered. The
        // minimum span is cut the same way.
        limits = {CutTo(limits.nLow, step), CutTo(limits.nHigh, step), CutTo(limits.nMinSpan, step)};
    }
    return limits;
}

void CParTypeTemperature::SetScale(int id, int channel, int value, bool check)
{
    const std::size_t ch = Index(channel);
    // Base 1 is scale 0 % and base 2 is scale 100 %. Each is checked against the other, which must
    // stay at least the minimum span away; here scale 100 % is checked only when check is set.
    const bool isScale0 = NormalizeTemperature(id).nBase == 1;
    if (check)
        CheckScale(id, value, isScale0, (isScale0 ? m_nInputScale100 : m_nInputScale0)[ch], ScaleLimits(channel));
    (isScale0 ? m_nInputScale0 : m_nInputScale100)[ch] = value;
}

void CParTypeTemperature::SetDecimalPoint(int channel, int value)
{
    const std::size_t ch = Index(channel);
    const int oldValue = std::exchange(m_nDecimalPoint[ch], value);
    // Only a change of the decimals cuts the scales: values read from a device or a file keep
    // their precision, and their texts show the extra digits.
    if (m_bDeviceBound || oldValue == value)
        return;
    // Example: going from 2 to 1 decimals, a scale of 12345 becomes 12000.
    const int step = DecimalStep(channel);
    int& scale0 = m_nInputScale0[ch];
    int& scale100 = m_nInputScale100[ch];
    scale0 = CutTo(scale0, step);
    scale100 = CutTo(scale100, step);
    // Only K with tenths or hundredths goes on. Cutting can leave scale 0 % below the sensor's
    // lowest value, so it is raised to that value's cut form, and scale 100 % is pushed up to keep
    // the minimum span.
    if (value == 0 || m_nTemperatureUnit[ch] != TEMPERATURE_KELVIN)
        return;
    const auto type = Index(SensorIndex(channel));
    if (m_sensorMin[ch][type] > scale0)
        scale0 = CutTo(m_sensorMin[ch][type], step);
    // The sum is formed in 64 bits and then saturated, so a scale 0 % near INT_MAX plus the span
    // cannot overflow.
    const std::int64_t lowestTop = std::int64_t{scale0} + CutTo(m_sensorMinSpan[ch][type], step);
    if (lowestTop > scale100)
        scale100 = Saturate(lowestTop);
}

void CParTypeTemperature::SetTemperatureUnit(int channel, int value, bool check)
{
    const int oldValue = std::exchange(m_nTemperatureUnit[Index(channel)], value);
    // An unchanged unit does nothing, since the tables are already in that unit.
    if (oldValue == value)
        return;
    // The tables are reloaded even during device reads so that later limits use the new unit.
    // Defaults are reset only for checked edits made while not bound to a device.
    LoadSensorTables(channel, value);
    if (check && !m_bDeviceBound)
        ResetInputDefaults(channel);
}

void CParTypeTemperature::LoadSensorTables(int channel, int unit)
{
    // An unknown unit leaves the channel's tables as they were, in the previous unit.
    if (!IsKnownUnit(unit))
        return;
    const std::size_t ch = Index(channel);
    const auto convert = [unit](int celsius) { return FromCelsius(celsius, unit); };
    // The five tables are cleared and refilled together, so each keeps one entry per input type in
    // the same order.
    for (auto* pTable : {&m_sensorMin, &m_sensorMax, &m_sensorMinSpan, &m_sensorDefault0, &m_sensorDefault100})
        (*pTable)[ch].clear();
    for (const CInputTypeRange& sensor : m_inputTypes) {
        m_sensorMin[ch].push_back(convert(sensor.nMin));
        m_sensorMax[ch].push_back(convert(sensor.nMax));
        // A span is a difference: no offset.
        m_sensorMinSpan[ch].push_back(convert(sensor.nMinSpan) - convert(0));
        m_sensorDefault0[ch].push_back(convert(sensor.nDefault0));
        m_sensorDefault100[ch].push_back(convert(sensor.nDefault100));
    }
}

void CParTypeTemperature::ResetInputDefaults(int channel)
{
    // The table-derived scales are reset first, then the model's own sensor value through the pure
    // virtual ResetSensorValue.
    ApplySensorDefaults(channel);
    ResetSensorValue(channel);
}

void CParTypeTemperature::ApplySensorDefaults(int channel)
{
    const std::size_t ch = Index(channel);
    const auto type = Index(SensorIndex(channel));
    const int step = DecimalStep(channel);
    // Defaults are cut to the current decimals, so a new scale never carries more digits than the
    // channel shows.
    m_nInputScale0[ch] = CutTo(m_sensorDefault0[ch][type], step);
    m_nInputScale100[ch] = CutTo(m_sensorDefault100[ch][type], step);
    m_nInputZero[ch] = 0;
    m_nInputSpan[ch] = 0;
}

void CParTypeTemperature::SetValueText(int id, const std::string& text, bool check)
{
    // Unit and burnout are parsed as plain list indices. Input zero and span are parsed with two
    // decimals here, instead of CParTypeV's three.
    switch (NormalizeTemperature(id).nBase) {
    case 100:
    case 102: SetValue(id, ParseInteger(text, check), check); break;
    case 10000:
    case 10001: SetValue(id, ParseStoredFixed(id, text, 2, check), check); break;
    default: CParTypeV::SetValueText(id, text, check); break;
    }
}

// ---- Texts ----

std::string CParTypeTemperature::DisplayText(int base, int value) const
{
    // Example: on base 23000, value 1 shows the DISPLAY entry nValue1 given to the constructor,
    // value 3 shows entry 3, and any value of 8 or more gives an empty text.
    const int entries = base == 23000 ? kDisplayUpperEntries : kDisplayLowerEntries;
    if (value < 0 || value >= entries)
        return {};
    int entry = value;
    if (value == 1)
        entry = m_displayEntries.nValue1;
    else if (value == 5)
        entry = m_displayEntries.nValue5;
    return g_pResourceDatabase->GetParameterListText("DISPLAY", "item", entry);
}

std::string CParTypeTemperature::FormatNumber(int id, int value) const
{
    // Unit and burnout print as bare indices, and zero and span as two-decimal fixed point,
    // matching what SetValueText parses.
    switch (NormalizeTemperature(id).nBase) {
    case 100:
    case 102: return std::to_string(value);
    case 10000:
    case 10001: return FormatFixedExact(value, 2);
    default: return CParTypeV::FormatNumber(id, value);
    }
}

std::string CParTypeTemperature::FormatValue(int id, int value, bool withUnit) const
{
    const CItemRef item = NormalizeTemperature(id);
    // List items print their entry's text, whatever withUnit says.
    if (const auto list = TemperatureList(item.nBase))
        return ListText(*list, value);
    switch (item.nBase) {
    case 23000:
    case 23001: return DisplayText(item.nBase, value);
    case 10000:
    case 10001: {
        std::string text = FormatNumber(id, value);
        if (!withUnit)
            return text;
        // Zero and span are both offsets here: both carry their sign.
        if (!text.starts_with('-'))
            text.insert(text.begin(), '+');
        // The unit shown is the channel's temperature unit, not CParTypeV's per-type unit entry.
        return WithUnit(text, GetInputUnitText(item.nChannel));
    }
    default: return CParTypeV::FormatValue(id, value, withUnit);
    }
}

std::string CParTypeTemperature::GetValueText(int id) const
{
    // Only ids 100 to 111 that have a row in the item table use FormatNumber here. Everything
    // else, including such an id without a row, goes through CParTypeV.
    const bool ownSetting = id >= 100 && id <= 111 && FindRow(id) >= 0;
    return ownSetting ? FormatNumber(id, GetValue(id)) : CParTypeV::GetValueText(id);
}

std::string CParTypeTemperature::MeasurementText(int channel, const std::string& number) const
{
    // Off takes precedence over burnout: a channel that is off shows nothing even when its sensor
    // is broken.
    if (IsChannelOff(channel))
        return {};
    if (HasBurnout(channel))
        return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_RTD_BO");
    return number;
}

std::string CParTypeTemperature::MeasurementWithUnit(int channel, const std::string& text,
                                                     const std::string& unit) const
{
    return IsChannelOff(channel) ? text : WithUnit(text, unit);
}

// ---- Maintenance answers ----

std::string CParTypeTemperature::GetUnitText(int channel) const
{
    // Both unit texts of a temperature channel are its temperature unit.
    return GetInputUnitText(channel);
}

std::string CParTypeTemperature::GetInputUnitText(int channel) const
{
    const int unit = m_nTemperatureUnit[Index(channel)];
    // An unknown stored unit shows the Celsius entry.
    return ListText(kUnitList, IsKnownUnit(unit) ? unit : TEMPERATURE_CELSIUS);
}

void CParTypeTemperature::GetAdjustLimits(int channel, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const
{
    // Example: in °F the limits are ±180000, the same 10 K as kAdjustLimit expressed as 18 °F; °C
    // and K use ±100000.
    const int limit = m_nTemperatureUnit[Index(channel)] == TEMPERATURE_FAHRENHEIT ? kAdjustLimitF : kAdjustLimit;
    zeroMin = spanMin = -limit;
    zeroMax = spanMax = limit;
}

void CParTypeTemperature::CheckLoopTestValue(int value, int channel) const
{
    CheckLoopTestRange(value, channel, kLoopTestMin, kLoopTestMax);
}

bool CParTypeTemperature::GetInputCalibLimits(int channel, int& low, int& high, int& minSpan) const
{
    const std::size_t ch = Index(channel);
    const auto type = Index(SensorIndex(channel));
    // Unlike ScaleLimits, these limits are not cut to whole units or tenths in K.
    low = m_sensorMin[ch][type];
    high = m_sensorMax[ch][type];
    minSpan = m_sensorMinSpan[ch][type];
    return true;
}

int CParTypeTemperature::GetInputDecimals(int channel) const
{
    const int decimals = m_nDecimalPoint[Index(channel)];
    // Any stored value other than 0 or 2 reports one decimal.
    return decimals == 0 || decimals == 2 ? decimals : 1;
}

int CParTypeTemperature::GetTemperatureUnit(int channel) const
{
    return m_nTemperatureUnit[Index(channel)];
}

// ---- Configuration file ----

void CParTypeTemperature::LoadFromIni(const CIniFile& ini)
{
    CheckModel(ini);
    // Types, decimals and units first: the file's scales are checked against them.
    LoadInOrder(ini, {0, 50, 5, 55, 100, 101});
}

int CParTypeTemperature::HighestInputScale(int channel) const
{
    // LoadInOrder stores this as scale 100 % before loading scale 0 %, so a file's scale 0 % is
    // checked against the sensor's top rather than against an earlier scale 100 %.
    return m_sensorMax[Index(channel)][Index(SensorIndex(channel))];
}
