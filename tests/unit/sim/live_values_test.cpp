/*
 * Drives an in-process simulated DC input conditioner through SimHost and checks what its items
 * and status words report. Each live case writes setup items on channel 1, sets the link's input
 * signal in percent, then reads items back. Link calls index channels from 0, while the channel
 * chosen with G counts from 1, so SetInputSignal(0, …) feeds Item(1, …). Other tests cover the
 * item 0 status word alongside link.Status, the mode of item 1, range capture on items 98 and 99,
 * and the write-lock fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_host.h"

namespace {

// Status bits as they appear both in item 0 replies and in link.Status; replies are compared with
// the decimal text of these values.
constexpr int kOutputFixed = 0x2000;
constexpr int kChannel1Off = 0x8000;
constexpr int kChannel2Off = 0x10000;
constexpr int kWriteLock = 0x20000;
constexpr int kOverRangeUp = 0x40000;
constexpr int kOverRangeDown = 0x80000;
constexpr int kBurnoutUp = 0x400000;

// Values are fixed point with four decimals: with the default 40000..200000 input scale, a 50
// percent signal reads 40000 + 0.5 × 160000 = 120000 on item 4 and 500000 on item 5.
struct LiveCase {
    std::string name;
    double signal;
    std::vector<std::pair<int, std::string>> setup;  // item, data written on channel 1 before reading
    std::string input;          // item 4
    std::string inputPercent;   // item 5
    std::string outputPercent;  // item 3
    std::string output;         // item 2
};

class DcInputLiveValues : public ::testing::TestWithParam<LiveCase> {};

TEST_P(DcInputLiveValues, FollowTheSignalThroughScalesTableAndAdjustment)
{
    const LiveCase& c = GetParam();
    SimHost host;
    for (const auto& [item, data] : c.setup)
        ASSERT_EQ(host.Item(1, item, data), "D") << item << " " << data;
    // The signal is set after the setup writes, so the reads already see the written scales, table
    // and adjustments.
    host.link.SetInputSignal(0, c.signal);
    EXPECT_EQ(host.Item(1, 4), c.input);
    EXPECT_EQ(host.Item(1, 5), c.inputPercent);
    EXPECT_EQ(host.Item(1, 3), c.outputPercent);
    EXPECT_EQ(host.Item(1, 2), c.output);
    // Only channel 1 received a signal, so channel 2's item 3 must stay at zero.
    EXPECT_EQ(host.Item(2, 3), "D0") << "channel 2 keeps its own signal";
}

// Three points followed by W, then item 95 set to 1 to switch the table on; at 75 percent the
// input lies between (500000, 250000) and (1000000, 1000000), giving 250000 + 0.5 × 750000 =
// 625000 and an output of 40000 + 0.625 × 160000 = 140000.
const std::vector<std::pair<int, std::string>> kThreePointTable = {
    {97, "Z3"},        {97, "X0D0"},       {97, "Y0D0"}, {97, "X1D500000"}, {97, "Y1D250000"},
    {97, "X2D1000000"}, {97, "Y2D1000000"}, {97, "W"},    {95, "1"}};

// OtherScales: 25 percent of -100000..100000 is -50000, and of 0..100000 is 25000. InputZero adds
// one percent of the span, 120000 + 1600, and a span of 1010000 turns 50 into 50.5 percent. The
// held cases stop item 3 at -5..105 percent: 120 percent gives 1050000 and 40000 + 1.05 × 160000 =
// 208000.
INSTANTIATE_TEST_SUITE_P(
    Cases, DcInputLiveValues,
    ::testing::Values(
        LiveCase{"HalfOfFourToTwenty", 50.0, {}, "D120000", "D500000", "D500000", "D120000"},
        LiveCase{"OtherScales", 25.0, {{12, "-100000 100000"}, {19, "0 100000"}}, "D-50000", "D250000", "D250000",
                 "D25000"},
        LiveCase{"TableOn", 75.0, kThreePointTable, "D160000", "D750000", "D625000", "D140000"},
        LiveCase{"TableStoredButOff", 75.0, {{97, "Z3"}, {97, "X1D500000"}, {97, "W"}}, "D160000", "D750000",
                 "D750000", "D160000"},
        LiveCase{"InputZero", 50.0, {{80, "ZZ10000 0"}}, "D121600", "D510000", "D510000", "D121600"},
        LiveCase{"InputSpan", 50.0, {{80, "S1010000"}}, "D120800", "D505000", "D505000", "D120800"},
        LiveCase{"OutputZero", 50.0, {{82, "10000"}}, "D120000", "D500000", "D510000", "D121600"},
        LiveCase{"OutputSpan", 50.0, {{83, "S1010000"}}, "D120000", "D500000", "D505000", "D120800"},
        LiveCase{"OutputHeldAtTheTop", 120.0, {}, "D232000", "D1200000", "D1050000", "D208000"},
        LiveCase{"OutputHeldAtTheBottom", -20.0, {}, "D8000", "D-200000", "D-50000", "D32000"}),
    [](const auto& info) { return info.param.name; });

struct StatusCase {
    double signal;
    int bits;
};

class DcInputOverRange : public ::testing::TestWithParam<StatusCase> {};

TEST_P(DcInputOverRange, StatusFollowsTheSignal)
{
    SimHost host;
    host.link.SetInputSignal(1, GetParam().signal);
    EXPECT_EQ(host.Item(2, 0), "D" + std::to_string(GetParam().bits));
    EXPECT_EQ(host.Item(1, 0), "D0");
}

INSTANTIATE_TEST_SUITE_P(Signals, DcInputOverRange,
                         ::testing::Values(StatusCase{-5.0, 0}, StatusCase{105.0, 0}, StatusCase{105.5, kOverRangeUp},
                                           StatusCase{-5.5, kOverRangeDown}, StatusCase{50.0, 0}));

// Burnout sets its bit and pushes the output percent to 105; clearing it empties the status word
// again.
TEST(DcInputStatus, BurnoutDrivesTheOutputUp)
{
    SimHost host;
    host.link.SetInputSignal(0, 50.0);
    host.link.SetBurnout(0, true);
    EXPECT_EQ(host.link.Status(0), kBurnoutUp);
    EXPECT_EQ(host.Item(1, 3), "D1050000");
    host.link.SetBurnout(0, false);
    EXPECT_EQ(host.Item(1, 0), "D0");
}

// Item 88 chooses which channel is off, and the bit shows in channel 1's item 0 and in the second
// status word alike; writing 0 clears both bits.
TEST(DcInputStatus, ChannelEnableSetsTheOffBitsInBothWords)
{
    SimHost host;
    host.Item(1, 88, "1");
    EXPECT_EQ(host.Item(1, 0), "D" + std::to_string(kChannel2Off));
    EXPECT_EQ(host.link.Status(1), kChannel2Off);
    host.Item(1, 88, "2");
    EXPECT_EQ(host.Item(1, 0), "D" + std::to_string(kChannel1Off));
    host.Item(1, 88, "0");
    EXPECT_EQ(host.Item(1, 0), "D0");
}

// Item 1 set to 2 sets kOutputFixed in both words and freezes item 3 where it was. Writing item 3
// on channel 2 then moves that channel's output to 40000 + 0.25 × 160000 = 80000. Ask("D") rereads
// whichever item is still selected.
TEST(DcInputLoopTest, ModeTwoFixesTheOutputAtItsValue)
{
    SimHost host;
    host.link.SetInputSignal(0, 50.0);
    EXPECT_EQ(host.Item(1, 1, "2"), "D");
    EXPECT_EQ(host.link.Status(0), kOutputFixed);
    EXPECT_EQ(host.link.Status(1), kOutputFixed);
    host.link.SetInputSignal(0, 80.0);
    EXPECT_EQ(host.Item(1, 3), "D500000") << "held where it was";
    EXPECT_EQ(host.Item(2, 3, "250000"), "D");
    EXPECT_EQ(host.Ask("D"), "D250000");
    EXPECT_EQ(host.Item(2, 2), "D80000");
    EXPECT_EQ(host.Item(1, 1, "0"), "D");
    EXPECT_EQ(host.link.Status(0), 0);
    EXPECT_EQ(host.Item(1, 3), "D800000") << "follows the signal again";
}

// Modes 1 and 3 are stored and read back, but neither sets the fixed-output bit.
TEST(DcInputLoopTest, OtherModesLeaveTheOutputLive)
{
    SimHost host;
    for (const char* mode : {"1", "3"}) {
        host.Item(1, 1, mode);
        EXPECT_EQ(host.Ask("D"), std::string("D") + mode);
        EXPECT_EQ(host.link.Status(0), 0);
    }
}

// Item 98 with M opens capture for channel 2's input scale, and its word reads 0x4. DL and DH take
// 40000 + 0.1 × 160000 = 56000 and 40000 + 0.9 × 160000 = 184000, which stay pending until DR
// writes them to item 12.
TEST(DcInputCalibration, InputCapturesAndStoresTheRange)
{
    SimHost host;
    EXPECT_EQ(host.Item(2, 98, "M"), "D");
    EXPECT_EQ(host.link.Status(1), 0x4);
    EXPECT_EQ(host.link.Status(0), 0);
    host.link.SetInputSignal(1, 10.0);
    EXPECT_EQ(host.Ask("DL"), "D");
    host.link.SetInputSignal(1, 90.0);
    EXPECT_EQ(host.Ask("DH"), "D");
    EXPECT_EQ(host.Ask("D"), "D56000 184000");
    EXPECT_EQ(host.link.Numbers(1, 12), (std::vector<int>{40000, 200000})) << "not before R";
    EXPECT_EQ(host.Ask("DR"), "D");
    EXPECT_EQ(host.link.Numbers(1, 12), (std::vector<int>{56000, 184000}));
    EXPECT_EQ(host.link.Status(1), 0);
}

// Item 99 captures from the live output: at 30 percent, 40000 + 0.3 × 160000 = 88000. DD drops the
// capture and leaves item 19 as it was.
TEST(DcInputCalibration, CancelKeepsTheRange)
{
    SimHost host;
    host.link.SetInputSignal(0, 30.0);
    host.Item(1, 99, "M");
    EXPECT_EQ(host.link.Status(0), 0x8);
    EXPECT_EQ(host.Ask("DL"), "D");
    EXPECT_EQ(host.Ask("D"), "D88000 200000") << "the live output captured";
    EXPECT_EQ(host.Ask("DD"), "D");
    EXPECT_EQ(host.link.Status(0), 0);
    EXPECT_EQ(host.Ask("D"), "D40000 200000");
    EXPECT_EQ(host.link.Numbers(0, 19), (std::vector<int>{40000, 200000}));
}

// A plain read of item 98 does not enter capture mode, so every capture command is refused.
TEST(DcInputCalibration, CapturesNeedTheMode)
{
    SimHost host;
    host.Item(1, 98);
    for (const char* command : {"DL", "DH", "DR", "DX"})
        EXPECT_EQ(host.Ask(command), "E") << command;
}

// While the write-lock fault is set, every write answers E but reads still answer. The Z selector
// of item 80 and R of item 97 are accepted as reads. Clearing the faults makes writes work again.
TEST(DcInputWriteLock, RefusesEveryWriteButAnswersReads)
{
    SimHost host(z9sim::SimOptions{.modelCode = "Z9RXV", .faults = {.writeLock = true}, .log = nullptr});
    EXPECT_EQ(host.link.Status(0), kWriteLock);
    for (auto [item, data] : std::vector<std::pair<int, std::string>>{
             {1, "2"}, {3, "5"}, {12, "0 100000"}, {84, "m"}, {80, "ZZ1 0"}, {80, "S1"}, {82, "1"},
             {83, "S1"}, {97, "Z3"}, {97, "X1D5"}, {97, "W"}, {98, "M"}, {99, "M"}}) {
        EXPECT_EQ(host.Item(1, item, data), "E") << item << " " << data;
    }
    EXPECT_EQ(host.Item(1, 12), "D40000 200000");
    EXPECT_EQ(host.Item(1, 80, "Z"), "D 0 0 1000000");
    EXPECT_EQ(host.Item(1, 97, "R"), "D");
    EXPECT_EQ(host.Item(1, 0), "D" + std::to_string(kWriteLock));
    host.link.SetFaults({});
    EXPECT_EQ(host.Item(1, 12, "0 100000"), "D");
}

}  // namespace
