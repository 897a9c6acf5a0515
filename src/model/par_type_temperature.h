#pragma once

#include "model/par_type_v.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Temperature units of items 100 / 101.
enum TemperatureUnit { TEMPERATURE_CELSIUS = 0, TEMPERATURE_FAHRENHEIT = 1, TEMPERATURE_KELVIN = 2 };

// A sensor type's limits and defaults in whole °C; every sensor spans at least 20 °C. The
// decimals and unit entry of the record are not used by temperature inputs.
constexpr CInputTypeRange SensorCelsius(int minimum, int maximum, int default0, int default100)
{
    constexpr int kDegree = 10000;
    return {minimum * kDegree, maximum * kDegree, 20 * kDegree, default0 * kDegree, default100 * kDegree, 1, 0};
}

// The rules that the RTD and thermocouple sets share: each channel is scaled in temperature,
// held in the channel's unit and sent to the device in °C; no linearisation tables.
class CParTypeTemperature : public CParTypeV {
public:
    int GetItemCount(int group) const override;
    std::string FormatValue(int id, int value, bool withUnit) const override;
    std::string GetValueText(int id) const override;
    int GetValue(int id) const override;
    void SetValue(int id, int value, bool check) override;
    void SetValueText(int id, const std::string& text, bool check) override;
    std::string GetUnitText(int channel) const override;
    std::string GetInputUnitText(int channel) const override;
    void WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard) override;
    void ReadItemFromDevice(CCommInterface& comm, int id) override;
    void GetAdjustLimits(int channel, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const override;
    void CheckLoopTestValue(int value, int channel) const override;
    bool GetInputCalibLimits(int channel, int& low, int& high, int& minSpan) const override;
    int GetInputDecimals(int channel) const override;
    int GetTemperatureUnit(int channel) const override;
    std::string FormatNumber(int id, int value) const override;

protected:
    // The front display's entries that stand for values 1 and 5 of the display items.
    struct CDisplayEntries {
        int nValue1;
        int nValue5;
    };

    // sensorsCelsius: the limits and defaults of every sensor type in °C, kept as the input
    // types of CParTypeV; sensorList names the types; defaultSensor is the type of a new set.
    CParTypeTemperature(const PAR_ITEM* pItems, std::string modelCode, std::span<const CInputTypeRange> sensorsCelsius,
                        CValueList sensorList, int defaultSensor, CDisplayEntries displayEntries);

    void LoadFromIni(const CIniFile& ini) override;
    int HighestInputScale(int channel) const override;

    // Types are written without the operating-mode bracket.
    bool GuardsTypeWrites() const override { return false; }
    int InputScaleToDevice(int channel, int value) const override;
    int InputScaleFromDevice(int channel, int deviceValue) const override;
    // The DC-input read, then the model's measurements.
    void ReadDeviceInformation(CCommInterface& comm) override;

    // Replaces the channel's sensor tables by those of the unit; other units keep them.
    void LoadSensorTables(int channel, int unit);
    // Scales, input adjustment and the model's own sensor value back to their defaults.
    void ResetInputDefaults(int channel);
    virtual void ResetSensorValue(int channel) = 0;
    // The model's own measurements of the selected channel (device information).
    virtual void ReadMeasurements(CCommInterface& comm, int channel) = 0;

    // Ids 100 … 111 and 60004 … 60009 alternate channels, even ids first; others as CParTypeV.
    static CItemRef NormalizeTemperature(int id);
    // Text of a measurement that fails with the sensor: empty while the channel is off, the
    // burnout text while the sensor is broken.
    std::string MeasurementText(int channel, const std::string& number) const;
    // withUnit's bracketed unit, left out while the channel is off.
    std::string MeasurementWithUnit(int channel, const std::string& text, const std::string& unit) const;

    // A temperature of the channel as the device holds it, in °C, and back.
    int ToDeviceCelsius(int channel, int value) const;
    int FromDeviceCelsius(int channel, int celsius) const;
    // Single-number temperature items: a write selects the channel, a read runs in the
    // channel the caller selected and throws CUnreadableReply when the reply holds no number.
    void WriteTemperature(CCommInterface& comm, int channel, int item, int value);
    void ReadTemperature(CCommInterface& comm, int channel, int item, int& value);

    std::array<int, 2> m_nTemperatureUnit{};
    std::array<int, 2> m_nBurnoutType{};
    // Per channel, by sensor type, in the channel's unit.
    std::array<std::vector<int>, 2> m_sensorMin;
    std::array<std::vector<int>, 2> m_sensorMax;
    std::array<std::vector<int>, 2> m_sensorMinSpan;
    std::array<std::vector<int>, 2> m_sensorDefault0;
    std::array<std::vector<int>, 2> m_sensorDefault100;

private:
    // The checked range of the channel's scales; whole units or tenths in K at 0 or 1 decimals.
    CScaleLimits ScaleLimits(int channel) const;
    int SensorIndex(int channel) const;
    int DecimalStep(int channel) const;
    // The lists of the temperature items 0, 5, 100 and 102.
    std::optional<CValueList> TemperatureList(int base) const;
    void SetSensorType(int channel, int value);
    void SetScale(int id, int channel, int value, bool check);
    void SetDecimalPoint(int channel, int value);
    void SetTemperatureUnit(int channel, int value, bool check);
    void ApplySensorDefaults(int channel);
    std::string DisplayText(int base, int value) const;

    CValueList m_sensorList;
    CDisplayEntries m_displayEntries;
};
