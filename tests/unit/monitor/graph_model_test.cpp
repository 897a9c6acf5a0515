/*
 * Tests CGraphModel, which keeps plotted samples, groups them into buckets for drawing, and builds
 * a frame of plot rectangle, grid lines, labels and pen widths for a window size, with text
 * measured through a caller-supplied function. The tests cover how view ranges are widened,
 * shifted and clipped, how buckets merge in pairs, how the raw list is thinned, how axis labels
 * are formatted and placed, and which curve points each draw mode produces. They also check that
 * model changes advance a revision number. Every test builds its own graph, so no state is shared.
 */
#include "monitor/graph_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// FixedCell uses these sizes, so expected positions can be worked by hand; for example, a
// three-character label is 21 px wide.
constexpr int kCharWidth = 7;
constexpr int kLineHeight = 13;

// A fixed cell per character, as a monospaced font would give.
TextExtent FixedCell(const std::string& text)
{
    return {static_cast<int>(text.size()) * kCharWidth, kLineHeight};
}

// One range case: negativeX is applied first, then `in` is passed to SetRange or SetViewRange, and
// `out` is the view range expected back.
struct RangeCase {
    bool negativeX;
    bool setRange;  // SetRange instead of SetViewRange
    GraphRange in;
    GraphRange out;
};

TEST(GraphModel, RangesGetMinimumSpansAndStayWithinTheirLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // SetRange widens a zero span to 0.1 upward, while SetViewRange centres a zero span on the
    // value: x spans 0.001 and y spans 0.0001 (3 becomes 2.99995 … 3.00005). A negative x start
    // without negativeX shifts the range to start at 0, keeping the 15-unit span. X is clipped at
    // 36e6 (both signs when negativeX is set), and y is kept within ±1e6 with its span kept. A
    // reversed x range collapses to a 0.001 span about its midpoint, and NaN ends fall back to 0 …
    // 1.
    const RangeCase cases[] = {
        {false, true, {0, 0, 5, 5}, {0, 0.1, 5, 5.1}},
        {false, false, {0, 0, 0, 0}, {0, 0.001, -0.00005, 0.00005}},
        {false, false, {0, 10, 3, 3}, {0, 10, 2.99995, 3.00005}},
        {false, false, {-5, 10, 0, 1}, {0, 15, 0, 1}},
        {true, false, {-7, 107, -7, 107}, {-7, 107, -7, 107}},
        {false, false, {40e6, 50e6, 0, 1}, {26e6, 36e6, 0, 1}},
        {true, false, {-50e6, 50e6, 0, 1}, {-36e6, 36e6, 0, 1}},
        {false, false, {0, 1, -2e6, 0}, {0, 1, -1e6, 1e6}},
        {false, false, {0, 1, 5e5, 2e6}, {0, 1, -5e5, 1e6}},
        {false, false, {5, 1, 0, 1}, {2.9995, 3.0005, 0, 1}},
        {false, false, {nan, 1, 0, nan}, {0, 1, -0.00005, 0.00005}},
    };
    for (const auto& c : cases) {
        CGraphModel graph;
        graph.SetNegativeX(c.negativeX);
        if (c.setRange)
            graph.SetRange(c.in.xMin, c.in.xMax, c.in.yMin, c.in.yMax);
        else
            graph.SetViewRange(c.in.xMin, c.in.xMax, c.in.yMin, c.in.yMax);
        const GraphRange& r = graph.ViewRange();
        const std::string what = std::to_string(c.in.xMin) + " " + std::to_string(c.in.xMax) + " "
            + std::to_string(c.in.yMin) + " " + std::to_string(c.in.yMax);
        EXPECT_NEAR(r.xMin, c.out.xMin, 1e-9) << what;
        EXPECT_NEAR(r.xMax, c.out.xMax, 1e-9) << what;
        EXPECT_NEAR(r.yMin, c.out.yMin, 1e-9) << what;
        EXPECT_NEAR(r.yMax, c.out.yMax, 1e-9) << what;
        // Even the degenerate ranges must yield positive grid steps, so a grid can always be
        // drawn.
        EXPECT_GT(graph.XStep(), 0.0) << what;
        EXPECT_GT(graph.YStep(), 0.0) << what;
    }
}

// Every bucket covers a run of consecutive samples; its count, mean x and extremes must be
// those of the run, and together the buckets cover every sample.
void ExpectBucketsCoverSamples(const CGraphModel& graph, std::size_t added)
{
    const auto& samples = graph.Samples();
    ASSERT_EQ(samples.size(), added);
    std::size_t next = 0;
    for (const GraphBucket& bucket : graph.Buckets()) {
        ASSERT_GT(bucket.count, 0);
        ASSERT_LE(next + static_cast<std::size_t>(bucket.count), samples.size());
        double sumX = 0.0;
        double low = samples[next].y;
        double high = samples[next].y;
        for (int k = 0; k < bucket.count; ++k, ++next) {
            sumX += samples[next].x;
            low = std::min(low, samples[next].y);
            high = std::max(high, samples[next].y);
        }
        // The tolerance scales with |meanX|, so large x values in the long cases are not held to
        // an absolute 1e-6.
        EXPECT_NEAR(bucket.meanX, sumX / bucket.count, 1e-6 * std::max(1.0, std::fabs(bucket.meanX)));
        EXPECT_EQ(bucket.minY, low);
        EXPECT_EQ(bucket.maxY, high);
    }
    EXPECT_EQ(next, samples.size());
}

struct BucketCase { std::size_t points; std::size_t buckets; int perBucket; };

TEST(GraphModel, BucketsMergeInPairsKeepingTheExtremes)
{
    // Up to 10000 points each bucket holds one; the 10001st point merges pairs, giving 5001
    // buckets of two. A further overflow doubles the size again, so 20001 points give 5001 buckets
    // of four and 100000 give 6250 of sixteen.
    const BucketCase cases[] = {
        {1, 1, 1},          {9999, 9999, 1},   {10000, 10000, 1}, {10001, 5001, 2},
        {20000, 10000, 2},  {20001, 5001, 4},  {100000, 6250, 16},
    };
    for (const auto& c : cases) {
        CGraphModel graph;
        for (std::size_t i = 0; i < c.points; ++i)
            graph.AddPoint(static_cast<double>(i) * 0.25, std::sin(static_cast<double>(i) * 0.7) * (i % 13));
        EXPECT_EQ(graph.Buckets().size(), c.buckets) << c.points;
        EXPECT_EQ(graph.PointsPerBucket(), c.perBucket) << c.points;
        ExpectBucketsCoverSamples(graph, c.points);
    }
}

TEST(GraphModel, ClearEmptiesSamplesAndBuckets)
{
    CGraphModel graph;
    // 10001 points force a merge, so the check that PointsPerBucket returns to 1 after Clear is
    // meaningful.
    for (int i = 0; i < 10001; ++i)
        graph.AddPoint(i, i);
    graph.Clear();
    EXPECT_TRUE(graph.Samples().empty());
    EXPECT_TRUE(graph.Buckets().empty());
    EXPECT_EQ(graph.PointsPerBucket(), 1);
    graph.AddPoint(1, 2);
    ExpectBucketsCoverSamples(graph, 1);
}

TEST(GraphModel, PointsThatAreNotNumbersAreLeftOut)
{
    CGraphModel graph;
    // A NaN x and an infinite y are each refused on their own.
    graph.AddPoint(std::numeric_limits<double>::quiet_NaN(), 1);
    graph.AddPoint(1, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(graph.Samples().empty());
}

TEST(GraphModel, TheRawListIsThinnedToTheExtremesOfEachRunOfFour)
{
    CGraphModel graph;
    // One sample past kMaxSamples triggers thinning: each run of four keeps two, and the newest
    // sample follows, giving kMaxSamples / 2 + 1 samples.
    const std::size_t total = CGraphModel::kMaxSamples + 1;
    for (std::size_t i = 0; i < total; ++i)
        graph.AddPoint(static_cast<double>(i), static_cast<double>((i * 7919) % 1000));
    const auto& samples = graph.Samples();
    EXPECT_EQ(samples.size(), CGraphModel::kMaxSamples / 2 + 1);
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                               [](const GraphSample& a, const GraphSample& b) { return a.x < b.x; }));
    // Run k of four samples (x 4k … 4k+3) leaves exactly its lowest and highest value.
    for (std::size_t run : {std::size_t{0}, std::size_t{12345}, CGraphModel::kMaxSamples / 4 - 1}) {
        double low = 1e9;
        double high = -1e9;
        for (std::size_t i = 4 * run; i < 4 * run + 4; ++i) {
            low = std::min(low, static_cast<double>((i * 7919) % 1000));
            high = std::max(high, static_cast<double>((i * 7919) % 1000));
        }
        // Which of the two kept samples holds the low end is not fixed, so the pair is compared by
        // min and max.
        EXPECT_EQ(std::min(samples[2 * run].y, samples[2 * run + 1].y), low);
        EXPECT_EQ(std::max(samples[2 * run].y, samples[2 * run + 1].y), high);
    }
    EXPECT_EQ(samples.back().x, static_cast<double>(total - 1));
    EXPECT_LE(graph.MemoryBytes(), (CGraphModel::kMaxSamples + 1) * sizeof(GraphSample) + 1024 * 1024);
}

struct LabelCase { bool timeAxis; double span; double value; const char* label; };

TEST(GraphModel, AxisLabelsFollowTheStep)
{
    // The step, set by the span, fixes the precision: span 1 gives one decimal, 0.1 gives two, and
    // 100 gives whole seconds, where 59.99999 rounds up to 0:01:00. Hours do not wrap, so 36e6 s
    // is 10000:00:00. Value labels are padded on the left as shown, and -0.04 and -0.3 show no
    // minus sign.
    const LabelCase cases[] = {
        {true, 1.0, 0.2, "0:00:00.2"},       {true, 1.0, 0.0, "0:00:00.0"},     {true, 0.1, 0.06, "0:00:00.06"},
        {true, 100.0, 60.0, "0:01:00"},      {true, 36000.0, 3725.0, "1:02:05"}, {true, 100.0, 59.99999, "0:01:00"},
        {true, 36e6, 36e6, "10000:00:00"},   {true, 1.0, 12.3, "0:00:12.3"},
        {false, 1.0, 0.4, "0.4"},            {false, 2000.0, 500.0, "500"},     {false, 2000.0, 5.0, "  5"},
        {false, 0.001, 0.0004, "0.0004"},    {false, 2.0, -0.04, "0.0"},        {false, 2000.0, -0.3, " 0"},
    };
    for (const auto& c : cases) {
        CGraphModel graph;
        graph.SetTimeAxis(c.timeAxis);
        graph.SetViewRange(0, c.span, 0, c.span);
        EXPECT_EQ(graph.XLabel(c.value), c.label) << c.span << " " << c.value;
        // YLabel is compared only with the time axis off, where both axes are expected to format
        // alike.
        if (!c.timeAxis) {
            EXPECT_EQ(graph.YLabel(c.value), c.label) << c.span << " " << c.value;
        }
    }
}

// Shared setup: a time axis, unit "mA" and a view of 1 s by ±0.11, laid out at 1000 × 600 unless
// other sizes are given.
GraphFrame TrendFrame(CGraphModel& graph, int width = 1000, int height = 600)
{
    graph.SetTimeAxis(true);
    graph.SetUnitText("mA");
    graph.SetViewRange(0, 1.0, -0.11, 0.11);
    return graph.Layout(width, height, FixedCell);
}

TEST(GraphModel, TheTimeAxisMarksZeroWithSecondsAndTheUnitSitsTopLeft)
{
    CGraphModel graph;
    const GraphFrame frame = TrendFrame(graph);
    const auto zero = std::find_if(frame.labels.begin(), frame.labels.end(),
                                   [](const GraphText& t) { return t.text == "0:00:00.0(sec)"; });
    ASSERT_NE(zero, frame.labels.end());
    EXPECT_EQ(zero->x, frame.plot.left - (9 * kCharWidth) / 2);  // centred on its column, measured without the suffix
    EXPECT_EQ(zero->y, frame.plot.bottom + 1);
    // 600 - 13 - 2 = 585 leaves one text line plus 2 px below the plot for the time labels.
    EXPECT_EQ(frame.plot.bottom, 600 - kLineHeight - 2);
    ASSERT_FALSE(frame.labels.empty());
    EXPECT_EQ(frame.labels.back().text, "(mA)");
    // The unit label is appended last and sits at x = 1.
    EXPECT_EQ(frame.labels.back().x, 1);
    // A 1000 px width is the first step up in pen width (see PensWidenWithTheWindow).
    EXPECT_EQ(frame.gridPenWidth, 2);
    EXPECT_EQ(frame.curvePenWidth, 4);
}

// Short value labels left the unit wider than the margin, and the last time label ran off the
// right edge: every label lies whole in the picture, and no vertical grid line crosses the unit.
TEST(GraphModel, LabelsStayInsideAndTheUnitClearOfTheGrid)
{
    for (const int width : {947, 1000, 613}) {
        SCOPED_TRACE(width);
        CGraphModel graph;
        graph.SetTimeAxis(true);
        graph.SetUnitText("mA");
        graph.SetViewRange(0, 0.2, 4, 18);
        const GraphFrame frame = graph.Layout(width, 583, FixedCell);
        for (const GraphText& label : frame.labels) {
            EXPECT_GE(label.x, 0) << label.text;
            EXPECT_LE(label.x + static_cast<int>(label.text.size()) * kCharWidth, width) << label.text;
        }
        ASSERT_EQ(frame.labels.back().text, "(mA)");
        // "(mA)" is four characters, so it ends 28 px right of its x.
        const int unitRight = frame.labels.back().x + 4 * kCharWidth;
        for (const GraphLine& line : frame.grid) {
            // A line whose ends share x is a vertical grid line.
            if (line.from.x == line.to.x) {
                EXPECT_GT(line.from.x, unitRight);
            }
        }
    }
}

TEST(GraphModel, TheLowestValueLabelIsLiftedAboveTheTimeLabels)
{
    CGraphModel graph;
    graph.SetTimeAxis(true);
    graph.SetViewRange(0, 1, 0, 1);
    const GraphFrame frame = graph.Layout(1000, 600, FixedCell);
    const auto lowest = std::find_if(frame.labels.begin(), frame.labels.end(),
                                     [](const GraphText& t) { return t.text == "0.0"; });
    ASSERT_NE(lowest, frame.labels.end());
    // At the plot's bottom it would sit at 585 - 6; it is lifted to a line and a half above the edge.
    EXPECT_EQ(lowest->y, 600 - static_cast<int>(kLineHeight * 1.5) - kLineHeight / 2);
    // The three-character "0.0" ends 1 px left of the plot: x + 21 + 1 equals plot.left.
    EXPECT_EQ(lowest->x + 3 * kCharWidth + 1, frame.plot.left);
}

struct PenCase { int width; int grid; int curve; };

TEST(GraphModel, PensWidenWithTheWindow)
{
    // Below 1000 px, the grid pen is 1 and the curve pen 2; 1000 gives 2 and 4, and 2500 gives 3
    // and 6, so the curve pen is twice the grid pen in every case.
    const PenCase cases[] = {{300, 1, 2}, {999, 1, 2}, {1000, 2, 4}, {2500, 3, 6}};
    for (const auto& c : cases) {
        CGraphModel graph;
        const GraphFrame frame = graph.Layout(c.width, 300, FixedCell);
        EXPECT_EQ(frame.gridPenWidth, c.grid) << c.width;
        EXPECT_EQ(frame.curvePenWidth, c.curve) << c.width;
    }
}

TEST(GraphModel, LabelMarginsKeepTheOutermostLabelsInside)
{
    CGraphModel graph;
    graph.SetLabelMargins(true);
    graph.SetNegativeX(true);
    graph.SetViewRange(-7, 107, -7, 107);
    const GraphFrame frame = graph.Layout(552, 432, FixedCell);
    // Label margins leave half a line at the top (13 / 2 + 1 = 7) and half of "100" at the right
    // (552 + 1 - 10 = 543).
    EXPECT_EQ(frame.plot.top, kLineHeight / 2 + 1);
    EXPECT_EQ(frame.plot.right, 552 + 1 - (3 * kCharWidth) / 2);  // "100"
    for (const GraphText& label : frame.labels) {
        EXPECT_GE(label.x, 0) << label.text;
        EXPECT_LE(label.x + static_cast<int>(label.text.size()) * kCharWidth, 552) << label.text;
        EXPECT_GE(label.y, 0) << label.text;
    }
}

TEST(GraphModel, LineModeDrawsThroughEveryPointInOrder)
{
    CGraphModel graph;
    graph.SetDrawMode(GraphDrawMode::BucketLine);
    graph.SetViewRange(0, 128, 0, 128);
    graph.AddPoint(0, 0);
    graph.AddPoint(96, 32);
    graph.AddPoint(128, 128);
    const GraphRect plot{0, 0, 256, 256};
    // A 256 px plot over a range of 128 scales by 2, and y grows downward: (96, 32) maps to (192,
    // 256 - 64).
    const std::vector<GraphPoint> expected = {{0, 256}, {192, 192}, {256, 0}};
    EXPECT_EQ(graph.CurvePoints(plot, 256), expected);
}

TEST(GraphModel, EnvelopesDrawOneVerticalSegmentPerColumn)
{
    for (GraphDrawMode mode : {GraphDrawMode::BucketEnvelope, GraphDrawMode::RawSamples}) {
        CGraphModel graph;
        graph.SetDrawMode(mode);
        graph.SetViewRange(0, 10, 0, 100);
        const GraphRect plot{0, 0, 10, 100};
        // Three samples in column 1, two in column 5.
        for (const GraphSample& s : {GraphSample{1.1, 10}, {1.5, 90}, {1.9, 50}, {5.2, 30}, {5.6, 40}})
            graph.AddPoint(s.x, s.y);
        const std::vector<GraphPoint> points = graph.CurvePoints(plot, 10);
        ASSERT_GE(points.size(), 4u) << static_cast<int>(mode);
        // Both modes start at column 1, at the row of its highest value.
        EXPECT_EQ(points.front(), (GraphPoint{1, 90}));
        const std::vector<GraphPoint> tail(points.end() - 4, points.end());
        // Both modes reduce each column to one vertical segment between the rows of its lowest and
        // highest value (90 and 10 for values 10 and 90, 70 and 60 for 30 and 40); they differ
        // only in which end comes first.
        if (mode == GraphDrawMode::RawSamples)
            EXPECT_EQ(tail, (std::vector<GraphPoint>{{1, 10}, {1, 90}, {5, 60}, {5, 70}}));
        else
            EXPECT_EQ(tail, (std::vector<GraphPoint>{{1, 90}, {1, 10}, {5, 70}, {5, 60}}));
    }
}

TEST(GraphModel, TheRawWalkEntersFromOneSampleLeftOfTheView)
{
    CGraphModel graph;
    graph.SetDrawMode(GraphDrawMode::RawSamples);
    graph.SetViewRange(10, 20, 0, 10);
    for (int x = 0; x <= 30; ++x)
        graph.AddPoint(x, 5);
    const GraphRect plot{0, 0, 100, 10};
    // 100 px over 10 x units gives 10 px per unit, so x = 9 lands at -10 and y = 5 in 0 … 10 lands
    // at row 5.
    const std::vector<GraphPoint> points = graph.CurvePoints(plot, 100);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), (GraphPoint{-10, 5}));   // x = 9, the sample before the first visible one
    EXPECT_GT(points.back().x, 100);                    // stops at the first column right of the window
    EXPECT_LE(points.back().x, 120);
}

TEST(GraphModel, RawSamplesOutOfOrderAreWalkedInTheirOrder)
{
    CGraphModel graph;
    graph.SetDrawMode(GraphDrawMode::RawSamples);
    graph.SetViewRange(0, 10, 0, 100);
    for (const GraphSample& s : {GraphSample{5.2, 30}, {1.1, 10}, {1.5, 90}, {5.6, 40}})
        graph.AddPoint(s.x, s.y);
    // Samples are walked in the order they were added, so the line jumps back from column 5 to
    // column 1 and returns.
    const std::vector<GraphPoint> expected = {{5, 70}, {5, 70}, {1, 10}, {1, 90}, {5, 60}};
    EXPECT_EQ(graph.CurvePoints({0, 0, 10, 100}, 10), expected);
}

TEST(GraphModel, EnvelopeOfASingleBucketDrawsNothing)
{
    CGraphModel graph;
    graph.AddPoint(0, 1);
    // A lone sample makes one bucket, and no segment can be drawn from it.
    EXPECT_TRUE(graph.CurvePoints({0, 0, 100, 100}, 100).empty());
}

TEST(GraphModel, EveryChangeMarksTheFrameDirty)
{
    CGraphModel graph;
    // The lambda reports whether Revision moved since the last call and then resets the baseline,
    // so each step is checked on its own.
    unsigned revision = graph.Revision();
    const auto changed = [&] {
        const bool result = graph.Revision() != revision;
        revision = graph.Revision();
        return result;
    };
    graph.AddPoint(1, 1);
    EXPECT_TRUE(changed());
    graph.SetViewRange(0, 1, 0, 1);
    EXPECT_TRUE(changed());
    graph.SetDrawMode(GraphDrawMode::RawSamples);
    EXPECT_TRUE(changed());
    graph.Clear();
    EXPECT_TRUE(changed());
    graph.Layout(100, 100, FixedCell);
    // Layout only reads the model, so it leaves the revision unchanged.
    EXPECT_FALSE(changed());
}

}  // namespace
