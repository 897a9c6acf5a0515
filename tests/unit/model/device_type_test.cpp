/*
 * Tests CDeviceType, which maps a model code text or a device id to a prototype parameter set.
 * PrototypeForModelCode accepts the five-character code alone, or followed by a space, or by '-'
 * with more text, and returns null otherwise. PrototypeForId returns the registry's current
 * prototype, which an unknown id leaves in place. Clones of a prototype keep its class and id but
 * not its storage, and ModelNameForId takes its names from the loaded language file. Each check
 * builds its own registry, except where it tests how calls on one registry interact.
 */
#include "model_test_support.h"

#include "model/device_type.h"
#include "model/par_type_m.h"
#include "model/par_type_r.h"
#include "model/par_type_s.h"
#include "model/par_type_t.h"
#include "model/par_type_v.h"

#include <string>

namespace {

class DeviceTypeTest : public ModelTest {};

struct CodeCase {
    const char* text;
    bool matches;
};

TEST_F(DeviceTypeTest, ModelCodesSelectTheirModel)
{
    // Lower case, a leading space, a trailing digit, a bare '-', a missing letter, an empty text
    // and the unknown "Z9RXQ" are all refused.
    const CodeCase cases[] = {
        {"Z9RXV-2 V1.02", true}, {"Z9RXV-2", true},  {"Z9RXV", true},   {"Z9RXV anything", true},
        {"Z9RXV1", false},       {" Z9RXV", false},  {"Z9RXV-", false}, {"z9rxv", false},
        {"Z9RX", false},         {"", false},        {"Z9RXQ", false},  {"Z9RXQ-2", false},
    };
    for (const CodeCase& c : cases) {
        // A registry per case, so a later case cannot find what an earlier match left behind.
        CDeviceType registry;
        CParBase* pSet = registry.PrototypeForModelCode(c.text);
        EXPECT_EQ(pSet != nullptr, c.matches) << "'" << c.text << "'";
        if (pSet) {
            EXPECT_EQ(pSet->DeviceId(), DEVICE_TYPE_V);
            EXPECT_EQ(pSet->ModelCode(), "Z9RXV");
        }
    }
}

TEST_F(DeviceTypeTest, PrototypeForIdKeepsOrSwapsThePrototype)
{
    CDeviceType registry;
    CParBase* pFirst = registry.PrototypeForId(DEVICE_TYPE_V);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->DeviceId(), DEVICE_TYPE_V);
    EXPECT_EQ(registry.PrototypeForId(DEVICE_TYPE_V), pFirst);
    // Unknown ids 5 and -1 return the current prototype rather than null, and an unknown model
    // code returns null without replacing it, as the final lookup shows.
    EXPECT_EQ(registry.PrototypeForId(5), pFirst);
    EXPECT_EQ(registry.PrototypeForId(-1), pFirst);
    EXPECT_EQ(registry.PrototypeForModelCode("Z9RXV"), pFirst);
    EXPECT_EQ(registry.PrototypeForModelCode("nothing"), nullptr);
    EXPECT_EQ(registry.PrototypeForId(DEVICE_TYPE_V), pFirst);
}

TEST_F(DeviceTypeTest, ClonesAreIndependentOfThePrototype)
{
    CDeviceType registry;
    std::unique_ptr<CParBase> pSet = registry.PrototypeForId(DEVICE_TYPE_V)->Clone();
    // Only the clone changes: the prototype's item 23003 keeps its default of 3.
    pSet->SetValue(23003, 1, true);
    EXPECT_EQ(pSet->DeviceId(), DEVICE_TYPE_V);
    EXPECT_EQ(registry.PrototypeForId(DEVICE_TYPE_V)->GetValue(23003), 3);
}

TEST_F(DeviceTypeTest, ModelNamesComeFromTheLanguageFile)
{
    EXPECT_EQ(CDeviceType::ModelNameForId(DEVICE_TYPE_V), g_pResourceDatabase->GetText("IDS_DEVICEID_TYPE_V"));
    EXPECT_FALSE(CDeviceType::ModelNameForId(DEVICE_TYPE_V).empty());
    // Ids that belong to no model get an empty name.
    for (const int id : {-1, 4, 5, 6, 7, 8, 9, 10, 11, 13})
        EXPECT_EQ(CDeviceType::ModelNameForId(id), "") << id;
}

// Instantiated once per model class, so each ModelRow can carry a plain function pointer that
// checks its own concrete type by dynamic_cast.
template <typename TSet>
bool IsA(const CParBase* pSet)
{
    return dynamic_cast<const TSet*>(pSet) != nullptr;
}

struct ModelRow {
    const char* code;
    int deviceId;
    const char* nameKey;
    bool (*isModel)(const CParBase* pSet);
};

TEST_F(DeviceTypeTest, EachModelIsCreatedFromItsCodeWithOrWithoutSuffix)
{
    const ModelRow models[] = {
        {"Z9RXV", DEVICE_TYPE_V, "IDS_DEVICEID_TYPE_V", IsA<CParTypeV>},
        {"Z9RXT", DEVICE_TYPE_T, "IDS_DEVICEID_TYPE_T", IsA<CParTypeT>},
        {"Z9RXR", DEVICE_TYPE_R, "IDS_DEVICEID_TYPE_R", IsA<CParTypeR>},
        {"Z9RXM", DEVICE_TYPE_M, "IDS_DEVICEID_TYPE_M", IsA<CParTypeM>},
        {"Z9RXS", DEVICE_TYPE_S, "IDS_DEVICEID_TYPE_S", IsA<CParTypeS>},
    };
    for (const ModelRow& model : models) {
        const std::string code = model.code;
        // The bare code and five suffixed forms, with '-' or with a space, must all select the
        // same model.
        for (const std::string& text : {code, code + "-2", code + "-2 V1.00", code + "-2 V1.02", code + " 1.00", code + " 2"}) {
            CDeviceType registry;
            CParBase* pSet = registry.PrototypeForModelCode(text);
            ASSERT_NE(pSet, nullptr) << text;
            EXPECT_EQ(pSet->DeviceId(), model.deviceId) << text;
            EXPECT_EQ(pSet->ModelCode(), code) << text;
            // The clone must keep the prototype's concrete class and device id.
            const std::unique_ptr<CParBase> pClone = pSet->Clone();
            EXPECT_TRUE(model.isModel(pClone.get())) << text;
            EXPECT_EQ(pClone->DeviceId(), model.deviceId) << text;
        }
        CDeviceType registry;
        // A code followed directly by a digit, or preceded by a space, is refused for every model,
        // not only for V.
        EXPECT_EQ(registry.PrototypeForModelCode(code + "1"), nullptr) << code;
        EXPECT_EQ(registry.PrototypeForModelCode(" " + code), nullptr) << code;
        EXPECT_TRUE(model.isModel(registry.PrototypeForId(model.deviceId))) << code;
        EXPECT_EQ(CDeviceType::ModelNameForId(model.deviceId), g_pResourceDatabase->GetText(model.nameKey)) << code;
        EXPECT_FALSE(CDeviceType::ModelNameForId(model.deviceId).empty()) << code;
    }
}

TEST_F(DeviceTypeTest, EveryKnownModelHasANameAndItsOwnPrototype)
{
    CDeviceType registry;
    for (const int id : {DEVICE_TYPE_V, DEVICE_TYPE_T, DEVICE_TYPE_R, DEVICE_TYPE_M, DEVICE_TYPE_S}) {
        const CParBase* pSet = registry.PrototypeForId(id);
        // One registry serves all five ids. An unknown id would return a prototype that still
        // carries an earlier id, so known is false and the name must then be empty.
        const bool known = pSet->DeviceId() == id;
        EXPECT_EQ(!CDeviceType::ModelNameForId(id).empty(), known) << id;
        if (known) {
            EXPECT_EQ(registry.PrototypeForModelCode(pSet->ModelCode()), pSet) << id;
            EXPECT_EQ(registry.PrototypeForModelCode(pSet->ModelCode() + "-2 V1.00"), pSet) << id;
        }
    }
}

} // namespace
