/*
 * Maps model ids and model-code texts to parameter-set classes through kModels, and keeps a single
 * prototype set of the current model. The constructor starts with the first row's model.
 * PrototypeForId replaces the prototype only for a known id that differs from the prototype's own,
 * so a repeated id returns the same object and an unknown id returns the current one.
 * PrototypeForModelCode picks the first matching row in table order and goes through
 * PrototypeForId. ModelNameForId looks up the row's name key in the resource database.
 */
#include "model/device_type.h"

#include "model/par_type_m.h"
#include "model/par_type_r.h"
#include "model/par_type_s.h"
#include "model/par_type_t.h"
#include "model/par_type_v.h"
#include "text/resource_database.h"

#include <algorithm>
#include <iterator>

namespace {

template <typename TSet>
std::unique_ptr<CParBase> CreateSet()
{
    return std::make_unique<TSet>();
}

struct CModelRow {
    int nId;
    std::string_view strCode;     // the plain code; the "-2" form selects the same model
    std::string_view strNameKey;
    std::unique_ptr<CParBase> (*create)();
};

// In search order.
constexpr CModelRow kModels[] = {
    {DEVICE_TYPE_V, "Z9RXV", "IDS_DEVICEID_TYPE_V", &CreateSet<CParTypeV>},
    {DEVICE_TYPE_T, "Z9RXT", "IDS_DEVICEID_TYPE_T", &CreateSet<CParTypeT>},
    {DEVICE_TYPE_R, "Z9RXR", "IDS_DEVICEID_TYPE_R", &CreateSet<CParTypeR>},
    {DEVICE_TYPE_M, "Z9RXM", "IDS_DEVICEID_TYPE_M", &CreateSet<CParTypeM>},
    {DEVICE_TYPE_S, "Z9RXS", "IDS_DEVICEID_TYPE_S", &CreateSet<CParTypeS>},
};

const CModelRow* FindModel(int id)
{
    const auto it = std::find_if(std::begin(kModels), std::end(kModels), [&](const CModelRow& row) { return row.nId == id; });
    return it == std::end(kModels) ? nullptr : &*it;
}

bool MatchesCode(std::string_view text, std::string_view code)
{
    // Any text after the "-2" form is accepted, as in "Z9RXV-2A".
    if (text.starts_with(std::string(code) + "-2"))
        return true;
    // The plain code must end the text or be followed by a space. So "Z9RXV" and "Z9RXV 1" match,
    // but "Z9RXVX" does not.
    return text.starts_with(code) && (text.size() == code.size() || text[code.size()] == ' ');
}

std::unique_ptr<CParBase> CreatePrototype(const CModelRow& row)
{
    std::unique_ptr<CParBase> pSet = row.create();
    // The stamped id is what PrototypeForId compares to decide whether a swap is needed.
    pSet->SetDeviceId(row.nId);
    return pSet;
}

} // namespace

CDeviceType::CDeviceType() : m_pPrototype(CreatePrototype(kModels[0])) {}

CDeviceType::~CDeviceType() = default;

CParBase* CDeviceType::PrototypeForId(int id)
{
    const CModelRow* pRow = FindModel(id);
    // Swapping destroys the previous prototype, so a pointer from an earlier call is not valid
    // after a call with a different known id.
    if (pRow != nullptr && m_pPrototype->DeviceId() != id)
        m_pPrototype = CreatePrototype(*pRow);
    return m_pPrototype.get();
}

CParBase* CDeviceType::PrototypeForModelCode(std::string_view text)
{
    const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                                 [&](const CModelRow& row) { return MatchesCode(text, row.strCode); });
    // This is null only when no row's code matches the text.
    return it == std::end(kModels) ? nullptr : PrototypeForId(it->nId);
}

std::string CDeviceType::ModelNameForId(int id)
{
    const CModelRow* pRow = FindModel(id);
    return pRow ? g_pResourceDatabase->GetText(pRow->strNameKey) : std::string();
}
