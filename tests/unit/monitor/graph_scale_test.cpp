/*
 * Checks the axis-scaling helpers against tables of inputs and expected results, tagging each
 * failure with its input. NiceStep picks a tick step on the 1-2-5 ladder near a fifth of the span
 * and reports a digit count. MeterStep does the same with a floor and keeps the span's sign.
 * AxisValues lists tick positions. WithoutMinusZero cleans label text, and MapToPixel maps values
 * to pixel coordinates.
 */
#include "monitor/graph_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct StepCase { double span; double step; int digits; };

TEST(NiceStep, TakesAFifthOfTheSpanOnTheOneTwoFiveLadder)
{
    // A fifth of the span is rounded onto the ladder: 2.4 / 5 = 0.48 gives 0.5, and 45 / 5 = 9
    // gives 10.
    const StepCase cases[] = {
        {0.0001, 0.00002, 5}, {0.001, 0.0002, 4}, {0.1, 0.02, 2},    {1.0, 0.2, 1},
        {2.4, 0.5, 1},        {3.0, 1.0, 1},      {5.0, 1.0, 1},     {10.0, 2.0, 1},
        {45.0, 10.0, 1},      {50.0, 10.0, 2},    {114.0, 20.0, 2},  {2000.0, 500.0, 3},
        {36000.0, 10000.0, 4}, {72000000.0, 10000000.0, 8},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes a call that never writes digits fail the check.
        int digits = -1;
        EXPECT_DOUBLE_EQ(NiceStep(c.span, digits), c.step) << c.span;
        EXPECT_EQ(digits, c.digits) << c.span;
    }
}

TEST(NiceStep, AnEmptyOrBrokenSpanGivesNoStepAndKeepsTheDigits)
{
    // Zero, negative, NaN and infinite spans all return 0 and leave digits as they were, here 7.
    for (double span : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        int digits = 7;
        EXPECT_EQ(NiceStep(span, digits), 0.0) << span;
        EXPECT_EQ(digits, 7);
    }
}

struct MeterStepCase { double span; double step; };

TEST(MeterStep, FollowsTheLadderWithAFloorAndTheSignOfTheSpan)
{
    // The floor shows at 0.0001, which gives 0.0001 rather than the ladder's 0.00002. Negative
    // spans mirror the positive step: -10 gives -2.
    const MeterStepCase cases[] = {
        {0.0, 0.0},  {17.6, 5.0},  {-10.0, -2.0}, {1.0, 0.2},      {1000.0, 200.0},
        {0.0001, 0.0001}, {-0.0002, -0.0001}, {396.0, 100.0}, {110.0, 20.0}, {0.0011, 0.0002},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MeterStep(c.span), c.step) << c.span;
}

struct AxisCase { double min; double max; double step; std::vector<double> values; };

TEST(AxisValues, WalkFromTheTruncatedMinimumToTheMaximum)
{
    // The walk starts at the minimum truncated toward zero to a multiple of the step, so -7 with
    // step 20 starts at 0, not -20, while -0.3 with step 0.2 starts at -0.2. A zero step yields
    // nothing.
    const AxisCase cases[] = {
        {-7.0, 107.0, 20.0, {0, 20, 40, 60, 80, 100}},
        {0.0, 1.0, 0.2, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {-1.0, 1.0, 0.5, {-1, -0.5, 0, 0.5, 1}},
        {-0.3, 0.7, 0.2, {-0.2, 0, 0.2, 0.4, 0.6}},
        {3.0, 4.0, 0.0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> values = AxisValues(c.min, c.max, c.step);
        ASSERT_EQ(values.size(), c.values.size()) << c.min << " … " << c.max;
        // A tolerance is needed because repeated steps of 0.2 pick up floating-point error.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-12);
    }
}

struct MinusZeroCase { const char* text; const char* shown; };

TEST(WithoutMinusZero, DropsTheSignOfZeroOnly)
{
    // Only a minus in front of a number made of zeros goes: "-0.01" keeps it, "-.0" loses it, and
    // a lone "-" or empty text is unchanged.
    const MinusZeroCase cases[] = {
        {"-0", "0"}, {"-0.00", "0.00"}, {" -0", " 0"}, {"-0.01", "-0.01"},
        {"-10", "-10"}, {"-", "-"}, {"0", "0"}, {"", ""}, {"-.0", ".0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutMinusZero(c.text), c.shown) << c.text;
}

struct PixelCase { double value; double low; double high; int lowPixel; int highPixel; int pixel; };

TEST(MapToPixel, TruncatesAndStaysDrawable)
{
    // 0.999 on 0…1 over 0…100 pixels is 99.9, truncated to 99. A reversed pixel range still puts 5
    // at 50. Huge values clamp to ±30000, and NaN lands on lowPixel.
    const PixelCase cases[] = {
        {5.0, 0.0, 10.0, 0, 100, 50},     {5.0, 0.0, 10.0, 100, 0, 50},  {0.999, 0.0, 1.0, 0, 100, 99},
        {1e12, 0.0, 1.0, 0, 100, 30000},  {-1e12, 0.0, 1.0, 0, 100, -30000},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, 7, 100, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapToPixel(c.value, c.low, c.high, c.lowPixel, c.highPixel), c.pixel) << c.value;
}

}  // namespace
