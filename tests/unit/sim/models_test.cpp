/*
 * Checks the list of simulated models and how each model answers items through SimHost.
 * Parameterised cases cover default replies, with E for items a model lacks, write-then-read round
 * trips, and live values as the input signal moves. Further cases cover the bit and output each
 * model uses on burnout, and range capture on temperature and angle models. Each case builds a
 * fresh host from Model, so no state carries over between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim_host.h"

namespace {

// Options for one model with no faults and no log.
z9sim::SimOptions Model(const std::string& code)
{
    return {.modelCode = code, .faults = {}, .log = nullptr};
}

// The list must match exactly, order aside. IsKnownModel takes only exact codes, so a lower-case
// code, trailing space, appended version or unknown suffix is rejected.
TEST(SimModels, EveryModelInBothForms)
{
    std::vector<std::string> expected = {"Z9RXV", "Z9RXV-2", "Z9RXM", "Z9RXM-2", "Z9RXR",
                                         "Z9RXR-2", "Z9RXT", "Z9RXT-2", "Z9RXS", "Z9RXS-2"};
    auto models = z9sim::SimulatedModels();
    std::sort(models.begin(), models.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(models, expected);
    for (const auto& code : expected)
        EXPECT_TRUE(z9sim::IsKnownModel(code)) << code;
    for (const char* code : {"", "Z9RX", "Z9RXV-3", "z9rxv", "Z9RXV ", "Z9RXV-2 1.00"})
        EXPECT_FALSE(z9sim::IsKnownModel(code)) << code;
}

struct ModelItemCase {
    std::string model;
    int item;
    std::string data;
    std::string expected;
};

// GoogleTest finds this PrintTo by argument lookup and uses it to name a failing case by model,
// item and data.
void PrintTo(const ModelItemCase& c, std::ostream* os)
{
    *os << c.model << " item " << c.item << " D" << c.data;
}

class SimModelItems : public ::testing::TestWithParam<ModelItemCase> {};

// The same reply is expected on both channels, so defaults must not differ between them.
TEST_P(SimModelItems, AnswerInBothChannels)
{
    const ModelItemCase& c = GetParam();
    SimHost host(Model(c.model));
    for (int channel : {1, 2})
        EXPECT_EQ(host.Item(channel, c.item, c.data), c.expected) << "channel " << channel;
}

// Defaults of each model's own items; "E" marks items the model does not have.
INSTANTIATE_TEST_SUITE_P(
    Defaults, SimModelItems,
    ::testing::Values(
        ModelItemCase{"Z9RXM", 12, "", "D0 1000000"}, ModelItemCase{"Z9RXM", 14, "", "D0 1000000"},
        ModelItemCase{"Z9RXM", 91, "", "D2"}, ModelItemCase{"Z9RXM", 94, "", "D6"},
        ModelItemCase{"Z9RXM", 84, "", "D\xD0"}, ModelItemCase{"Z9RXM", 97, "Z", "D2"},
        ModelItemCase{"Z9RXM", 80, "Z", "D"}, ModelItemCase{"Z9RXM", 80, "ZZ5 0", "D"},
        ModelItemCase{"Z9RXM", 11, "", "E"}, ModelItemCase{"Z9RXM", 9, "", "E"},
        ModelItemCase{"Z9RXM-2", 90, "2", "DZ9RXM-2 1.00"},

        ModelItemCase{"Z9RXR", 9, "", "D0"}, ModelItemCase{"Z9RXR", 11, "", "D2"},
        ModelItemCase{"Z9RXR", 12, "", "D0 1000000"}, ModelItemCase{"Z9RXR", 16, "", "D1"},
        ModelItemCase{"Z9RXR", 74, "", "D2"}, ModelItemCase{"Z9RXR", 75, "", "D1"},
        ModelItemCase{"Z9RXR", 76, "", "D0"}, ModelItemCase{"Z9RXR", 80, "Z", "D 0 0 0"},
        ModelItemCase{"Z9RXR", 87, "", "D1000000"}, ModelItemCase{"Z9RXR", 91, "", "D0"},
        ModelItemCase{"Z9RXR", 94, "", "D4"}, ModelItemCase{"Z9RXR", 98, "", "D0 1000000"},
        ModelItemCase{"Z9RXR", 14, "", "E"}, ModelItemCase{"Z9RXR", 17, "", "E"},
        ModelItemCase{"Z9RXR", 84, "", "E"}, ModelItemCase{"Z9RXR", 95, "", "E"},
        ModelItemCase{"Z9RXR", 97, "Z", "E"}, ModelItemCase{"Z9RXR", 77, "", "E"},
        ModelItemCase{"Z9RXR", 25, "", "E"},

        ModelItemCase{"Z9RXT", 9, "", "D0"}, ModelItemCase{"Z9RXT", 11, "", "D1"},
        ModelItemCase{"Z9RXT", 12, "", "D0 10000000"}, ModelItemCase{"Z9RXT", 16, "", "D1"},
        ModelItemCase{"Z9RXT", 74, "", "D2"}, ModelItemCase{"Z9RXT", 77, "", "D0"},
        ModelItemCase{"Z9RXT", 78, "", "D0"}, ModelItemCase{"Z9RXT", 80, "Z", "D 0 0 0"},
        ModelItemCase{"Z9RXT", 26, "", "D250000"}, ModelItemCase{"Z9RXT", 25, "", "D-10250"},
        ModelItemCase{"Z9RXT", 75, "", "E"}, ModelItemCase{"Z9RXT", 76, "", "E"},
        ModelItemCase{"Z9RXT", 87, "", "E"}, ModelItemCase{"Z9RXT", 97, "Z", "E"},

        ModelItemCase{"Z9RXS", 6, "", "D0 2700000"}, ModelItemCase{"Z9RXS", 8, "", "D0"},
        ModelItemCase{"Z9RXS", 28, "", "D-50000"}, ModelItemCase{"Z9RXS", 29, "", "D1050000"},
        ModelItemCase{"Z9RXS", 14, "", "D0 1000000"}, ModelItemCase{"Z9RXS", 97, "Z", "D2"},
        ModelItemCase{"Z9RXS", 98, "", "D0 2700000"}, ModelItemCase{"Z9RXS", 80, "Z", "D"},
        ModelItemCase{"Z9RXS", 11, "", "E"}, ModelItemCase{"Z9RXS", 12, "", "E"},
        ModelItemCase{"Z9RXS-2", 90, "0", "DZ9RXS-2"}));

struct ModelWriteCase {
    std::string model;
    int item;
    std::string write;
    std::string read;
    std::string expected;
};

void PrintTo(const ModelWriteCase& c, std::ostream* os)
{
    *os << c.model << " item " << c.item << " D" << c.write;
}

class SimModelWrites : public ::testing::TestWithParam<ModelWriteCase> {};

// The write goes to channel 2, and the read reuses the selection it left; read holds an extra
// selector, such as Z for item 80.
TEST_P(SimModelWrites, ReadBackWhatWasWritten)
{
    const ModelWriteCase& c = GetParam();
    SimHost host(Model(c.model));
    EXPECT_EQ(host.Item(2, c.item, c.write), "D");
    EXPECT_EQ(host.Ask("D" + c.read), c.expected);
}

// Writes to item 80 use the ZZ form, and the Z read returns the stored values after a leading
// space. Item 6 accepts a start above its end, and item 84 stores bytes above 127 as given.
INSTANTIATE_TEST_SUITE_P(
    Items, SimModelWrites,
    ::testing::Values(ModelWriteCase{"Z9RXM", 12, "-50000 1050000", "", "D-50000 1050000"},
                      ModelWriteCase{"Z9RXR", 9, "1", "", "D1"}, ModelWriteCase{"Z9RXR", 11, "7", "", "D7"},
                      ModelWriteCase{"Z9RXR", 12, "-2000000 8500000", "", "D-2000000 8500000"},
                      ModelWriteCase{"Z9RXR", 74, "0", "", "D0"}, ModelWriteCase{"Z9RXR", 75, "0", "", "D0"},
                      ModelWriteCase{"Z9RXR", 76, "200000", "", "D200000"},
                      ModelWriteCase{"Z9RXR", 80, "ZZ-100000 0", "Z", "D -100000 0 0"},
                      ModelWriteCase{"Z9RXT", 77, "1", "", "D1"}, ModelWriteCase{"Z9RXT", 78, "234560", "", "D234560"},
                      ModelWriteCase{"Z9RXS", 6, "3000000 900000", "", "D3000000 900000"},
                      ModelWriteCase{"Z9RXS", 8, "1", "", "D1"}, ModelWriteCase{"Z9RXS", 28, "0", "", "D0"},
                      ModelWriteCase{"Z9RXS", 29, "1000000", "", "D1000000"},
                      ModelWriteCase{"Z9RXS", 84, "\x81" "deg", "", "D\x81" "deg"}));

struct ModelLiveCase {
    std::string name;
    std::string model;
    double signal;
    // Each setup write must answer D before the signal is set, or the case stops.
    std::vector<std::pair<int, std::string>> setup;  // written on channel 1 first
    std::vector<std::pair<int, std::string>> reads;  // item, whole reply on channel 1
};

class SimModelLiveValues : public ::testing::TestWithParam<ModelLiveCase> {};

TEST_P(SimModelLiveValues, FollowTheSignal)
{
    const ModelLiveCase& c = GetParam();
    SimHost host(Model(c.model));
    for (const auto& [item, data] : c.setup)
        ASSERT_EQ(host.Item(1, item, data), "D") << item << " " << data;
    host.link.SetInputSignal(0, c.signal);
    for (const auto& [item, reply] : c.reads)
        EXPECT_EQ(host.Item(1, item), reply) << "item " << item;
}

// Z9RXT puts 50 percent of its 0..10000000 range on item 4, while item 5 stays a percent. Z9RXS
// gives 50 percent of 0..2700000 as 1350000. Across zero, half of the 1500000 way from 3000000
// round to 900000 lands at 3750000, reported as 150000. RTD over-range needs more than 10 percent,
// and item 3 stops at 1100000. 262144 and 524288 equal the over-range up and down bits. Held: 100
// percent plus output zero 30000 gives 1030000, capped by item 29 at 1010000 with no bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimModelLiveValues,
    ::testing::Values(
        ModelLiveCase{"PercentInput", "Z9RXM", 50.0, {}, {{4, "D500000"}, {5, "D500000"}, {3, "D500000"}, {2, "D120000"}}},
        ModelLiveCase{"PercentInputHasNoInputAdjust",
                      "Z9RXM",
                      50.0,
                      {{80, "ZZ10000 0"}},
                      {{4, "D500000"}, {3, "D500000"}}},
        ModelLiveCase{"RtdInCelsius", "Z9RXR", 50.0, {}, {{4, "D500000"}, {5, "D500000"}, {87, "D1192500"}, {0, "D0"}}},
        ModelLiveCase{"RtdOffsets",
                      "Z9RXR",
                      50.0,
                      {{80, "ZZ10000 0"}, {80, "S20000"}},
                      {{4, "D515000"}, {5, "D515000"}, {3, "D515000"}}},
        ModelLiveCase{"RtdOverRangeBeyondTenPercent", "Z9RXR", 111.0, {}, {{0, "D262144"}, {3, "D1100000"}}},
        ModelLiveCase{"RtdWithinTenPercent", "Z9RXR", 110.0, {}, {{0, "D0"}, {3, "D1100000"}}},
        ModelLiveCase{"ThermocoupleInCelsius",
                      "Z9RXT",
                      50.0,
                      {},
                      {{4, "D5000000"}, {5, "D500000"}, {26, "D250000"}, {25, "D194750"}}},
        ModelLiveCase{"AngleForward", "Z9RXS", 50.0, {}, {{4, "D1350000"}, {5, "D500000"}, {3, "D500000"}}},
        ModelLiveCase{"AngleAgainstTheDirection", "Z9RXS", 50.0, {{8, "1"}}, {{4, "D3150000"}}},
        ModelLiveCase{"AngleAcrossZero", "Z9RXS", 50.0, {{6, "3000000 900000"}}, {{4, "D150000"}}},
        ModelLiveCase{"AngleAboveTheRange", "Z9RXS", 101.0, {}, {{3, "D1050000"}, {0, "D262144"}}},
        ModelLiveCase{"AngleBelowTheRange", "Z9RXS", -1.0, {{28, "-20000"}}, {{3, "D-20000"}, {0, "D524288"}}},
        ModelLiveCase{"AngleHeldByOverRangeOutputs",
                      "Z9RXS",
                      100.0,
                      {{82, "30000"}, {29, "1010000"}},
                      {{3, "D1010000"}, {0, "D0"}}}),
    [](const auto& info) { return info.param.name; });

struct BurnoutCase {
    std::string model;
    // An empty burnoutType skips the item 74 write, since models without item 74 answer E.
    std::string burnoutType;  // item 74, empty for models without it
    int bits;
    std::string outputPercent;
};

class SimModelBurnout : public ::testing::TestWithParam<BurnoutCase> {};

TEST_P(SimModelBurnout, SetsItsBitAndDrivesTheOutput)
{
    const BurnoutCase& c = GetParam();
    // A signal of 200 percent is set before burnout, so the expected output shows burnout's own
    // drive rather than the signal.
    SimHost host(Model(c.model));
    if (!c.burnoutType.empty()) {
        ASSERT_EQ(host.Item(2, 74, c.burnoutType), "D");
    }
    host.link.SetInputSignal(1, 200.0);
    host.link.SetBurnout(1, true);
    EXPECT_EQ(host.Item(2, 0), "D" + std::to_string(c.bits));
    EXPECT_EQ(host.Item(2, 3), c.outputPercent);
    // Burnout on channel 2 must leave channel 1's status word empty.
    EXPECT_EQ(host.link.Status(0), 0);
}

// Item 74 picks the direction: types 0 and 2 set bit 0x400000 with 1100000, while type 1 sets
// 0x800000 and drives to -100000. Models without item 74 drive up to 1050000.
INSTANTIATE_TEST_SUITE_P(Models, SimModelBurnout,
                         ::testing::Values(BurnoutCase{"Z9RXR", "0", 0x400000, "D1100000"},
                                           BurnoutCase{"Z9RXR", "1", 0x800000, "D-100000"},
                                           BurnoutCase{"Z9RXT", "2", 0x400000, "D1100000"},
                                           BurnoutCase{"Z9RXM", "", 0x400000, "D1050000"},
                                           BurnoutCase{"Z9RXS", "", 0x400000, "D1050000"}));

// 10 and 60 percent of Z9RXT's 0..10000000 range are captured as 1000000 and 6000000 and stored
// into item 12 by DR.
TEST(SimModelCalibration, TemperatureRangeIsCapturedInCelsius)
{
    SimHost host(Model("Z9RXT"));
    host.Item(1, 98, "M");
    host.link.SetInputSignal(0, 10.0);
    host.Ask("DL");
    host.link.SetInputSignal(0, 60.0);
    host.Ask("DH");
    EXPECT_EQ(host.Ask("D"), "D1000000 6000000");
    host.Ask("DR");
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{1000000, 6000000}));
}

// A third of 2700000 is captured as the low end, 900000; with no DH the high end keeps 2700000,
// and DR stores the pair in item 6.
TEST(SimModelCalibration, AngleRangeGoesToThePositions)
{
    SimHost host(Model("Z9RXS"));
    host.Item(2, 98, "M");
    host.link.SetInputSignal(1, 100.0 / 3.0);
    host.Ask("DL");
    host.Ask("DR");
    EXPECT_EQ(host.link.Numbers(1, 6), (std::vector<int>{900000, 2700000}));
}

}  // namespace
