/*
 * Checks the thermocouple set without a device: a fresh set's defaults and row order, and the
 * defaults an input-type or unit change brings in the channel's unit. It also checks the
 * unit-dependent bounds of the fixed cold-junction temperature, that item's edit kind, and how
 * full-precision device values are shown. Each test gets a fresh CParTypeT from the fixture.
 * Values are held as ten-thousandths, so 1000.0 is 10000000.
 */
#include "model_test_support.h"

#include "model/par_type_t.h"

#include <vector>

namespace {

class ParTypeTTest : public ModelTest {
protected:
    CParTypeT m_set;
};

// Unit numbers 0, 1 and 2 index the TEMPSENSOR unit list, so each case can append the name of the
// unit it set.
std::string UnitName(int unit)
{
    return g_pResourceDatabase->GetParameterListText("TEMPSENSOR", "UNIT", unit);
}

TEST_F(ParTypeTTest, AFreshSetHoldsTheThermocoupleDefaults)
{
    const struct {
        int id;
        const char* text;
    } expected[] = {
        {100, "0"}, {0, "1"},      {1, "0.0"},   {2, "1000.0"},   {5, "1"},       {102, "2"},
        {108, "0"}, {110, "0.00"}, {10000, "0.00"}, {10001, "0.00"}, {1001, "4.000"}, {23001, "4"},
        {109, "0"}, {111, "0.00"}, {52, "1000.0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(m_set.GetValueText(e.id), e.text) << e.id;
    // Row ids of group 0 in display order, with the 65xxx headings between the items they
    // introduce.
    const int group0[] = {65009, 100, 65000, 0, 1, 2, 5, 102, 108, 110, 65002, 1000, 1001, 1002,
                          65004, 8, 10000, 10001, 10004, 10005};
    ASSERT_EQ(m_set.GetItemCount(0), static_cast<int>(std::size(group0)));
    for (int i = 0; i < m_set.GetItemCount(0); ++i)
        EXPECT_EQ(m_set.GetItemId(0, i), group0[i]);
    const int group10[] = {60000, 60006, 60008, 60001, 61001, 60002, 60007, 60009, 60003, 61002, 61000, 61003, 61004};
    ASSERT_EQ(m_set.GetItemCount(PAR_GROUP_DEVICE_INFO), static_cast<int>(std::size(group10)));
    for (int i = 0; i < m_set.GetItemCount(PAR_GROUP_DEVICE_INFO); ++i)
        EXPECT_EQ(m_set.GetItemId(PAR_GROUP_DEVICE_INFO, i), group10[i]);
    m_set.SaveToFile(PathOf("fresh.cfg"));
    // A saved file holds P<id>=<text> lines ending in CR LF in row order, so 108 and 110 sit
    // together right before heading 65002.
    EXPECT_NE(ReadFile(PathOf("fresh.cfg")).find("P108=0\r\nP110=0.00\r\nP65002="), std::string::npos);
}

// low and high are calibration limits in ten-thousandths of the channel's unit. Type 4 in K runs
// 3.15 … 673.15 K, and its default 0 °C shows as 273.1, with 273.15 cut rather than rounded.
struct ThermocoupleCase {
    int type;
    int unit;
    int low;
    int high;
    const char* scale0;
    const char* scale100;
};

// Limits exact in every unit; the defaults of a type change cut to one decimal.
const ThermocoupleCase kThermocoupleCases[] = {
    {5, 0, 0, 18200000, "500.0", "1600.0"},
    {6, 0, -500000, 17600000, "500.0", "1600.0"},
    {8, 1, 320000, 41990000, "32.0", "3632.0"},
    {4, 2, 31500, 6731500, "273.1", "573.1"},
    {12, 2, 2731500, 16681500, "273.1", "1473.1"},
    {10, 1, -3280000, 11120000, "32.0", "572.0"},
};

TEST_F(ParTypeTTest, ATypeChangeTakesTheTypesDefaultsInTheChannelsUnit)
{
    for (const ThermocoupleCase& c : kThermocoupleCases) {
        CParTypeT set;
        // The unit is set before the type, so the type's defaults are computed in that unit.
        set.SetValueText(100, std::to_string(c.unit), true);
        set.SetValueText(0, std::to_string(c.type), true);
        int low = 0, high = 0, span = 0;
        ASSERT_TRUE(set.GetInputCalibLimits(0, low, high, span));
        EXPECT_EQ(std::vector<int>({low, high}), std::vector<int>({c.low, c.high})) << c.type << " " << c.unit;
        EXPECT_EQ(set.GetValueText(1), c.scale0) << c.type << " " << c.unit;
        EXPECT_EQ(set.GetValueText(2), c.scale100) << c.type << " " << c.unit;
    }
}

TEST_F(ParTypeTTest, ChannelTwoInKelvinTakesKelvinDefaultsAndColdJunction)
{
    // 111 is stored unchecked at 30.00, yet switching channel 2 to K resets it to 273.15 (0 °C),
    // not the converted 303.15. Back in °F it becomes 32.00, and channel 1's values stay in °C.
    m_set.SetValueText(111, "30.00", false);
    m_set.SetValueText(101, "2", true);
    EXPECT_EQ(m_set.GetValueText(51), "273.1");
    EXPECT_EQ(m_set.GetValueText(52), "1273.1");
    EXPECT_EQ(m_set.GetValueText(111), "273.15");
    EXPECT_EQ(m_set.FormatValue(111, m_set.GetValue(111), true), "273.15 (K)");
    EXPECT_EQ(m_set.GetValueText(1), "0.0");
    EXPECT_EQ(m_set.GetValueText(110), "0.00");
    m_set.SetValueText(101, "1", true);
    EXPECT_EQ(m_set.GetValueText(111), "32.00");
}

struct ColdJunctionCase {
    int unit;
    const char* refused;
    const char* low;
    const char* high;
    const char* accepted;
};

TEST_F(ParTypeTTest, TheFixedColdJunctionTemperatureIsBoundedInTheChannelsUnit)
{
    const ColdJunctionCase cases[] = {
        {0, "100.01", "-50.00", "100.00", "100.00"},
        {0, "-50.01", "-50.00", "100.00", "-50.00"},
        {1, "212.01", "-58.00", "212.00", "-58.00"},
        {2, "223.14", "223.15", "373.15", "373.15"},
    };
    // The cases run in order on one set after 108 is set. -50 … 100 °C becomes -58 … 212 °F and
    // 223.15 … 373.15 K.
    m_set.SetValueText(108, "1", true);
    for (const ColdJunctionCase& c : cases) {
        m_set.SetValueText(100, std::to_string(c.unit), true);
        EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(110, c.refused, true); }),
                  OverRange(Caption("IDS_CAP_CJM_TEMP"), c.low, c.high))
            << c.unit;
        m_set.SetValueText(110, c.accepted, true);
        EXPECT_EQ(m_set.GetValueText(110), c.accepted);
        EXPECT_EQ(m_set.FormatValue(110, m_set.GetValue(110), true), std::string(c.accepted) + " (" + UnitName(c.unit) + ")");
    }
}

TEST_F(ParTypeTTest, TheFixedTemperatureIsEditableOnlyWithoutInternalCompensation)
{
    // 110 stays read-only at the default 108 and also after 109 changes, since 109 opens only
    // channel 2's 111. 108's list has no entry 2, so that index formats empty.
    EXPECT_EQ(m_set.GetEditKind(110), PAR_KIND_READ_ONLY);
    m_set.SetValueText(109, "1", true);
    EXPECT_EQ(m_set.GetEditKind(111), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(110), PAR_KIND_READ_ONLY);
    EXPECT_EQ(m_set.FormatValue(108, 1, false), g_pResourceDatabase->GetParameterListText("TEMPSENSOR", "CJC", 1));
    EXPECT_EQ(m_set.FormatValue(108, 2, false), "");
}

TEST_F(ParTypeTTest, AColdJunctionTemperatureFromTheDeviceKeepsEveryDigit)
{
    // A device value keeps a third decimal (234560 shows 23.456), while a trailing zero drops back
    // to two decimals (-234500 shows -23.45).
    m_set.SetValue(110, 234560, false);
    EXPECT_EQ(m_set.FormatValue(110, m_set.GetValue(110), false), "23.456");
    EXPECT_EQ(m_set.GetEditText(110), "23.456");
    EXPECT_EQ(m_set.GetValueText(110), "23.456");
    m_set.SetValue(110, -234500, false);
    EXPECT_EQ(m_set.FormatValue(110, m_set.GetValue(110), false), "-23.45");
    EXPECT_EQ(m_set.GetValueText(110), "-23.45");
}

} // namespace
