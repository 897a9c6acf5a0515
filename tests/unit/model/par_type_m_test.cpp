// The percent-input set: its input range in percent and the exchanges that differ from the DC input.
#include "model_test_support.h"
#include "sim_device.h"

#include "model/par_type_m.h"

#include <algorithm>
#include <vector>

namespace {

class ParTypeMTest : public ModelTest {
protected:
    // The unit text the tests expect beside a percent value, taken from entry 7 of the language
    // file's unit list.
    static std::string Percent() { return g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", 7); }

    CParTypeM m_set;
};

TEST_F(ParTypeMTest, ANewSetHoldsThePercentRangeAndItsDisplayDefaults)
{
    struct TextCase {
        int id;
        const char* stored;
        std::string shown;  // FormatValue with unit
    };
    // Defaults: both channels scale from 0.00 to 100.00 (items 1 and 2, and 51 and 52), the
    // display items are 2 and 6, and the maintenance rows read 0.00, 0.00%.
    const TextCase cases[] = {
        {1, "0.00", "0.00 (" + Percent() + ")"},    {2, "100.00", "100.00 (" + Percent() + ")"},
        {51, "0.00", "0.00 (" + Percent() + ")"},   {52, "100.00", "100.00 (" + Percent() + ")"},
        {23000, "2", g_pResourceDatabase->GetParameterListText("DISPLAY", "item", 2)},
        {23001, "6", g_pResourceDatabase->GetParameterListText("DISPLAY", "item", 6)},
        {60000, "0.00, 0.00%", "0.00, 0.00%"},      {60002, "0.00, 0.00%", "0.00, 0.00%"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(m_set.GetValueText(c.id), c.stored) << c.id;
        EXPECT_EQ(m_set.FormatValue(c.id, m_set.GetValue(c.id), true), c.shown) << c.id;
    }
    // Shown numbers are the stored value divided by 10000: 960000 shows as 96.00 and -50000 as
    // -5.00.
    EXPECT_EQ(m_set.FormatValue(2, 960000, false), "96.00");
    EXPECT_EQ(m_set.FormatNumber(51, -50000), "-5.00");
    // The percent unit comes from GetUnitText, while the input unit texts stay empty.
    EXPECT_EQ(m_set.GetInputUnitText(0), "");
    EXPECT_EQ(m_set.GetInputUnitText(1), "");
    EXPECT_EQ(m_set.GetUnitText(0), Percent());
    EXPECT_EQ(m_set.GetEditKind(1), PAR_KIND_TEXT);
    EXPECT_EQ(m_set.ModelCode(), "Z9RXM");
}

TEST_F(ParTypeMTest, InputScalesAreCheckedAgainstThePercentRangeAndEachOther)
{
    const std::string scale0 = Caption("IDS_CAP_INPUT_SCALE0");
    const std::string scale100 = Caption("IDS_CAP_INPUT_SCALE100");
    struct Step {
        int id;
        const char* text;
        std::string error;  // empty: accepted
    };
    // One set, in order: each refusal keeps the value the steps before left.
    const Step steps[] = {
        {1, "96.00", OverRange(scale0, "-5.00", "95.00")},
        {1, "95.00", ""},
        {2, "99.99", OverRange(scale100, "100.00", "105.00")},
        {2, "105.01", OverRange(scale100, "100.00", "105.00")},
        {2, "105.00", ""},
        {1, "96.00", ""},
        {1, "-5.01", OverRange(scale0, "-5.00", "100.00")},
        {51, "-5.00", ""},
        {52, "-0.01", OverRange(scale100, "0.00", "105.00")},
        {52, "0.00", ""},
        {51, "-4.99", OverRange(scale0, "-5.00", "-5.00")},
        {52, "abc", Message("IDS_ERROR_INVALID_INPUT_VALUE")},
    };
    for (const Step& step : steps) {
        const std::string before = m_set.GetValueText(step.id);
        const std::string error = ErrorOf([&] { m_set.SetValueText(step.id, step.text, true); });
        if (step.error.empty()) {
            EXPECT_EQ(error, "<no error>") << step.id << " " << step.text;
            EXPECT_EQ(m_set.GetValueText(step.id), step.text);
        } else {
            EXPECT_EQ(error, step.error) << step.id << " " << step.text;
            // A refused text leaves what the earlier steps stored.
            EXPECT_EQ(m_set.GetValueText(step.id), before);
        }
    }
}

TEST_F(ParTypeMTest, AFileOpensWhateverScalesTheSetHeldBefore)
{
    CParTypeM saved;
    saved.SetValueText(2, "105.00", true);
    saved.SetValueText(1, "96.00", true);
    saved.SetValueText(52, "10.00", true);
    saved.SetValueText(51, "-5.00", true);
    saved.SaveToFile(PathOf("narrow.cfg"));

    // Without raising scale 100 % first, 96 % at 0 % would be checked against 0.00 % at 100 %.
    m_set.SetValueText(1, "-5.00", true);
    m_set.SetValueText(2, "0.00", true);
    // Channel 2 is the mirror case: with 100.00 at 0 %, 10.00 at 100 % would be refused unless 0 %
    // is lowered first, so the file must load in whichever order each channel needs.
    m_set.SetValueText(52, "105.00", true);
    m_set.SetValueText(51, "100.00", true);
    m_set.LoadFromFile(PathOf("narrow.cfg"));
    EXPECT_EQ(Snapshot(m_set), Snapshot(saved));
    EXPECT_EQ(m_set.GetValueText(1), "96.00");
    EXPECT_EQ(m_set.GetValueText(51), "-5.00");
}

TEST_F(ParTypeMTest, AFileWithAScaleOutsideThePercentRangeIsRefused)
{
    m_set.SaveToFile(PathOf("set.cfg"));
    std::string text = ReadFile(PathOf("set.cfg"));
    // -5.01 is one hundredth below the lowest 0 % scale, so the whole load is refused and the set
    // keeps its values.
    text.replace(text.find("P1=0.00"), 7, "P1=-5.01");
    WriteFile(PathOf("wide.cfg"), text);
    const std::string before = Snapshot(m_set);
    EXPECT_EQ(ErrorOf([&] { m_set.LoadFromFile(PathOf("wide.cfg")); }),
              OverRange(Caption("IDS_CAP_INPUT_SCALE0"), "-5.00", "100.00"));
    EXPECT_EQ(Snapshot(m_set), before);
}

TEST_F(ParTypeMTest, MaintenanceAnswers)
{
    for (int channel : {0, 1}) {
        // Seeded with 1 so that each output must be written by the call. -50000 to 1050000 is
        // -5.00 to 105.00, and the minimum span of 50000 is the 5.00 gap that the scale checks
        // demand.
        int low = 1, high = 1, minSpan = 1;
        EXPECT_TRUE(m_set.GetInputCalibLimits(channel, low, high, minSpan));
        EXPECT_EQ(low, -50000);
        EXPECT_EQ(high, 1050000);
        EXPECT_EQ(minSpan, 50000);
        int zeroMin = 0, zeroMax = 0, spanMin = 0, spanMax = 0;
        m_set.GetAdjustLimits(channel, zeroMin, zeroMax, spanMin, spanMax);
        // Zero adjusts within ±5.00, and span within 95.00 to 105.00.
        EXPECT_EQ(std::vector({zeroMin, zeroMax, spanMin, spanMax}), std::vector({-50000, 50000, 950000, 1050000}));
        EXPECT_EQ(m_set.GetInputDecimals(channel), 2);
        EXPECT_EQ(m_set.GetTemperatureUnit(channel), 0);
    }
    EXPECT_EQ(m_set.GetOutputDecimals(), 3);
    // The loop-test limits are inclusive: exactly 105.00 and -5.00 pass, while one unit beyond
    // fails with the caption of 60001 for channel 0 or of 60003 for channel 1.
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(1050000, 0); }), "<no error>");
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(-50000, 1); }), "<no error>");
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(1050001, 0); }),
              OverRange(m_set.GetItemCaption(60001), "-5.00", "105.00"));
    EXPECT_EQ(ErrorOf([&] { m_set.CheckLoopTestValue(-50001, 1); }),
              OverRange(m_set.GetItemCaption(60003), "-5.00", "105.00"));
}

// ---- Against the simulated conditioner ----

TEST_F(ParTypeMTest, EditingOneScaleWritesBothScalesOfItsChannel)
{
    CSimDevice device("Z9RXM");
    // The comm lock is held for the whole test, while commands are exchanged with the simulated
    // device.
    const auto lock = device.Comm().Lock();
    m_set.SetDeviceBound(true);
    m_set.SetValueText(52, "50.00", true);
    // Only item 52 changed, yet both scales of channel 2 go out in one D line: 0, and 50.00 as
    // 500000.
    m_set.WriteItemToDevice(device.Comm(), 52, true);
    EXPECT_EQ(device.Commands(), (std::vector<std::string>{"G02", "I12", "D0 500000"}));
    EXPECT_EQ(device.Link().Numbers(1, 12), (std::vector<int>{0, 500000}));

    device.ClearLog();
    m_set.SetValueText(1, "-5.00", true);
    m_set.WriteItemToDevice(device.Comm(), 1, true);
    // Channel 1's exchange starts with G01 and carries -5.00 as -50000, together with the
    // untouched 100.00 as 1000000.
    EXPECT_EQ(device.Commands(), (std::vector<std::string>{"G01", "I12", "D-50000 1000000"}));

    CParTypeM read;
    read.SetDeviceBound(true);
    // Channel 2 is selected before reading 52, and the one read fills both scales, with 51 getting
    // the 0.00 the device holds.
    device.Comm().SelectChannel(2);
    read.ReadItemFromDevice(device.Comm(), 52);
    EXPECT_EQ(read.GetValueText(52), "50.00");
    EXPECT_EQ(read.GetValueText(51), "0.00");
}

TEST_F(ParTypeMTest, DeviceInformationReadsTheInputScalesButNoInputType)
{
    CSimDevice device("Z9RXM-2");
    const auto lock = device.Comm().Lock();
    CParTypeM writer;
    writer.SetValueText(2, "60.00", true);
    writer.SetValueText(1, "10.00", true);
    // The writer stores 10.00 and 60.00 on channel 1 of the device, and the log is cleared so that
    // only the read's commands are counted.
    writer.WriteItemToDevice(device.Comm(), 1, false);
    device.Link().SetInputSignal(0, 50.0);
    device.ClearLog();

    m_set.ReadFromDevice(device.Comm(), PAR_GROUP_DEVICE_INFO);
    // Item 11 is never selected, and the scales are read with I12 twice.
    EXPECT_FALSE(device.SelectedItem(11));
    const std::vector<std::string> commands = device.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "I12"), 2);
    EXPECT_EQ(m_set.GetValueText(1), "10.00");
    EXPECT_EQ(m_set.GetValueText(2), "60.00");
    // With scales of 10.00 and 60.00, an input at 50 % reads as 10.00 + 0.50 × 50.00 = 35.00,
    // shown beside the raw 50.00%.
    EXPECT_EQ(m_set.GetValueText(60000), "35.00, 50.00%");
    // Row 61003 holds the code the device reports, suffix included.
    EXPECT_EQ(m_set.GetValueText(61003), "Z9RXM-2");
}

} // namespace
