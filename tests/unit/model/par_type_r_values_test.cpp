/*
 * Checks the RTD set CParTypeR on its own: the exact text of a fresh configuration file, the
 * sensor limit tables in each temperature unit, how scale and wire resistance entries are checked
 * against the sensor type, which items can be edited, and the order of its items. Each test uses
 * the fixture's fresh m_set, or a local set where it needs one per case. Checked edits pass true
 * to SetValueText, and a refusal is turned into comparable text by ErrorOf, which yields "<no
 * error>" otherwise. Values passed with false are stored as given.
 */
#include "model_test_support.h"

#include "model/par_type_r.h"

#include <vector>

namespace {

class ParTypeRTest : public ModelTest {
protected:
    CParTypeR m_set;
};

// Unit text that the formatted value of item 105 must end with.
std::string Ohm()
{
    return g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", 8);
}

// Expected file lines of one channel, where offset 0 gives channel 1 and offset 50 gives channel
// 2. Headings (65009, 65000, 65002, 65004 plus the channel index) carry no value. Per-channel
// items without the offset step by one, and the adjustment ids step by two: channel 1 uses 10000,
// 10001, 10004 and 10005, and channel 2 uses 10002, 10003, 10006 and 10007.
std::string ChannelLines(int offset)
{
    const auto key = [&](int id) { return "P" + std::to_string(id) + "="; };
    const int heading = offset / 50;
    const int adjust = 10000 + 2 * heading;
    return key(65009 + heading) + "\r\n" + key(100 + heading) + "0\r\n" + key(65000 + heading) + "\r\n"
        + key(0 + offset) + "2\r\n" + key(1 + offset) + "0.0\r\n" + key(2 + offset) + "100.0\r\n" + key(5 + offset)
        + "1\r\n" + key(102 + heading) + "2\r\n" + key(106 + heading) + "1\r\n" + key(104 + heading) + "0.000\r\n"
        + key(65002 + heading) + "\r\n" + key(1000 + offset) + "0\r\n" + key(1001 + offset) + "4.000\r\n"
        + key(1002 + offset) + "20.000\r\n" + key(65004 + heading) + "\r\n" + key(8 + offset) + "0\r\n" + key(adjust)
        + "0.00\r\n" + key(adjust + 1) + "0.00\r\n" + key(adjust + 4) + "0.000\r\n" + key(adjust + 5) + "100.000\r\n";
}

TEST_F(ParTypeRTest, AFreshSetWritesItsDefaults)
{
    m_set.SaveToFile(PathOf("fresh.cfg"));
    // Compared byte for byte, so item order, the CRLF endings and [HEAD] after [SETTING] all
    // matter.
    EXPECT_EQ(ReadFile(PathOf("fresh.cfg")),
              "[SETTING]\r\n" + ChannelLines(0) + ChannelLines(50)
                  + "P65008=\r\nP23000=0\r\nP23001=4\r\nP23002=0\r\nP23003=3\r\nP23004=10\r\n[HEAD]\r\nMODEL=Z9RXR\r\n");
}

// One row of a sensor limit table: type and unit indexes and the expected low, high and span,
// stored at four decimals.
struct SensorCase {
    int type;
    int unit;
    int low;
    int high;
    int span;
};

// Exact table values: °F = °C × 1.8 + 32 (spans × 1.8), K = °C + 273.15.
const SensorCase kSensorCases[] = {
    {0, 0, -2000000, 5000000, 200000},  {1, 0, -2000000, 6500000, 200000}, {3, 0, -2000000, 6490000, 200000},
    {4, 0, -500000, 2000000, 200000},   {5, 0, -2000000, 8500000, 200000}, {7, 0, -500000, 2500000, 200000},
    {3, 1, -3280000, 12002000, 360000}, {2, 1, -3280000, 15620000, 360000}, {6, 1, -580000, 3920000, 360000},
    {0, 2, 731500, 7731500, 200000},    {7, 2, 2231500, 5231500, 200000},
};

// Worked rows: type 3 in °F has a low of -200 °C × 1.8 + 32 = -328.0 °F, stored as -3280000, and
// type 0 in K has -200 + 273.15 = 73.15 K, stored as 731500. Ids 101 and 50 are channel 2's unit
// and type, read back as channel index 1.
TEST_F(ParTypeRTest, SensorTablesHoldExactValuesInTheChannelsUnit)
{
    for (const SensorCase& c : kSensorCases) {
        CParTypeR set;
        set.SetValue(101, c.unit, true);
        set.SetValue(50, c.type, true);
        int low = 0, high = 0, span = 0;
        ASSERT_TRUE(set.GetInputCalibLimits(1, low, high, span));
        EXPECT_EQ(std::vector<int>({low, high, span}), std::vector<int>({c.low, c.high, c.span}))
            << "type " << c.type << " unit " << c.unit;
    }
}

// With type 4 on channel 1, scale 100 % may go up to 200.0. Scale 0 % then runs from -50.0 to
// 180.0, which is 20.0 below scale 100 %, so a span under 20.0 is refused.
TEST_F(ParTypeRTest, ScalesAreCheckedAgainstTheSensorType)
{
    m_set.SetValueText(0, "4", true);
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(2, "201.0", true); }),
              OverRange(Caption("IDS_CAP_INPUT_SCALE100"), "20.0", "200.0"));
    m_set.SetValueText(2, "200.0", true);
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(1, "-50.1", true); }),
              OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "-50.0", "180.0"));
    m_set.SetValueText(1, "180.0", true);
    EXPECT_EQ(m_set.FormatValue(1, m_set.GetValue(1), true), "180.0 (°C)");
    // Values from a device are stored unchecked, even a scale 100 % below scale 0 %.
    m_set.SetValueText(2, "-100.0", false);
    EXPECT_EQ(m_set.GetValueText(2), "-100.0");
}

struct WireCase {
    int type;
    const char* text;
    bool accepted;
    const char* high;
};

// Wiring choice 106 is set to 0 first, because item 104 is read-only otherwise. The top of the
// range follows the type: 20.000 for type 7 and 50.000 for types 2 and 0, and negative values are
// refused.
TEST_F(ParTypeRTest, TheWireResistanceLimitDependsOnTheSensorType)
{
    const WireCase cases[] = {
        {7, "20.001", false, "20.000"}, {7, "20.000", true, ""},  {2, "50.001", false, "50.000"},
        {2, "50.000", true, ""},        {0, "-0.001", false, "50.000"}, {7, "0", true, ""},
    };
    m_set.SetValueText(106, "0", true);
    for (const WireCase& c : cases) {
        m_set.SetValueText(0, std::to_string(c.type), true);
        const std::string expected =
            c.accepted ? "<no error>" : OverRange(Caption("IDS_CAP_WIRE_RESIST"), "0.000", c.high);
        EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(104, c.text, true); }), expected) << c.type << " " << c.text;
    }
    m_set.SetValueText(105, "12.3456", true);  // a stored text keeps every digit the line carries
    // Stored at four decimals, 12.3456 becomes 123456, while FormatValue shows three: 123450
    // prints as 12.345.
    EXPECT_EQ(m_set.GetValue(105), 123456);
    EXPECT_EQ(m_set.GetValueText(105), "12.3456");
    EXPECT_EQ(m_set.FormatValue(105, 123450, true), "12.345 (" + Ohm() + ")");
}

TEST_F(ParTypeRTest, TheWireResistanceIsEditableOnlyWithWiringChoiceZero)
{
    // Item 104 starts read-only and becomes a text field once 106 is 0, while 105 stays read-only.
    EXPECT_EQ(m_set.GetEditKind(104), PAR_KIND_READ_ONLY);
    m_set.SetValueText(106, "0", true);
    EXPECT_EQ(m_set.GetEditKind(104), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.GetEditKind(105), PAR_KIND_READ_ONLY);
    EXPECT_EQ(m_set.GetEditKind(106), PAR_KIND_LIST);
    EXPECT_EQ(m_set.GetEditKind(60004), PAR_KIND_READ_ONLY);
    EXPECT_EQ(m_set.FormatValue(107, 1, false), g_pResourceDatabase->GetParameterListText("TEMPSENSOR", "WIRES", 1));
    // Item 107's list has no entry at 2, which formats as an empty string.
    EXPECT_EQ(m_set.FormatValue(107, 2, false), "");
}

TEST_F(ParTypeRTest, ItemsAndCaptionsFollowTheRtdTable)
{
    // The same order as the lines ChannelLines(0) expects, so the table and the file agree.
    const int expected[] = {65009, 100, 65000, 0, 1, 2, 5, 102, 106, 104, 65002, 1000, 1001, 1002,
                            65004, 8, 10000, 10001, 10004, 10005};
    ASSERT_EQ(m_set.GetItemCount(0), static_cast<int>(std::size(expected)));
    for (int i = 0; i < m_set.GetItemCount(0); ++i)
        EXPECT_EQ(m_set.GetItemId(0, i), expected[i]);
    // Item 105 sits in group 1 at the position 104 holds in group 0.
    EXPECT_EQ(m_set.GetItemId(1, 9), 105);
    EXPECT_EQ(m_set.GetItemCaption(5), Caption("IDS_CAP_INPUT_DECIMAL_POINT_R"));
    EXPECT_EQ(m_set.GetItemCaption(60005), Caption("IDS_DEVINFO_RTD_RESIST2"));
    EXPECT_EQ(m_set.GetItemCount(PAR_GROUP_DEVICE_INFO), 11);
    EXPECT_EQ(m_set.GetProgress(), 0);
}

} // namespace
