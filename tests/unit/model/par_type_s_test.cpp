// The rotation-angle set: positions, rotating direction, over-range outputs and their exchanges.
#include "model_test_support.h"
#include "sim_device.h"

#include "model/par_type_s.h"

#include <algorithm>
#include <vector>

namespace {

class ParTypeSTest : public ModelTest {
protected:
    // Unit entry 14 of the PARAMETER list is the unit the angle items append in parentheses;
    // Direction gives the texts of the rotating-direction list.
    static std::string Degree() { return g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", 14); }
    static std::string Direction(int index)
    {
        return g_pResourceDatabase->GetParameterListText("SYNCHRO", "ROTATING", index);
    }

    // The fixture supplies a fresh set for each test.
    CParTypeS m_set;
};

TEST_F(ParTypeSTest, PositionsAndOverRangeOutputsKeepToTheirBounds)
{
    struct Case {
        int id;
        const char* text;
        const char* low;   // bounds of the refusal; null: accepted
        const char* high;
    };
    // Even ids belong to channel 1 and odd ids to channel 2. Each pair gives the first refused
    // text at a bound and the last accepted one, e.g. 59.99 against 60.00 for 152.
    const Case cases[] = {
        {152, "59.99", "60.00", "359.99"},  {152, "60.00", nullptr, nullptr},
        {153, "360.00", "60.00", "359.99"}, {153, "359.99", nullptr, nullptr},
        {150, "360.00", "0.00", "359.99"},  {150, "359.99", nullptr, nullptr},
        {151, "-0.01", "0.00", "359.99"},   {151, "0.00", nullptr, nullptr},
        {160, "0.01", "-5.00", "0.00"},     {160, "0.00", nullptr, nullptr},
        {161, "-5.01", "-5.00", "0.00"},    {161, "-5.00", nullptr, nullptr},
        {162, "99.99", "100.00", "105.00"}, {162, "100.00", nullptr, nullptr},
        {163, "105.01", "100.00", "105.00"}, {163, "105.00", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh set per case keeps earlier acceptances from moving a bound or changing the value
        // compared with before.
        CParTypeS set;
        const std::string before = set.GetValueText(c.id);
        // ErrorOf returns "<no error>" when the call raises nothing, and otherwise returns the
        // message.
        const std::string error = ErrorOf([&] { set.SetValueText(c.id, c.text, true); });
        if (c.low == nullptr) {
            EXPECT_EQ(error, "<no error>") << c.id << " " << c.text;
            EXPECT_EQ(set.GetValueText(c.id), c.text);
        } else {
            EXPECT_EQ(error, OverRange(set.GetItemCaption(c.id), c.low, c.high)) << c.id << " " << c.text;
            EXPECT_EQ(set.GetValueText(c.id), before);
        }
    }
}

TEST_F(ParTypeSTest, ARangeMayRunBackwardsThroughZeroDegrees)
{
    // Position 0 % at 300° and 100 % at 90° is accepted although the 100 % value is lower. 90.00
    // is held as 900000 ten-thousandths.
    m_set.SetValueText(150, "300", true);
    m_set.SetValueText(152, "90", true);
    EXPECT_EQ(m_set.GetValueText(150), "300.00");
    EXPECT_EQ(m_set.GetValueText(152), "90.00");
    EXPECT_EQ(m_set.GetValue(152), 900000);
}

TEST_F(ParTypeSTest, EntriesKeepTheLinesDigitsAndRefuseMalformedTexts)
{
    // 12.345 keeps its third decimal (123450) although the item shows two for round values; list
    // item 159 takes a plain index.
    m_set.SetValueText(151, "12.345", true);
    EXPECT_EQ(m_set.GetValue(151), 123450);
    EXPECT_EQ(m_set.GetValueText(151), "12.345");
    m_set.SetValueText(159, "1", true);
    EXPECT_EQ(m_set.GetValue(159), 1);
    // Angle items refuse non-numbers with the invalid-value message, while list item 158 refuses a
    // fraction with the integer message.
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(150, "abc", true); }), Message("IDS_ERROR_INVALID_INPUT_VALUE"));
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(158, "1.5", true); }), Message("IDS_ERROR_INVALID_INPUT_INT_VALUE"));
    // 21474836.47 is too big for the ten-thousandth store, yet it still draws the range message,
    // and 162 keeps 105.00.
    EXPECT_EQ(ErrorOf([&] { m_set.SetValueText(162, "21474836.47", true); }),
              OverRange(m_set.GetItemCaption(162), "100.00", "105.00"));
    EXPECT_EQ(m_set.GetValueText(162), "105.00");
    // Device replies are stored as they come.
    m_set.SetValueText(160, "7.00", false);
    EXPECT_EQ(m_set.GetValueText(160), "7.00");
}

TEST_F(ParTypeSTest, TextsUnitsAndEditKindsOfTheAngleItems)
{
    struct TextCase {
        int id;
        int value;
        std::string withUnit;
        std::string plain;
    };
    // The over-range outputs get no unit. List indices outside the rotating list (2 and -1) format
    // as empty text, with and without a unit.
    const TextCase cases[] = {
        {150, 0, "0.00 (" + Degree() + ")", "0.00"},
        {153, 2700000, "270.00 (" + Degree() + ")", "270.00"},
        {160, -50000, "-5.00", "-5.00"},  // the over-range outputs show no unit
        {163, 1050000, "105.00", "105.00"},
        {158, 0, Direction(0), Direction(0)},
        {159, 1, Direction(1), Direction(1)},
        {158, 2, "", ""},
        {159, -1, "", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(m_set.FormatValue(c.id, c.value, true), c.withUnit) << c.id << " " << c.value;
        EXPECT_EQ(m_set.FormatValue(c.id, c.value, false), c.plain) << c.id << " " << c.value;
    }
    // A non-empty Direction(1) keeps the list comparisons above from passing on empty strings.
    EXPECT_FALSE(Direction(1).empty());
    EXPECT_EQ(m_set.FormatNumber(158, 1), "1");
    // FormatNumber gives the plain number: 600000 ten-thousandths is 60.00.
    EXPECT_EQ(m_set.FormatNumber(152, 600000), "60.00");
    EXPECT_EQ(m_set.GetValueText(158), "0");
    EXPECT_EQ(m_set.GetValueText(152), "270.00");
    EXPECT_EQ(m_set.GetEditText(152), "270.00");
    EXPECT_EQ(m_set.GetUnitText(1), Degree());
    EXPECT_EQ(m_set.GetInputUnitText(0), Degree());
    EXPECT_EQ(m_set.GetItemCaption(150), Caption("IDS_CAP_INPUT_POSITION0"));
    EXPECT_EQ(m_set.GetItemCaption(163), Caption("IDS_CAP_OVERRANGE_OUTPUT100"));
    const std::pair<int, int> kinds[] = {{150, PAR_KIND_TEXT}, {153, PAR_KIND_TEXT}, {158, PAR_KIND_LIST},
                                         {161, PAR_KIND_TEXT}, {162, PAR_KIND_TEXT}, {65000, PAR_KIND_HEADING}};
    for (const auto& [id, kind] : kinds)
        EXPECT_EQ(m_set.GetEditKind(id), kind) << id;
    // Device-information item 60000 joins the angle and the percent without parentheses around the
    // unit; a fresh set shows 0.00° at 0.00 %.
    EXPECT_EQ(m_set.GetValueText(60000), "0.00" + Degree() + ", 0.00%");
}

TEST_F(ParTypeSTest, LoopTestValuesAreBoundedByTheChannelsOverRangeOutputs)
{
    struct Case {
        int channel;
        int value;
        const char* low;  // bounds of the refusal; null: accepted
        const char* high;
    };
    // Loop-test values are ten-thousandths of a percent, so 1050100 is 105.01 %. At the defaults
    // both channels allow -5.00 … 105.00.
    const Case atDefaults[] = {
        {0, 1050100, "-5.00", "105.00"}, {0, 1050000, nullptr, nullptr}, {0, -50000, nullptr, nullptr},
        {1, -50001, "-5.00", "105.00"},  {1, 1050000, nullptr, nullptr},
    };
    // After 162 goes to 102.00, only channel 1's upper bound drops: 1030000 is refused there but
    // accepted on channel 2. After 161 goes to -0.50, only channel 2's lower bound rises.
    const Case narrowed[] = {
        {0, 1030000, "-5.00", "102.00"}, {0, 1020000, nullptr, nullptr}, {1, 1030000, nullptr, nullptr},
        {1, -10000, "-0.50", "105.00"},  {1, -5000, nullptr, nullptr},   {0, -10000, nullptr, nullptr},
    };
    const auto check = [&](const Case& c) {
        const std::string error = ErrorOf([&] { m_set.CheckLoopTestValue(c.value, c.channel); });
        if (c.low == nullptr)
            EXPECT_EQ(error, "<no error>") << c.channel << " " << c.value;
        else
            EXPECT_EQ(error, OverRange(m_set.GetItemCaption(c.channel == 0 ? 60001 : 60003), c.low, c.high))
                << c.channel << " " << c.value;
    };
    std::for_each(std::begin(atDefaults), std::end(atDefaults), check);
    m_set.SetValueText(162, "102.00", true);
    m_set.SetValueText(161, "-0.50", true);
    std::for_each(std::begin(narrowed), std::end(narrowed), check);
}

TEST_F(ParTypeSTest, MaintenanceAnswers)
{
    for (int channel : {0, 1}) {
        int zeroMin = 0, zeroMax = 0, spanMin = 0, spanMax = 0;
        // Zero and span adjustments both run ±5.0000. Input calibration covers 0 … 359.99° with a
        // minimum span of 60.00°, the same 60.00 that bounds 152 and 153 from below.
        m_set.GetAdjustLimits(channel, zeroMin, zeroMax, spanMin, spanMax);
        EXPECT_EQ(std::vector({zeroMin, zeroMax, spanMin, spanMax}), std::vector({-50000, 50000, -50000, 50000}));
        int low = 1, high = 1, minSpan = 1;
        EXPECT_TRUE(m_set.GetInputCalibLimits(channel, low, high, minSpan));
        EXPECT_EQ(std::vector({low, high, minSpan}), std::vector({0, 3599900, 600000}));
        EXPECT_EQ(m_set.GetInputDecimals(channel), 2);
        EXPECT_EQ(m_set.GetTemperatureUnit(channel), 0);
    }
    EXPECT_EQ(m_set.GetOutputDecimals(), 3);
}

TEST_F(ParTypeSTest, AFileWithAnotherOutputTypeOpensIntoAFreshSet)
{
    CParTypeS saved;
    // The output type goes first so its defaults are in place before 1001 and 1002 overwrite them.
    // Loading must restore -2.000 and 100.50, not re-apply that type's defaults.
    saved.SetValueText(1000, "2", true);
    saved.SetValueText(1001, "-10.000", true);
    saved.SetValueText(1002, "-2.000", true);
    saved.SetValueText(162, "100.50", true);
    saved.SaveToFile(PathOf("set.cfg"));
    m_set.LoadFromFile(PathOf("set.cfg"));
    EXPECT_EQ(Snapshot(m_set), Snapshot(saved));
    EXPECT_EQ(m_set.GetValueText(1002), "-2.000");
    EXPECT_EQ(m_set.GetValueText(162), "100.50");
}

// ---- Against the simulated conditioner ----

TEST_F(ParTypeSTest, EachAngleItemHasItsOwnExchange)
{
    struct Case {
        int id;
        const char* text;
        std::vector<std::string> commands;
        int deviceItem;
        std::vector<int> stored;
    };
    // Positions travel as a pair on device item 6. Writing 153 sends channel 2's other position,
    // 0, with it, and writing 150 sends 270.00 with it. A fresh simulator per case keeps earlier
    // writes out of the stored numbers.
    const Case cases[] = {
        {153, "60.00", {"G02", "I06", "D0 600000"}, 6, {0, 600000}},
        {150, "10.00", {"G01", "I06", "D100000 2700000"}, 6, {100000, 2700000}},
        {159, "1", {"G02", "I08", "D1"}, 8, {1}},
        {160, "-1.00", {"G01", "I28", "D-10000"}, 28, {-10000}},
        {163, "101.25", {"G02", "I29", "D1012500"}, 29, {1012500}},
    };
    for (const Case& c : cases) {
        CSimDevice device("Z9RXS");
        const auto lock = device.Comm().Lock();
        CParTypeS edited;
        edited.SetDeviceBound(true);
        edited.SetValueText(c.id, c.text, true);
        edited.WriteItemToDevice(device.Comm(), c.id, true);
        // Even ids map to channel index 0 and odd ids to index 1, matching the G01 or G02 that
        // each write begins with.
        const int channel = c.id % 2;
        EXPECT_EQ(device.Commands(), c.commands) << c.id;
        EXPECT_EQ(device.Link().Numbers(channel, c.deviceItem), c.stored) << c.id;

        CParTypeS read;
        read.SetDeviceBound(true);
        device.Comm().SelectChannel(channel + 1);
        read.ReadItemFromDevice(device.Comm(), c.id);
        EXPECT_EQ(read.GetValueText(c.id), c.text) << c.id;
        // The read-back set starts from the same defaults as the edited one, so reading that one
        // item makes the whole snapshot match.
        EXPECT_EQ(Snapshot(read), Snapshot(edited)) << c.id;
    }
}

TEST_F(ParTypeSTest, DeviceInformationShowsTheAngleWithoutAskingForInputTypeOrScales)
{
    CSimDevice device("Z9RXS");
    device.Link().SetInputSignal(0, 50.0);
    device.Link().SetInputSignal(1, 25.0);
    const auto lock = device.Comm().Lock();
    m_set.ReadFromDevice(device.Comm(), PAR_GROUP_DEVICE_INFO);
    // Device information must skip items 11 and 12 but ask for 19. With the default positions 0 …
    // 270°, 50 % gives 135.00° and 25 % gives 67.50°.
    EXPECT_FALSE(device.SelectedItem(11));
    EXPECT_FALSE(device.SelectedItem(12));
    EXPECT_TRUE(device.SelectedItem(19));
    EXPECT_EQ(m_set.GetValueText(60000), "135.00" + Degree() + ", 50.00%");
    EXPECT_EQ(m_set.GetValueText(60002), "67.50" + Degree() + ", 25.00%");
    EXPECT_EQ(m_set.GetValueText(61003), "Z9RXS");
}

} // namespace
