#include "model/par_type_m.h"

#include "model/par_items.h"

namespace {

constexpr int kPercentUnitEntry = 7;

// The one input range of both channels: -5 … 105 %, at least 5 % wide, 0 … 100 % when new.
constexpr CInputTypeRange kPercentInput[] = {{-50000, 1050000, 50000, 0, 1000000, 2, kPercentUnitEntry}};

} // namespace

CParTypeM::CParTypeM() : CParTypeV(ItemTableM(), "Z9RXM", kPercentInput)
{
    m_nDisplayUpper = 2;
    m_nDisplayLower = 6;
}

std::unique_ptr<CParBase> CParTypeM::Clone() const
{
    return std::make_unique<CParTypeM>(*this);
}

std::string CParTypeM::FormatValue(int id, int value, bool withUnit) const
{
    const int base = Normalize(id).nBase;
    if (base != 1 && base != 2)
        return CParTypeV::FormatValue(id, value, withUnit);
    const std::string text = FormatNumber(id, value);
    return withUnit ? WithUnit(text, UnitEntryText(kPercentUnitEntry)) : text;
}

// Empty, so that the live input shows as the bare number before its percentage.
std::string CParTypeM::GetInputUnitText(int) const
{
    return {};
}

void CParTypeM::LoadFromIni(const CIniFile& ini)
{
    CheckModel(ini);
    LoadInOrder(ini, {1000, 1050});
}
