/*
 * Checks CMeterModel, which turns scale limits, a decimal count, a title and a value text into
 * tick labels and a laid-out MeterFrame of texts, filled rectangles and the bar rectangle. The
 * tests set the scale, decimals and title, then call ShowValue, and then read Ticks or call
 * Layout. Layout takes the frame's width and height and a text-measuring function. FixedCell gives
 * every character the same width, so expected pixel positions can be worked out by hand.
 */
#include "monitor/meter_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Line height returned by FixedCell, also used to work out the expected bar and text positions.
constexpr int kLineHeight = 13;

// Measures 7 pixels per byte, so an expected x is a character count times 7.
TextExtent FixedCell(const std::string& text) { return {static_cast<int>(text.size()) * 7, kLineHeight}; }

struct ScaleCase { const char* low; const char* high; double min; double max; double step; };

TEST(MeterModel, ScalesRunFivePercentBeyondBothEnds)
{
    // Each end moves out by 5% of the span: 4…20 has span 16, so 0.8 each way gives 3.2…20.8. The
    // step is MeterStep of that wider span (17.6 gives 5). Unreadable texts give 0…100. An empty
    // high with low 10 gives 10…110. A reversed pair is put in order. Equal ends widen only by the
    // 0.0001 floor. For -200…850, 52.5 each way gives -252.5…902.5.
    const ScaleCase cases[] = {
        {"4.000mA", "20.000mA", 3.2, 20.8, 5.0},  {"0.00", "360.00", -18.0, 378.0, 100.0},
        {"abc", "xyz", -5.0, 105.0, 20.0},        {"10", "", 5.0, 115.0, 20.0},
        {"100", "0", -5.0, 105.0, 20.0},          {"5", "5", 5.0, 5.0001, 0.0001},
        {" -200.0 degC", "850.0 degC", -252.5, 902.5, 200.0},
    };
    for (const auto& c : cases) {
        CMeterModel meter;
        meter.SetScaleTexts(c.low, c.high);
        EXPECT_NEAR(meter.ScaleMin(), c.min, 1e-9) << c.low << " " << c.high;
        EXPECT_NEAR(meter.ScaleMax(), c.max, 1e-9) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(meter.TickStep(), c.step) << c.low << " " << c.high;
    }
}

struct TickCase { double low; double high; int decimals; std::vector<std::string> labels; };

TEST(MeterModel, TickLabelsHaveTheChannelsDecimals)
{
    // The last row asks for 9 decimals but expects the same labels as 4, so 4 is the most shown.
    const TickCase cases[] = {
        {4, 20, 2, {"5.00", "10.00", "15.00", "20.00"}},
        {0, 100, 0, {"0", "20", "40", "60", "80", "100"}},
        {-10, 10, 1, {"-10.0", "-5.0", "0.0", "5.0", "10.0"}},
        {0, 1, 4, {"0.0000", "0.2000", "0.4000", "0.6000", "0.8000", "1.0000"}},
        {0, 1, 9, {"0.0000", "0.2000", "0.4000", "0.6000", "0.8000", "1.0000"}},
    };
    for (const auto& c : cases) {
        CMeterModel meter;
        meter.SetDecimals(c.decimals);
        meter.SetScaleNumbers(c.low, c.high);
        std::vector<std::string> labels;
        for (const MeterTick& tick : meter.Ticks())
            labels.push_back(tick.label);
        EXPECT_EQ(labels, c.labels) << c.low << " … " << c.high;
    }
}

struct SplitCase { const char* text; const char* first; const char* second; };

TEST(SplitValueText, SplitsAtTheFirstCommaUnlessItLeads)
{
    // Without a usable comma, the first part is a single space and the second part is the whole
    // text. Both parts are trimmed, only the first comma splits, and a trailing comma leaves an
    // empty second part.
    const SplitCase cases[] = {
        {"12.34mA, 50.00%", "12.34mA", "50.00%"}, {"12.34", " ", "12.34"}, {",x", " ", ",x"},
        {"", " ", ""},                            {" a , b, c ", "a", "b, c"}, {"5V,", "5V", ""},
    };
    for (const auto& c : cases) {
        const auto [first, second] = SplitValueText(c.text);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

// Returns the first fill of the given kind, or nullptr if the frame has none.
const MeterFillRect* FindFill(const MeterFrame& frame, MeterFill fill)
{
    const auto found = std::find_if(frame.fills.begin(), frame.fills.end(),
                                    [&](const MeterFillRect& f) { return f.fill == fill; });
    return found == frame.fills.end() ? nullptr : &*found;
}

// With the value hidden there are no ticks, the title is the only text and is drawn in Value ink,
// and the grey background covers the whole bar. The bar spans the left half (0…50). Its top is two
// lines plus 2, which is 28. Its bottom is 200 − 26 − 1 = 173.
TEST(MeterModel, WithoutAValueOnlyTheGreyBarAndTheTitleShow)
{
    CMeterModel meter;
    meter.SetTitle("Ch1 input");
    meter.SetScaleNumbers(4, 20);
    meter.ShowValue("", false);
    const MeterFrame frame = meter.Layout(100, 200, FixedCell);
    EXPECT_TRUE(frame.ticks.empty());
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0].text.text, "Ch1 input");
    EXPECT_EQ(frame.texts[0].ink, MeterInk::Value);
    ASSERT_NE(FindFill(frame, MeterFill::BarBackground), nullptr);
    EXPECT_EQ(FindFill(frame, MeterFill::BarBackground)->rect, frame.bar);
    EXPECT_EQ(FindFill(frame, MeterFill::Bar), nullptr);
    EXPECT_EQ(frame.bar, (GraphRect{0, 2 * kLineHeight + 2, 50, 200 - 2 * kLineHeight - 1}));
}

TEST(MeterModel, AnUnreadableValueShowsItsTextOverAnEmptyBar)
{
    // Texts that hold no number leave the bar empty, but the ticks still show because the value is
    // marked as shown. With no comma, the whole text becomes the second text.
    for (const char* text : {"\u2014", "n/a", ""}) {
        CMeterModel meter;
        meter.SetScaleNumbers(0, 100);
        meter.ShowValue(text, true);
        const MeterFrame frame = meter.Layout(100, 200, FixedCell);
        EXPECT_FALSE(meter.HasNumber()) << text;
        EXPECT_EQ(FindFill(frame, MeterFill::Bar), nullptr) << text;
        ASSERT_NE(FindFill(frame, MeterFill::BarBackground), nullptr) << text;
        EXPECT_EQ(FindFill(frame, MeterFill::BarBackground)->rect, frame.bar) << text;
        EXPECT_FALSE(frame.ticks.empty()) << text;
        EXPECT_EQ(meter.SecondText(), text);
    }
}

struct LevelCase { const char* text; double fraction; };

TEST(MeterModel, TheBarFillsUpToTheValue)
{
    // Scale 0 … 100 shows -5 … 105; the bar is 200 - 26 - 1 - 28 = 145 pixels high.
    const LevelCase cases[] = {
        {"50.0 %, 50.00 %", 0.5}, {"105 %, 105.00 %", 1.0}, {"-5 %, -5.00 %", 0.0},
        {"500 %, 500.00 %", 1.0}, {"-500 %, -500.00 %", 0.0}, {"0 %, 0.00 %", 5.0 / 110.0},
    };
    for (const auto& c : cases) {
        CMeterModel meter;
        meter.SetScaleNumbers(0, 100);
        meter.ShowValue(c.text, true);
        const MeterFrame frame = meter.Layout(100, 200, FixedCell);
        const int height = frame.bar.bottom - frame.bar.top;
        // The tolerance of one pixel allows for rounding in the model that differs from this
        // truncation.
        const int expectedTop = frame.bar.bottom - static_cast<int>(c.fraction * height);
        const MeterFillRect* bar = FindFill(frame, MeterFill::Bar);
        // At fraction zero the model may leave out the value fill entirely, so there is nothing to
        // check.
        if (c.fraction == 0.0 && bar == nullptr)
            continue;
        ASSERT_NE(bar, nullptr) << c.text;
        EXPECT_NEAR(bar->rect.top, expectedTop, 1) << c.text;
        EXPECT_EQ(bar->rect.bottom, frame.bar.bottom) << c.text;
        const MeterFillRect* grey = FindFill(frame, MeterFill::BarBackground);
        // Below full, the grey background must fill exactly the part above the value fill. At full
        // there is no grey left.
        if (c.fraction < 1.0) {
            ASSERT_NE(grey, nullptr) << c.text;
            EXPECT_EQ(grey->rect.top, frame.bar.top);
            EXPECT_EQ(grey->rect.bottom, bar->rect.top) << c.text;
        } else {
            EXPECT_EQ(grey, nullptr) << c.text;
        }
    }
}

TEST(MeterModel, ValueLinesSitUnderTheBarAndTicksRightAligned)
{
    CMeterModel meter;
    meter.SetDecimals(2);
    meter.SetTitle("Ch1 output");
    meter.SetScaleNumbers(4, 20);
    meter.ShowValue("12.000mA, 50.00%", true);
    // The value is the leading number of the first part, "12.000mA".
    EXPECT_DOUBLE_EQ(meter.Value(), 12.0);
    const MeterFrame frame = meter.Layout(120, 300, FixedCell);
    const auto text = [&](const std::string& wanted) {
        return std::find_if(frame.texts.begin(), frame.texts.end(),
                            [&](const MeterText& t) { return t.text.text == wanted; });
    };
    ASSERT_NE(text("12.000mA"), frame.texts.end());
    EXPECT_EQ(text("12.000mA")->text.y, frame.bar.bottom + 1);
    // The first value line is centred: 8 characters × 7 = 56, and (120 − 56) / 2 = 32.
    EXPECT_EQ(text("12.000mA")->text.x, (120 - 8 * 7) / 2);
    ASSERT_NE(text("50.00%"), frame.texts.end());
    EXPECT_EQ(text("50.00%")->text.y, frame.bar.bottom + kLineHeight + 1);
    ASSERT_NE(text("20.00"), frame.texts.end());
    // Tick labels are right-aligned with a 1-pixel margin: 120 − 35 − 1 = 84.
    EXPECT_EQ(text("20.00")->text.x, 120 - 5 * 7 - 1);
    EXPECT_EQ(text("20.00")->ink, MeterInk::Text);
    // The ticks are 5, 10, 15 and 20, as in the label test for 4…20.
    EXPECT_EQ(frame.ticks.size(), 4u);
    ASSERT_NE(text("Ch1 output"), frame.texts.end());
    EXPECT_EQ(text("Ch1 output")->text.y, 1);
}

TEST(MeterModel, AScaleAtTheEdgeOfPrecisionStillEnds)
{
    CMeterModel meter;
    // At 1e20 the 0.0001 floor is below the spacing of doubles, so a tick walk that adds the step
    // might never move. The model must stay under the bound and Layout must return.
    meter.SetScaleNumbers(1e20, 1e20);
    EXPECT_LT(meter.Ticks().size(), 2000u);
    meter.Layout(100, 200, FixedCell);
}

}  // namespace
