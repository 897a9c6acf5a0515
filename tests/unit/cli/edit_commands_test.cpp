/*
 * Tests run the command-line tool through RunTool and check its exit status, its output and the
 * exact bytes it leaves in the configuration file, which ReadFileText returns. Each test starts
 * from a file that the "new" command creates in a temporary folder named after the process. The
 * fixture loads the English resource database, so expected messages are built from the same texts
 * the tool prints. The set tests show that values are stored as CRLF lines, that list values can
 * be given by their text or their shown number, and that any refusal exits with 4 and leaves the
 * file unchanged. The table tests cover export, import, reports of skipped lines and refusals of
 * special or oversized files.
 */
#include "cli_runner.h"
#include "file_size_limit.h"
#include "file_text.h"
#include "platform_files.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class CliEditCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time from sharing
        // or deleting each other's folder.
        m_dir = fs::temp_directory_path() / ("z9edit_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_cfg = (m_dir / "f.cfg").string();
        // A fatal failure in SetUp skips the test body, so no test runs against a file that "new"
        // could not write.
        ASSERT_EQ(RunTool({"new", "Z9RXV", "-o", m_cfg}).status, 0);
        // The database is loaded here, in the test process, only so that expected messages can be
        // taken from the English catalog.
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
    // remove_all deletes the folder with every file the test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_cfg;
};

TEST_F(CliEditCommands, SetStoresCheckedValuesInOrder)
{
    // The ids may be written without the P and in lower case. The value 2.5 is stored with two
    // decimals as "2.50". The shown number 1 of P23003 is stored as index 0, the same one-lower
    // mapping as 4 to 3 in the next test.
    const CliRun run = RunTool({"set", m_cfg, "1=2.5", "P23003=1", "p8=3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFileText(m_cfg);
    // The CRLF on both sides makes each search match a whole line; without it "P1=2.50" would also
    // match a line such as "P21=2.50".
    for (const char* line : {"\r\nP1=2.50\r\n", "\r\nP23003=0\r\n", "\r\nP8=3\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The cases run one after another on the same file, and each one checks only the line of its own
// key after its own set.
TEST_F(CliEditCommands, ListSettingsTakeAnEntrysTextOrItsNumber)
{
    struct Case {
        const char* lang;
        const char* assignment;
        // stored is the whole line expected in the file, without its CRLF.
        const char* stored;  // the file's line
    };
    // For P23003 the shown number 4 and the text "4 (brightest)" both store index 3. P5=0.000
    // matches the entry text "0.000" at index 3. P0=1 names a position, because that list shows no
    // numbers.
    const Case cases[] = {
        {"en", "P23003=4", "P23003=3"},                  // the number the entry shows
        {"en", "P23003=4 (brightest)", "P23003=3"},      // the entry as shown
        {"ja", "P23003=4 (最も明るい)", "P23003=3"},
        {"en", "P23003=2", "P23003=1"},
        {"en", "P0=DC voltage -10 to 10 V", "P0=2"},
        {"en", "p0= dc voltage -1000 to 1000 mv ", "P0=1"},  // blanks and ASCII case do not matter
        {"ja", "P0=直流電圧 -10 ～ 10 V", "P0=2"},
        {"en", "P0=1", "P0=1"},                          // without shown numbers: the position
        {"en", "P5=0.000", "P5=3"},
        {"en", "P5=1", "P5=1"},
        {"en", "P6=kgf/cm²", "P6=31"},
        {"en", "P23000=Ch2 input (%)", "P23000=6"},
        {"en", "P1000=DC voltage -5 to 5 V", "P1000=1"},
    };
    for (const Case& c : cases) {
        // The Japanese entry texts are given together with --lang ja, and the English ones with
        // en.
        const CliRun run = RunTool({"--lang", c.lang, "set", m_cfg, c.assignment});
        ASSERT_EQ(run.status, 0) << c.assignment << ": " << run.err;
        EXPECT_NE(ReadFileText(m_cfg).find(std::string("\r\n") + c.stored + "\r\n"), std::string::npos)
            << c.assignment;
    }
}

// Each run pairs the valid "1=2.5" with one refused assignment, so a file that stays
// byte-identical proves that nothing is applied unless every assignment is accepted.
TEST_F(CliEditCommands, AnyRefusalLeavesTheFileUnchanged)
{
    const std::string before = ReadFileText(m_cfg);
    // Each pair holds a refused assignment and a fragment its error must contain. Only "2=abc"
    // expects a catalog message; the others expect the id or word quoted back, with "x" inside
    // quotes.
    const std::pair<const char*, std::string> cases[] = {
        {"2=abc", "2=abc: " + g_pResourceDatabase->GetMessageText("IDS_ERROR_INVALID_INPUT_VALUE")},
        {"65000=1", "65000"},
        {"60000=1", "60000"},
        {"x=1", "\"x\""},
        {"nothing", "nothing"},
    };
    for (const auto& [assignment, expected] : cases) {
        const CliRun run = RunTool({"--lang", "en", "set", m_cfg, "1=2.5", assignment});
        EXPECT_EQ(run.status, 4) << assignment;
        EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(assignment), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileText(m_cfg), before) << assignment;
    }
}

// The error for a value that matches no list entry starts with the assignment and goes on to list
// the entries that are accepted.
TEST_F(CliEditCommands, ListValuesWithoutAnEntryAreRefusedWithTheValidOnes)
{
    const std::string before = ReadFileText(m_cfg);
    // The expected entry texts come from the loaded English database, so the cases hard-code no
    // localized text.
    const auto list = [](const char* parameter, const char* name, int index) {
        return g_pResourceDatabase->GetParameterListText(parameter, name, index);
    };
    // In the P23003 message, entries 0 and 3 are listed by their text and the middle two only by
    // their numbers. Lists without shown numbers are listed as "index: text" pairs. INT_MAX and -1
    // are refused like any other number that is not an entry.
    const std::pair<const char*, std::string> cases[] = {
        {"P23003=9", "P23003=9: 9 is not an entry of the list \"Brightness\". Give the text or the number of one of: " +
                         list("BRIGHTNESS", "level", 0) + "; 2; 3; " + list("BRIGHTNESS", "level", 3) + "."},
        {"P23003=0", "0 is not an entry"},  // this list shows 1 to 4
        {"P5=9", "0: 0; 1: 0.0; 2: 0.00; 3: 0.000; 4: 0.0000; 5: 0.00000."},
        {"P23000=99", "0: " + list("DISPLAY", "item", 0) + "; "},
        {"P6=999", "67: " + list("SCALING", "unit", 67) + "."},
        {"P23003=2147483647", "2147483647 is not an entry"},
        {"P0=-1", "-1 is not an entry"},
        {"P0=DC current", "DC current is not an entry"},
    };
    for (const auto& [assignment, expected] : cases) {
        const CliRun run = RunTool({"--lang", "en", "set", m_cfg, assignment});
        EXPECT_EQ(run.status, 4) << assignment;
        EXPECT_TRUE(run.err.starts_with(std::string(assignment) + ": ")) << run.err;
        EXPECT_NE(run.err.find(expected), std::string::npos) << assignment << ": " << run.err;
        EXPECT_EQ(ReadFileText(m_cfg), before) << assignment;
    }
}

TEST_F(CliEditCommands, AThermocoupleSequenceCannotLeaveAFileNoOneCanOpen)
{
    // Once passed one by one: unit 9 kept the °F scales, which a load then checked in °C.
    const std::string cfg = (m_dir / "t.cfg").string();
    // Z9RXT gives a second model whose P100 list is tested here.
    ASSERT_EQ(RunTool({"new", "Z9RXT", "-o", cfg}).status, 0);
    ASSERT_EQ(RunTool({"set", cfg, "P100=1"}).status, 0);
    const std::string before = ReadFileText(cfg);
    const CliRun run = RunTool({"--lang", "en", "set", cfg, "P100=9"});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("9 is not an entry"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileText(cfg), before);
    // "show" has to load the file, so status 0 proves that the refused set left a file that can
    // still be opened.
    EXPECT_EQ(RunTool({"show", cfg}).status, 0);
}

TEST_F(CliEditCommands, TableExportAndImportRoundTrip)
{
    const std::string table = (m_dir / "t.txt").string();
    ASSERT_EQ(RunTool({"table", "export", m_cfg, "--channel", "1", "-o", table}).status, 0);
    // A fresh channel 1 exports its two stored points, -5.00/-5.00 and 105.00/105.00, with two
    // decimals and CRLF line ends.
    EXPECT_EQ(ReadFileText(table), "{\r\n-5.00, -5.00\r\n105.00, 105.00\r\n}\r\n");

    // This input uses LF-only line ends and plain numbers, which import has to accept as well.
    std::ofstream(table, std::ios::binary) << "{\n0, 0\n50, 60.5\n100, 100\n}\n";
    ASSERT_EQ(RunTool({"table", "import", m_cfg, "--channel", "2", table}).status, 0);
    const std::string text = ReadFileText(m_cfg);
    // Channel 2's block starts at 21000. P21001 goes from 2 to 3 for the three imported points.
    // The point (50, 60.5) fills P21004 and P21005, and P21008, the first cell after the third
    // point, stays 0.00. P20001=2 shows that channel 1 kept its two points.
    for (const char* line : {"\r\nP21001=3\r\n", "\r\nP21004=50.00\r\n", "\r\nP21005=60.50\r\n", "\r\nP21008=0.00\r\n",
                             "\r\nP20001=2\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(CliEditCommands, TableExportToDashWritesTheStandardOutput)
{
    // The path "-" means the standard output.
    const CliRun run = RunTool({"table", "export", m_cfg, "--channel", "2", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\r\n-5.00, -5.00\r\n105.00, 105.00\r\n}\r\n");
    EXPECT_EQ(run.err, "");
    // No file literally named "-" may be created in the current directory.
    EXPECT_FALSE(fs::exists("-"));
}

TEST_F(CliEditCommands, TableImportSaysWhichLinesItSkippedAndWhy)
{
    const std::string table = (m_dir / "t.txt").string();
    std::ofstream(table, std::ios::binary) << "exported curve\r\n{\r\n0, 0\r\n50 60\r\n// note\r\n"
                                              "x, 1\r\n100, 100\r\n}\r\n\r\ntrailer\r\n";
    struct Case {
        const char* lang;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"en", {table + ": 4 lines were skipped:", "  line 1: text before the opening {",
                "  line 4: no comma between X and Y", "  line 6: X or Y is not a number",
                "  line 10: text after the closing }"}},
        {"ja", {table + ": 4 行を読み飛ばしました:", "  1 行目: 先頭の { より前の文字",
                "  4 行目: X と Y の間にコンマがありません", "  6 行目: X または Y が数値ではありません",
                "  10 行目: 末尾の } より後の文字"}},
    };
    for (const Case& c : cases) {
        const CliRun run = RunTool({"--lang", c.lang, "table", "import", m_cfg, "--channel", "1", table});
        // Skipped lines do not fail the import: the status stays 0 and the report goes to the
        // standard output.
        ASSERT_EQ(run.status, 0) << run.err;
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\n";
        EXPECT_EQ(run.out, expected);
    }
    // After the imports, channel 1 holds only the two valid points (0, 0) and (100, 100).
    EXPECT_NE(ReadFileText(m_cfg).find("\r\nP20001=2\r\n"), std::string::npos);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << "{\n0, 0\n100, 100\n}\n";
    const CliRun clean = RunTool({"table", "import", m_cfg, "--channel", "1", table});
    EXPECT_EQ(clean.status, 0);
    // A table with nothing to skip prints nothing at all.
    EXPECT_EQ(clean.out, "");
}

#ifndef _WIN32
TEST_F(CliEditCommands, TableExportThatFailsPartWayKeepsThePreviousTable)
{
    const std::string table = (m_dir / "t.txt").string();
    const std::string previous = "{\r\n0.00, 0.00\r\n100.00, 100.00\r\n}\r\n";
    std::ofstream(table, std::ios::binary) << previous;
    // The size limit makes the write fail after its first bytes.
    EXPECT_EQ(ExitStatusWithFileSizeLimit(
                  8, [&] { return RunTool({"table", "export", m_cfg, "--channel", "1", "-o", table}).status; }),
              4);
    EXPECT_EQ(ReadFileText(table), previous);
    // The folder still holds only f.cfg and t.txt, so the failed export also left no extra file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}
#endif

TEST_F(CliEditCommands, FilesThatAreNoRegularFilesOrTooLargeAreRefused)
{
    MakeNonRegularFile(m_dir / "fifo");
    const std::string big = (m_dir / "big.txt").string();
    // The two MiB of padding put the file past the size limit; the file tests give that limit as
    // 1048576 bytes.
    std::ofstream(big, std::ios::binary) << "{\n" << std::string(2 * 1024 * 1024, '/') << "\n}\n";
    for (const std::string& table : {std::string(kDeviceFile), (m_dir / "fifo").string(), big}) {
        const CliRun run = RunTool({"--lang", "en", "table", "import", m_cfg, "--channel", "1", table});
        EXPECT_EQ(run.status, 4) << table;
        EXPECT_NE(run.err.find(table), std::string::npos) << run.err;
    }
    // Export refuses a target that is not a regular file, too.
    const CliRun toDevice = RunTool({"--lang", "en", "table", "export", m_cfg, "--channel", "1", "-o", kDeviceFile});
    EXPECT_EQ(toDevice.status, 4);
    EXPECT_NE(toDevice.err.find(std::string(kDeviceFile) + " is not a regular file"), std::string::npos) << toDevice.err;
}

TEST_F(CliEditCommands, BadTableFileIsRefused)
{
    const std::string table = (m_dir / "bad.txt").string();
    // The table opens with "{" but never closes it.
    std::ofstream(table) << "{\n0, 0\n";
    const std::string before = ReadFileText(m_cfg);
    const CliRun run = RunTool({"--lang", "en", "table", "import", m_cfg, "--channel", "1", table});
    EXPECT_EQ(run.status, 4);
    // The whole error is the catalog message plus a newline; unlike the other refusals, it carries
    // no path prefix.
    EXPECT_EQ(run.err, g_pResourceDatabase->GetMessageText("IDS_TFE_MSG03") + "\n");
    EXPECT_EQ(ReadFileText(m_cfg), before);
}

} // namespace
