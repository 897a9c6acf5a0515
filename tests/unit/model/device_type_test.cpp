#include "model_test_support.h"

#include "model/device_type.h"

namespace {

class DeviceTypeTest : public ModelTest {};

struct CodeCase {
    const char* text;
    bool matches;
};

TEST_F(DeviceTypeTest, ModelCodesSelectTheirModel)
{
    const CodeCase cases[] = {
        {"Z9RXV-2 V1.02", true}, {"Z9RXV-2", true},  {"Z9RXV", true},   {"Z9RXV anything", true},
        {"Z9RXV1", false},       {" Z9RXV", false},  {"Z9RXV-", false}, {"z9rxv", false},
        {"Z9RX", false},         {"", false},        {"Z9RXQ", false},  {"Z9RXQ-2", false},
    };
    for (const CodeCase& c : cases) {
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
    pSet->SetValue(23003, 1, true);
    EXPECT_EQ(pSet->DeviceId(), DEVICE_TYPE_V);
    EXPECT_EQ(registry.PrototypeForId(DEVICE_TYPE_V)->GetValue(23003), 3);
}

TEST_F(DeviceTypeTest, ModelNamesComeFromTheLanguageFile)
{
    EXPECT_EQ(CDeviceType::ModelNameForId(DEVICE_TYPE_V), g_pResourceDatabase->GetText("IDS_DEVICEID_TYPE_V"));
    EXPECT_FALSE(CDeviceType::ModelNameForId(DEVICE_TYPE_V).empty());
    for (const int id : {-1, 4, 5, 6, 7, 8, 9, 10, 11, 13})
        EXPECT_EQ(CDeviceType::ModelNameForId(id), "") << id;
}

TEST_F(DeviceTypeTest, EveryKnownModelHasANameAndItsOwnPrototype)
{
    CDeviceType registry;
    for (const int id : {DEVICE_TYPE_V, DEVICE_TYPE_T, DEVICE_TYPE_R, DEVICE_TYPE_M, DEVICE_TYPE_S}) {
        const CParBase* pSet = registry.PrototypeForId(id);
        const bool known = pSet->DeviceId() == id;
        EXPECT_EQ(!CDeviceType::ModelNameForId(id).empty(), known) << id;
        if (known) {
            EXPECT_EQ(registry.PrototypeForModelCode(pSet->ModelCode()), pSet) << id;
            EXPECT_EQ(registry.PrototypeForModelCode(pSet->ModelCode() + "-2 V1.00"), pSet) << id;
        }
    }
}

} // namespace
