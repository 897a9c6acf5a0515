#pragma once

#include "model/par_type_v.h"

// The percent-input parameter set: the input range is set directly in percent, so there is no
// input type and no input fine adjustment; everything else is the DC-input set.
class CParTypeM : public CParTypeV {
public:
    CParTypeM();

    std::unique_ptr<CParBase> Clone() const override;
    std::string FormatValue(int id, int value, bool withUnit) const override;
    std::string GetInputUnitText(int channel) const override;

protected:
    void LoadFromIni(const CIniFile& ini) override;
};
