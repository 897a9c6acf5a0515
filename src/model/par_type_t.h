#pragma once

#include "model/par_type_temperature.h"

#include <array>

// The thermocouple-input parameter set: thirteen thermocouple types and the cold junction
// compensation, either internal or a fixed temperature.
class CParTypeT : public CParTypeTemperature {
public:
    CParTypeT();

    std::unique_ptr<CParBase> Clone() const override;
    std::string FormatValue(int id, int value, bool withUnit) const override;
    std::string GetValueText(int id) const override;
    int GetValue(int id) const override;
    void SetValue(int id, int value, bool check) override;
    void SetValueText(int id, const std::string& text, bool check) override;
    int GetEditKind(int id) const override;
    void WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard) override;
    void ReadItemFromDevice(CCommInterface& comm, int id) override;
    std::string FormatNumber(int id, int value) const override;

protected:
    void ResetSensorValue(int channel) override;
    void ReadMeasurements(CCommInterface& comm, int channel) override;

private:
    std::array<int, 2> m_nColdJunction{};
    std::array<int, 2> m_nColdJunctionTemp{};  // in the channel's unit
    std::array<int, 2> m_nCjmTemperature{};    // measured, as the device reports it
    std::array<int, 2> m_nTcVoltage{};         // mV, measured
};
