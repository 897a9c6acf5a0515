/*
 * Checks CTrendRecorder, which turns meter readings into samples of a CGraphModel, and the CSV
 * export of those samples. Start(signal) clears the graph and switches to BucketEnvelope drawing.
 * Sample takes a reading, a millisecond tick and a wall time: it parses the leading number, sets x
 * to seconds since the first readable sample, and widens the value range. It returns false once
 * recording has stopped. Stop switches the graph to RawSamples. The CSV fixture pins the time zone
 * and loads English texts, so times and messages are predictable.
 */
#include "monitor/trend_csv.h"
#include "monitor/trend_recorder.h"
#include "text/iso_time.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include "scoped_environment_variable.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using WallClock = CTrendRecorder::WallClock;

// Builds a reading with unit "mA"; the type and the wide flag can be overridden.
TrendReading Reading(const char* text, int type = 1, bool wide = false)
{
    return {text, "mA", type, wide};
}

struct FirstRangeCase { const char* text; bool wide; double low; double high; };

TEST(TrendRecorder, TheFirstSampleSetsANarrowRangeOrOneOfPlusMinusOne)
{
    // A first sample gives a band of ±0.0001 around its value, or ±1 when the reading is wide
    // (12.5 gives 11.5…13.5). The time axis starts at 0…0.1.
    const FirstRangeCase cases[] = {
        {"12.5mA, 53.12%", false, 12.4999, 12.5001}, {"12.5mA, 53.12%", true, 11.5, 13.5},
        {"0", false, -0.0001, 0.0001},                {"0 %, 0.00 %", true, -1.0, 1.0},
    };
    for (const auto& c : cases) {
        CGraphModel graph;
        CTrendRecorder recorder(graph);
        recorder.Start(0);
        EXPECT_TRUE(recorder.Sample(Reading(c.text, 1, c.wide), 1000, WallClock::now()));
        const GraphRange& view = graph.ViewRange();
        EXPECT_NEAR(view.yMin, c.low, 1e-9) << c.text;
        EXPECT_NEAR(view.yMax, c.high, 1e-9) << c.text;
        EXPECT_DOUBLE_EQ(view.xMin, 0.0);
        EXPECT_DOUBLE_EQ(view.xMax, 0.1);
        EXPECT_EQ(graph.UnitText(), "mA");
    }
}

struct SeriesCase { std::vector<double> values; double low; double high; };

TEST(TrendRecorder, TheValueRangeOnlyWidensWithItsMargin)
{
    // Each row gives the data range expected after its last sample.
    const SeriesCase cases[] = {
        {{5, 5, 5, 5}, 4.9999, 5.0001},
        {{0, 10}, -0.0001, 10.00001},
        {{0, -10}, -10.00001, 0.5000055},
        {{0, 10, 5, 5}, -0.55125031375, 10.55381255444},
    };
    for (const auto& c : cases) {
        CGraphModel graph;
        CTrendRecorder recorder(graph);
        recorder.Start(0);
        std::uint32_t now = 5000;
        // The starting extremes let the first comparisons pass whatever the first sample is.
        double previousLow = 1e9;
        double previousHigh = -1e9;
        for (double value : c.values) {
            // std::to_string writes six decimals, such as "5.000000", which the recorder must
            // still parse.
            recorder.Sample(Reading(std::to_string(value).c_str()), now, WallClock::now());
            now += 250;
            EXPECT_LE(recorder.DataRange().yMin, previousLow);
            EXPECT_GE(recorder.DataRange().yMax, previousHigh);
            previousLow = recorder.DataRange().yMin;
            previousHigh = recorder.DataRange().yMax;
        }
        EXPECT_NEAR(recorder.DataRange().yMin, c.low, 1e-9) << c.values.size();
        EXPECT_NEAR(recorder.DataRange().yMax, c.high, 1e-9) << c.values.size();
        EXPECT_EQ(graph.Samples().size(), c.values.size());
    }
}

TEST(TrendRecorder, TimeIsSecondsSinceTheFirstSampleAcrossTheTickWrap)
{
    CGraphModel graph;
    CTrendRecorder recorder(graph);
    recorder.Start(2);
    // Unsigned tick differences survive the wrap: 0x100 − 0xFFFFFF00 is 0x200 = 512 ms, giving
    // 0.512 s, and 0x1000 − 0xFFFFFF00 is 0x1100 = 4352 ms.
    const std::uint32_t ticks[] = {0xFFFFFF00u, 0x00000100u, 0x00001000u};
    for (std::uint32_t tick : ticks)
        recorder.Sample(Reading("1"), tick, WallClock::now());
    const auto& samples = graph.Samples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_DOUBLE_EQ(samples[0].x, 0.0);
    EXPECT_DOUBLE_EQ(samples[1].x, 0.512);
    EXPECT_DOUBLE_EQ(samples[2].x, 4.352);
    EXPECT_DOUBLE_EQ(graph.ViewRange().xMax, 4.352);
    EXPECT_EQ(recorder.Signal(), 2);
}

TEST(TrendRecorder, AnUnreadableValueIsNoSample)
{
    CGraphModel graph;
    CTrendRecorder recorder(graph);
    recorder.Start(0);
    // Each unreadable text returns true, so recording goes on, but no sample is added.
    for (const char* text : {"\u2014", "", "--"})
        EXPECT_TRUE(recorder.Sample(Reading(text), 100, WallClock::now())) << text;
    EXPECT_FALSE(recorder.HasSamples());
    recorder.Sample(Reading("7"), 1100, WallClock::now());
    recorder.Sample(Reading("\u2014"), 2100, WallClock::now());
    recorder.Sample(Reading("8"), 3100, WallClock::now());
    // 8 arrives at tick 3100, 2000 ms after 7 at tick 1100, so its x is 2.0. The unreadable
    // reading between them adds nothing.
    ASSERT_EQ(graph.Samples().size(), 2u);
    EXPECT_EQ(graph.Samples()[0].y, 7.0);
    EXPECT_EQ(graph.Samples()[1].x, 2.0);  // time still counts from the first readable sample
    // The view still starts at the first sample's lower band edge after 8 is added above it.
    EXPECT_NEAR(graph.ViewRange().yMin, 7.0 - 0.0001, 1e-9);
}

TEST(TrendRecorder, ATypeChangeStopsAndLeavesASingleZero)
{
    CGraphModel graph;
    CTrendRecorder recorder(graph);
    recorder.Start(0);
    recorder.Sample(Reading("3", 1), 100, WallClock::now());
    recorder.Sample(Reading("4", 1), 200, WallClock::now());
    // A reading of type 2 after type 1 returns false, stops recording, and replaces the samples
    // with a single (0, 0) drawn raw.
    EXPECT_FALSE(recorder.Sample(Reading("5", 2), 300, WallClock::now()));
    EXPECT_FALSE(recorder.Running());
    ASSERT_EQ(graph.Samples().size(), 1u);
    EXPECT_EQ(graph.Samples()[0].x, 0.0);
    EXPECT_EQ(graph.Samples()[0].y, 0.0);
    EXPECT_EQ(graph.DrawMode(), GraphDrawMode::RawSamples);
    EXPECT_FALSE(recorder.Sample(Reading("6", 2), 400, WallClock::now()));  // no longer recording
    EXPECT_EQ(graph.Samples().size(), 1u);
}

TEST(TrendRecorder, StartAndStopSwitchTheDrawModeAndStartClears)
{
    CGraphModel graph;
    CTrendRecorder recorder(graph);
    // Stop without a Start leaves the recorder not running.
    recorder.Stop();
    EXPECT_FALSE(recorder.Running());
    recorder.Start(0);
    EXPECT_EQ(graph.DrawMode(), GraphDrawMode::BucketEnvelope);
    recorder.Sample(Reading("1"), 0, WallClock::now());
    recorder.Start(2);  // ignored while running
    EXPECT_EQ(recorder.Signal(), 0);
    EXPECT_TRUE(recorder.HasSamples());
    recorder.Stop();
    EXPECT_EQ(graph.DrawMode(), GraphDrawMode::RawSamples);
    EXPECT_TRUE(recorder.HasSamples());
    // A Start after Stop clears the samples and takes the new signal.
    recorder.Start(2);
    EXPECT_FALSE(recorder.HasSamples());
    EXPECT_EQ(recorder.Signal(), 2);
}

// Pins TZ to JST-9, nine hours ahead of UTC, and loads English.lng for the duration of each test,
// then restores the previous zone.
class TrendCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Held in an optional so TearDown can restore the old value before tzset re-reads it.
        m_tz.emplace("TZ", "JST-9");
        ::tzset();
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
    void TearDown() override
    {
        // Resetting restores the previous TZ, and tzset makes later tests see it.
        m_tz.reset();
        ::tzset();
    }

    // 2026-12-14T00:00:00.250Z
    static WallClock::time_point Start() { return WallClock::from_time_t(1797206400) + std::chrono::milliseconds(250); }

    // The TZ override that is active while the fixture lives.
    std::optional<CScopedEnvironmentVariable> m_tz;
};

TEST_F(TrendCsvTest, LocalTimeHasMillisecondsAndTheOffset)
{
    EXPECT_EQ(IsoLocalTime(Start()), "2026-12-14T09:00:00.250+09:00");
    // West of Greenwich the date goes back; half-hour zones keep their minutes.
    const std::pair<const char*, const char*> zones[] = {
        {"EST5", "2026-12-13T19:00:00.250-05:00"},
        {"IST-5:30", "2026-12-14T05:30:00.250+05:30"},
        {"UTC0", "2026-12-14T00:00:00.250+00:00"},
    };
    for (const auto& [zone, expected] : zones) {
        // Each override lasts for one pass of the loop, and tzset applies it before the call.
        const CScopedEnvironmentVariable tz("TZ", zone);
        ::tzset();
        EXPECT_EQ(IsoLocalTime(Start()), expected) << zone;
    }
}

TEST_F(TrendCsvTest, OneRowPerSampleWithDotDecimals)
{
    // Each row's time is the start plus x. Seconds are printed with three decimals, and values in
    // their shortest form, so 1e-5 prints as "1e-05".
    const std::vector<GraphSample> samples = {{0.0, 12.5}, {0.8, -0.25}, {61.0, 1e-5}};
    const std::string text = TrendCsvText(samples, "°C", Start());
    EXPECT_EQ(text, "time,seconds,value,unit\n"
                    "2026-12-14T09:00:00.250+09:00,0.000,12.5,°C\n"
                    "2026-12-14T09:00:01.050+09:00,0.800,-0.25,°C\n"
                    "2026-12-14T09:01:01.250+09:00,61.000,1e-05,°C\n");
    // A unit containing a comma and quotes is written quoted, with its quotes doubled.
    EXPECT_NE(TrendCsvText(samples, "a,\"b\"", Start()).find(",\"a,\"\"b\"\"\"\n"), std::string::npos);
}

TEST_F(TrendCsvTest, AFileThatCannotBeWrittenIsReported)
{
    // The parent directory does not exist, so the write fails and the English message names the
    // path.
    const std::string path = "/nonexistent-dir/trend.csv";
    try {
        WriteTrendCsv(path, {{0.0, 1.0}}, "V", Start());
        FAIL() << "no exception";
    } catch (const CPrivateException& error) {
        EXPECT_EQ(error.Message(), "The file " + path + " could not be written.");
    }
}

TEST_F(TrendCsvTest, TheFileHoldsTheText)
{
    // The process id in the name keeps concurrent runs from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("z9trend_" + std::to_string(::getpid()) + ".csv");
    const std::vector<GraphSample> samples = {{0.0, 1.0}, {0.5, 2.0}};
    WriteTrendCsv(path.string(), samples, "V", Start());
    std::ostringstream text;
    // The file is read in binary so line endings are compared byte for byte.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(text.str(), TrendCsvText(samples, "V", Start()));
    std::filesystem::remove(path);
}

}  // namespace
