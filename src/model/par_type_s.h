#pragma once

#include "model/par_type_v.h"

#include <array>
#include <optional>

// The rotation-angle parameter set: per channel two angles that map to 0 % and 100 % of the
// output, a rotating direction and the outputs taken outside the angle range; no input type,
// input scales or input fine adjustment. Display, output and tables are the DC-input set's.
class CParTypeS : public CParTypeV {
public:
    CParTypeS();

    std::unique_ptr<CParBase> Clone() const override;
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
    std::string FormatNumber(int id, int value) const override;

protected:
    void LoadFromIni(const CIniFile& ini) override;

private:
    // Ids 150 … 163 of this model, even ids channel 1; nothing for other ids.
    static std::optional<CItemRef> AngleItem(int id);
    int* AngleSlot(int id);
    const int* AngleSlot(int id) const;
    void CheckAngleValue(int id, int base, int value) const;

    std::array<int, 2> m_nPosition0{};
    std::array<int, 2> m_nPosition100{2700000, 2700000};
    std::array<int, 2> m_nRotatingDirection{};
    std::array<int, 2> m_nOverrangeOutput0{-50000, -50000};
    std::array<int, 2> m_nOverrangeOutput100{1050000, 1050000};
};
