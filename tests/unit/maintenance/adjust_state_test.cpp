/*
 * Unit tests for CAdjustState, which turns a polled CAdjustInfo record into slider positions,
 * ranges and labels, and writes slider moves back into a record. A position is the device value
 * divided by a per-slider factor. A Move multiplies the position back by that factor and stores it
 * only in the selected channel. Refresh decides whether a polled record replaces the held one. The
 * first record and any change of validity copy at once. Otherwise a record is copied only after
 * kIdleMs without moves, measured on an unsigned tick count that may wrap.
 */
#include "maintenance/adjust_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t kIdle = CAdjustState::kIdleMs;

// A DC-input record as a poll reads it, with values finer than a slider step.
CAdjustInfo DcRecord()
{
    CAdjustInfo record;
    record.m_bValid = true;
    record.m_nInputChannels = record.m_nOutputChannels = 2;
    record.m_nInputZeroMin = {-50000, -50000};
    record.m_nInputZeroMax = {50000, 50000};
    record.m_nInputSpanMin = {950000, 950000};
    record.m_nInputSpanMax = {1050000, 1050000};
    // 1234 and 1000123 are not multiples of the factor 10, so the exactness test can see whether a
    // Move to another slider rounds them.
    record.m_nInputZero = {1234, -7};
    record.m_nInputSpan = {1000123, 999999};
    record.m_nOutputZero = {-1239, 5};
    record.m_nOutputSpan = {1000001, 1000000};
    record.m_strInputUnit = {"mA", "V"};
    return record;
}

// Model type 1 scales inputs by 100, so the limits ±180000 give a slider range of ±1800.
CAdjustInfo FahrenheitRecord()
{
    CAdjustInfo record = DcRecord();
    record.m_nModelType = 1;
    record.m_nInputZeroMin = record.m_nInputSpanMin = {-180000, -180000};
    record.m_nInputZeroMax = record.m_nInputSpanMax = {180000, 180000};
    record.m_nInputZero = {12345, 0};
    record.m_nInputSpan = {-99, 0};
    record.m_strInputUnit = {"\xC2\xB0" "F", "\xC2\xB0" "F"};
    return record;
}

TEST(AdjustStateTest, TemperatureInputsMoveInHundredthsEverythingElseInThousandths)
{
    // Models 0, 3 and 12 scale inputs by 10 and show 3 decimals. Models 1 and 2 use 100 and 2 for
    // inputs, while their outputs keep 10 and 3.
    for (int model : {0, 3, 12}) {
        EXPECT_EQ(CAdjustState::Factor(AdjustSlider::InputZero, model), 10);
        EXPECT_EQ(CAdjustState::Decimals(AdjustSlider::InputSpan, model), 3);
    }
    for (int model : {1, 2}) {
        EXPECT_EQ(CAdjustState::Factor(AdjustSlider::InputSpan, model), 100);
        EXPECT_EQ(CAdjustState::Decimals(AdjustSlider::InputZero, model), 2);
        EXPECT_EQ(CAdjustState::Factor(AdjustSlider::OutputZero, model), 10);
        EXPECT_EQ(CAdjustState::Decimals(AdjustSlider::OutputSpan, model), 3);
    }
    EXPECT_FALSE(CAdjustState::HasInputAdjustment(3));
    EXPECT_FALSE(CAdjustState::HasInputAdjustment(12));
    EXPECT_TRUE(CAdjustState::HasInputAdjustment(1));
}

TEST(AdjustStateTest, InputRangesFollowTheSelectedChannelsLimits)
{
    CAdjustState state;
    CAdjustInfo record = FahrenheitRecord();
    record.m_nInputZeroMin[1] = -100000;
    record.m_nInputZeroMax[1] = 100099;
    // Channel 0's limits of ±180000 divided by the factor 100 give ±1800.
    EXPECT_EQ(state.WantedRange(AdjustSlider::InputZero, record), (SliderRange{-1800, 1800}));
    EXPECT_EQ(state.WantedRange(AdjustSlider::InputSpan, record), (SliderRange{-1800, 1800}));
    state.m_nInputChannel = 1;
    // Channel 1's max of 100099 / 100 drops the remainder and gives 1000, so the range is ±1000.
    EXPECT_EQ(state.WantedRange(AdjustSlider::InputZero, record), (SliderRange{-1000, 1000}));
    EXPECT_EQ(state.WantedRange(AdjustSlider::InputSpan, DcRecord()), (SliderRange{95000, 105000}));
    // Output ranges are expected to be 95000–105000 and ±5000 even though this record's input span
    // limits are ±180000.
    EXPECT_EQ(state.WantedRange(AdjustSlider::OutputSpan, record), (SliderRange{95000, 105000}));
    EXPECT_EQ(state.WantedRange(AdjustSlider::OutputZero, record), (SliderRange{-5000, 5000}));
}

TEST(AdjustStateTest, UntouchedValuesStayExactWhenAnotherSliderMoves)
{
    CAdjustState state;
    ASSERT_TRUE(state.Refresh(DcRecord(), 0));
    // 1234 / 10 gives position 123, which is labelled with 3 decimals as 0.123 followed by channel
    // 0's unit.
    EXPECT_EQ(state.Position(AdjustSlider::InputZero), 123);
    EXPECT_EQ(state.Label(AdjustSlider::InputZero, 123), "0.123mA");
    // Position 100500 × 10 = 1005000 goes into output channel 0 only. Every other field must keep
    // its unrounded device value rather than be rebuilt from a position.
    state.Move(AdjustSlider::OutputSpan, 100500, 10);
    const CAdjustInfo& sent = state.Record();
    EXPECT_EQ(sent.m_nOutputSpan, (std::array<int, 2>{1005000, 1000000}));
    EXPECT_EQ(sent.m_nInputZero, (std::array<int, 2>{1234, -7}));
    EXPECT_EQ(sent.m_nInputSpan, (std::array<int, 2>{1000123, 999999}));
    EXPECT_EQ(sent.m_nOutputZero, (std::array<int, 2>{-1239, 5}));
}

TEST(AdjustStateTest, AMoveStoresTheSelectedChannelsValue)
{
    CAdjustState state;
    state.Refresh(FahrenheitRecord(), 0);
    state.m_nInputChannel = 1;
    state.m_nOutputChannel = 1;
    // On channel 1, -1800 × 100 = -180000 and -3 × 10 = -30. The channel 0 entries keep their
    // record values.
    state.Move(AdjustSlider::InputZero, -1800, 1);
    state.Move(AdjustSlider::OutputZero, -3, 1);
    EXPECT_EQ(state.Record().m_nInputZero, (std::array<int, 2>{12345, -180000}));
    EXPECT_EQ(state.Record().m_nOutputZero, (std::array<int, 2>{-1239, -30}));
    EXPECT_EQ(state.Label(AdjustSlider::InputZero, -1800), "-18.00\xC2\xB0" "F");
    EXPECT_EQ(state.Label(AdjustSlider::OutputZero, -3), "-0.003%");
}

TEST(AdjustStateTest, DeviceValuesWaitTwoSecondsAfterTheLastMove)
{
    CAdjustState state;
    state.Refresh(DcRecord(), 100);
    // Position 40 stores 400, and the move at tick 1000 starts the idle wait.
    state.Move(AdjustSlider::InputZero, 40, 1000);
    CAdjustInfo moved = DcRecord();
    moved.m_nInputZero[0] = 9999;
    // One tick short of kIdleMs after the move, the poll is ignored and the moved value stays.
    EXPECT_FALSE(state.Refresh(moved, 1000 + kIdle - 1));
    EXPECT_EQ(state.Value(AdjustSlider::InputZero), 400);
    EXPECT_TRUE(state.Refresh(moved, 1000 + kIdle));
    EXPECT_EQ(state.Value(AdjustSlider::InputZero), 9999);
}

TEST(AdjustStateTest, IdleTimeSurvivesTheTickCounterWrapping)
{
    CAdjustState state;
    state.Refresh(DcRecord(), 0);
    // Elapsed time is an unsigned difference. From 0xFFFFFF00 to 0x100 is 0x200 ticks, which is
    // under kIdleMs, while to kIdle it is kIdle + 0x100.
    state.Move(AdjustSlider::InputZero, 1, 0xFFFFFF00u);
    EXPECT_FALSE(state.Refresh(DcRecord(), 0x100));
    EXPECT_TRUE(state.Refresh(DcRecord(), kIdle));
}

TEST(AdjustStateTest, AChangeOfValidityCopiesAtOnce)
{
    CAdjustState state;
    state.Refresh(DcRecord(), 0);
    state.Move(AdjustSlider::InputSpan, 100000, 50);
    // The record turns invalid one tick after a move, yet it is copied because its validity
    // changed.
    EXPECT_TRUE(state.Refresh(CAdjustInfo{}, 51));
    EXPECT_FALSE(state.Record().m_bValid);
    EXPECT_EQ(state.Position(AdjustSlider::InputSpan), 100000);
    state.Move(AdjustSlider::InputSpan, 99000, 60);
    // With validity unchanged, the idle wait applies again until a valid record arrives at tick
    // 62.
    EXPECT_FALSE(state.Refresh(CAdjustInfo{}, 61));
    EXPECT_TRUE(state.Refresh(DcRecord(), 62));
}

TEST(AdjustStateTest, TheFirstRecordIsAlwaysCopied)
{
    CAdjustState state;
    // A default record is invalid, yet the first Refresh copies it. Its output unit and 3 decimals
    // then give the label 100.000%.
    EXPECT_TRUE(state.Refresh(CAdjustInfo{}, 0));
    EXPECT_EQ(state.Label(AdjustSlider::OutputSpan, 100000), "100.000%");
}

}  // namespace
