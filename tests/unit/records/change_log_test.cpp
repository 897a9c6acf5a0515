/*
 * Tests the change log: the one-line JSON form of an entry, the file that appends, rotates and is
 * read back with filters, the folder it lives in, and the writer that stamps and writes entries
 * off the caller's thread. Entries made by Entry differ only in time, port and model, so lines are
 * equal in size and rotation points can be counted. Reading skips and counts lines that are not
 * entries rather than failing. File tests use a scratch folder, so each starts without a log.
 */
#include "platform/user_places.h"
#include "records/change_log.h"
#include "records/change_log_writer.h"
#include "platform/user_name.h"

#include "records_test_support.h"
#include "scoped_environment_variable.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

ChangeEntry Entry(std::string time, std::string port = "sim:Z9RXV", std::string model = "Z9RXV")
{
    ChangeEntry entry;
    entry.time = std::move(time);
    entry.user = "eng";
    entry.host = "bench";
    entry.port = std::move(port);
    entry.model = std::move(model);
    entry.device = "Z9RXV (DC input) 1.00";
    entry.kind = ChangeKind::Download;
    // The brightness item has no old value, in either text or stored form, as when a device reply
    // could not be read.
    entry.items = {{1, "Input range", "4.00 mA", "5.00 mA", "40000", "50000"},
                   {23003, "Brightness", std::nullopt, "3", std::nullopt, "3"}};
    return entry;
}

TEST(ChangeEntryJson, EveryKindAndResultComesBackAsWritten)
{
    // All 6 kinds × 3 results must round-trip. The message holds a quote and a newline, which must
    // be escaped so each entry stays on one line.
    for (ChangeKind kind : {ChangeKind::Edit, ChangeKind::Download, ChangeKind::Adjustment, ChangeKind::Calibration,
                            ChangeKind::LoopTest, ChangeKind::Certificate}) {
        for (ChangeResult result : {ChangeResult::Done, ChangeResult::Refused, ChangeResult::Failed}) {
            ChangeEntry entry = Entry("2026-12-14T10:00:00.000Z");
            entry.kind = kind;
            entry.result = result;
            entry.message = "line \"quoted\"\nnext";
            const std::string line = ToJsonLine(entry);
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_EQ(FromJsonLine(line), entry) << line;
        }
    }
}

TEST(ChangeEntryJson, AnUnreadOldValueIsNullNotAPlausibleNumber)
{
    const std::string line = ToJsonLine(Entry("2026-12-14T10:00:00.000Z"));
    EXPECT_NE(line.find(R"("old":null)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("kind":"download")"), std::string::npos) << line;
}

TEST(ChangeEntryJson, LinesThatAreNoEntryAreRefused)
{
    const std::string good = ToJsonLine(Entry("2026-12-14T10:00:00.000Z"));
    // Refused lines include empty text, a bare brace, an array, a line cut in half, an object
    // missing the required fields, and an unknown kind.
    for (const std::string& line : {std::string(), std::string("{"), std::string("[]"), good.substr(0, good.size() / 2),
                                    std::string(R"({"time":"x"})"),
                                    std::string(good).replace(good.find("download"), 8, "teleport")})
        EXPECT_FALSE(FromJsonLine(line)) << line;
}

class ChangeLogFileTest : public ScratchDirTest {
protected:
    fs::path LogPath() const { return m_dir / "state" / "changes.jsonl"; }
};

// The cut line between the two appends is counted as skipped, and the entry written after it is
// still read.
TEST_F(ChangeLogFileTest, AppendsLinesAndTheReaderSkipsWhatIsNoEntry)
{
    const CChangeLogFile log(LogPath());
    log.Append(Entry("2026-12-14T10:00:00.000Z"));
    std::ofstream(LogPath(), std::ios::app) << "{\"cut\": \n";
    log.Append(Entry("2026-12-14T11:00:00.000Z"));
    const ChangeLogReading reading = ReadChangeLog(LogPath());
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.skipped, 1);
    EXPECT_EQ(reading.entries[1], Entry("2026-12-14T11:00:00.000Z"));
}

TEST_F(ChangeLogFileTest, AMissingLogReadsAsEmpty)
{
    const ChangeLogReading reading = ReadChangeLog(LogPath());
    EXPECT_TRUE(reading.entries.empty());
    EXPECT_EQ(reading.skipped, 0);
}

TEST_F(ChangeLogFileTest, RotatesAtItsLimitKeepingOnePreviousFile)
{
    // The +1 is the newline. All eight times have the same length, so each file holds exactly
    // three lines.
    const std::size_t lineSize = ToJsonLine(Entry("2026-12-14T10:00:00.000Z")).size() + 1;
    const CChangeLogFile log(LogPath(), 3 * lineSize);  // three lines a file
    for (int n = 0; n < 8; ++n)
        log.Append(Entry("2026-12-14T10:00:0" + std::to_string(n) + ".000Z"));
    fs::path previous = LogPath();
    previous += ".1";
    EXPECT_LE(fs::file_size(LogPath()), 3 * lineSize);
    EXPECT_EQ(fs::file_size(previous), 3 * lineSize);
    // Lines 0…2 went with the first rotation; 3…5 are the previous file, 6 and 7 the current one.
    const ChangeLogReading reading = ReadChangeLog(LogPath());
    // The reader reads the previous file and the current one, giving 3 + 2 entries in order.
    ASSERT_EQ(reading.entries.size(), 5u);
    EXPECT_EQ(reading.entries.front().time, "2026-12-14T10:00:03.000Z");
    EXPECT_EQ(reading.entries.back().time, "2026-12-14T10:00:07.000Z");
}

// Two threads each open their own CChangeLogFile and append 300 entries. No skipped line means no
// line was torn. The count for each port proves none was lost.
TEST_F(ChangeLogFileTest, TwoWritersAtOnceLoseAndInterleaveNothing)
{
    constexpr int kEach = 300;
    const auto write = [&](const std::string& port) {
        const CChangeLogFile log(LogPath());  // each its own handles, as two programs have
        for (int n = 0; n < kEach; ++n)
            log.Append(Entry("2026-12-14T10:00:00.000Z", port));
    };
    std::thread first(write, "sim:Z9RXV");
    std::thread second(write, "/dev/ttyUSB0");
    first.join();
    second.join();
    const ChangeLogReading reading = ReadChangeLog(LogPath());
    EXPECT_EQ(reading.skipped, 0);
    for (const char* port : {"sim:Z9RXV", "/dev/ttyUSB0"})
        EXPECT_EQ(ReadChangeLog(LogPath(), {{}, std::string(port), {}}).entries.size(), std::size_t{kEach}) << port;
}

TEST_F(ChangeLogFileTest, FiltersBySincePortAndModel)
{
    const CChangeLogFile log(LogPath());
    log.Append(Entry("2026-12-01T08:00:00.000Z", "sim:Z9RXV", "Z9RXV"));
    log.Append(Entry("2026-12-02T08:00:00.000Z", "sim:Z9RXT-2", "Z9RXT-2"));
    log.Append(Entry("2026-12-03T08:00:00.000Z", "sim:Z9RXV", "Z9RXV"));
    struct Case {
        ChangeLogFilter filter;
        std::vector<std::string> times;
    };
    // The date-only since widens to midnight and so includes the second entry, while one second
    // after that entry's time excludes it. Lowercase z9rxt finds the Z9RXT-2 entry, and Z9RXV-2
    // finds the two Z9RXV entries but not Z9RXT-2.
    const Case cases[] = {
        {{}, {"2026-12-01T08:00:00.000Z", "2026-12-02T08:00:00.000Z", "2026-12-03T08:00:00.000Z"}},
        {{NormaliseSince("2026-12-02"), {}, {}}, {"2026-12-02T08:00:00.000Z", "2026-12-03T08:00:00.000Z"}},
        {{NormaliseSince("2026-12-02T08:00:01"), {}, {}}, {"2026-12-03T08:00:00.000Z"}},
        {{{}, std::string("sim:Z9RXV"), {}}, {"2026-12-01T08:00:00.000Z", "2026-12-03T08:00:00.000Z"}},
        {{{}, {}, std::string("z9rxt")}, {"2026-12-02T08:00:00.000Z"}},
        {{{}, {}, std::string("Z9RXV-2")}, {"2026-12-01T08:00:00.000Z", "2026-12-03T08:00:00.000Z"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> times;
        for (const ChangeEntry& entry : ReadChangeLog(LogPath(), c.filter).entries)
            times.push_back(entry.time);
        EXPECT_EQ(times, c.times);
    }
}

TEST(NormaliseSince, WidensDatesAndTimesToTheEntriesForm)
{
    // Missing seconds and milliseconds are filled with zeros, a space may stand for T, and a
    // fraction of .5 becomes .500. Words, a single-digit hour and empty text give nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-12-01", "2026-12-01T00:00:00.000Z"},
        {"2026-12-01T08:30", "2026-12-01T08:30:00.000Z"},
        {"2026-12-01 08:30:15", "2026-12-01T08:30:15.000Z"},
        {"2026-12-01T08:30:15.5Z", "2026-12-01T08:30:15.500Z"},
        {"yesterday", std::nullopt},
        {"2026-12-01T8:30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormaliseSince(text), expected) << text;
}

TEST(ChangeLogDirectory, FollowsTheStateHomeElseTheHome)
{
#ifdef _WIN32
    const CScopedEnvironmentVariable local("LOCALAPPDATA", "C:\\Users\\eng\\AppData\\Local");
    EXPECT_EQ(ChangeLogDirectory(), fs::path(L"C:\\Users\\eng\\AppData\\Local") / "Z9RCFG");
#else
    // An absolute XDG_STATE_HOME is used with z9rcfg beneath it. When it is unset or relative, the
    // folder falls back to .local/state/z9rcfg under HOME.
    const CScopedEnvironmentVariable home("HOME", "/home/eng");
    {
        const CScopedEnvironmentVariable state("XDG_STATE_HOME", "/var/state/eng");
        EXPECT_EQ(ChangeLogPath(), fs::path("/var/state/eng/z9rcfg/changes.jsonl"));
    }
    for (const std::optional<std::string>& ignored : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
        const CScopedEnvironmentVariable state("XDG_STATE_HOME", ignored);
        EXPECT_EQ(ChangeLogDirectory(), fs::path("/home/eng/.local/state/z9rcfg"));
    }
#endif
}

class ChangeLogWriterTest : public ScratchDirTest {};

TEST_F(ChangeLogWriterTest, StampsEachEntryAndWritesItOffTheCallersThread)
{
    const fs::path path = m_dir / "changes.jsonl";
    {
        // An entry with empty time, user and host gets all three filled in: the time in the same
        // millisecond UTC form as the others, and the user and host of this machine. Flush waits
        // for the write. The second entry is only queued, and leaving the scope must still write
        // it.
        CChangeLogWriter writer(CChangeLogFile(path), nullptr);
        ChangeEntry entry = Entry("");
        entry.user.clear();
        entry.host.clear();
        writer.Record(entry);
        writer.Flush();
        const ChangeLogReading reading = ReadChangeLog(path);
        ASSERT_EQ(reading.entries.size(), 1u);
        EXPECT_EQ(reading.entries[0].time.size(), std::string("2026-12-14T10:00:00.000Z").size());
        EXPECT_EQ(reading.entries[0].user, CurrentUserName());
        EXPECT_EQ(reading.entries[0].host, CurrentHostName());
        writer.Record(Entry("2026-12-14T10:00:00.000Z"));
    }
    EXPECT_EQ(ReadChangeLog(path).entries.size(), 2u) << "the writer writes what is queued before it ends";
}

TEST_F(ChangeLogWriterTest, ALogThatCannotBeWrittenIsReportedOnceAndStopsNothing)
{
    // A plain file stands where the log's folder should be, so no append can succeed. Three
    // records must produce one report that names the path, and Record must not throw.
    std::ofstream(m_dir / "file") << "not a folder";
    std::vector<std::string> reports;
    CChangeLogWriter writer(CChangeLogFile(m_dir / "file" / "changes.jsonl"),
                            [&](const std::string& reason) { reports.push_back(reason); });
    for (int n = 0; n < 3; ++n)
        writer.Record(Entry("2026-12-14T10:00:00.000Z"));
    writer.Flush();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("file"), std::string::npos) << reports[0];
}

}  // namespace
