/*
 * Drives the command-line tool through RunTool and checks the change log and the reports it
 * writes. SetUp removes the log file and creates bench.cfg for model Z9RXV before every test.
 * Download then edits two items and sends the file to the simulated port sim:Z9RXV, and OnlyEntry
 * reads the log back as JSON, expecting exactly one entry. One test appends a hand-made entry with
 * ToJsonLine to check how the log names channels. The report tests write HTML and PDF files into
 * the scratch directory and search their text, and the PDF checks depend on the platform.
 */
#include "cli/device_command_support.h"
#include "cli_runner.h"
#include "file_text.h"
#include "device/change_entry.h"
#include "model/par_base.h"
#include "pdf_words.h"
#include "records/change_log.h"
#include "records/report_contents.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include "records/print/pdf_document.h"
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test starts from an empty change log in the program's private state folder.
class RecordCommandsTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, before the log is removed and bench.cfg is written.
        ScratchDirTest::SetUp();
        // Removing the log means OnlyEntry sees only what this test wrote. std::filesystem::remove
        // just returns false when the file is absent.
        fs::remove(ChangeLogPath());
        // An ASSERT in SetUp stops the test when the configuration cannot be created, since the
        // download and file-report tests read bench.cfg.
        ASSERT_EQ(RunTool({"new", "Z9RXV", "-o", File("bench.cfg")}).status, 0);
    }

    // Builds a path inside the scratch directory as a string, ready to pass as a tool argument.
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // An ASSERT inside a void helper only returns from the helper, so the calling test carries on
    // after a failure here.
    void Download(std::vector<std::string> options = {})
    {
        // P23003 and P8 are the two items the first test expects to find in the log entry.
        ASSERT_EQ(RunTool({"set", File("bench.cfg"), "P23003=2", "P8=3"}).status, 0);
        std::vector<std::string> command{"download", "--port", "sim:Z9RXV", File("bench.cfg")};
        command.insert(command.end(), options.begin(), options.end());
        const CliRun run = RunTool(command);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // Returns an empty object instead of indexing an empty array when the log holds no entry.
    nlohmann::json OnlyEntry()
    {
        const CliRun run = RunTool({"--json", "log"});
        EXPECT_EQ(run.status, 0) << run.err;
        const nlohmann::json entries = nlohmann::json::parse(run.out);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(entries.size(), 1u) << run.out;
        return entries.empty() ? nlohmann::json::object() : entries[0];
    }
};

TEST_F(RecordCommandsTest, ADownloadLeavesAnEntryNamingItsPortInTheJsonLog)
{
    Download();
    const nlohmann::json entry = OnlyEntry();
    // Port, model, kind and result all come from the single download made by Download().
    EXPECT_EQ(entry["port"], "sim:Z9RXV");
    EXPECT_EQ(entry["model"], "Z9RXV");
    EXPECT_EQ(entry["kind"], "download");
    EXPECT_EQ(entry["result"], "done");
    // Read before writing: exactly the two changed items, each with the device's old value.
    ASSERT_EQ(entry["items"].size(), 2u) << entry.dump();
    // After the read, every item carries the device's old value and has no written flag.
    for (const nlohmann::json& item : entry["items"]) {
        EXPECT_FALSE(item["old"].is_null()) << item.dump();
        EXPECT_FALSE(item.contains("written")) << item.dump();
    }
}

TEST_F(RecordCommandsTest, ADownloadWithoutTheReadLogsEveryItemAsWritten)
{
    // With the read skipped, the entry holds more than the two edited items, each with a null old
    // value and written set to true.
    Download({"--no-read-first"});
    const nlohmann::json entry = OnlyEntry();
    ASSERT_GT(entry["items"].size(), 2u) << entry.dump();
    for (const nlohmann::json& item : entry["items"]) {
        EXPECT_TRUE(item["old"].is_null()) << item.dump();
        EXPECT_EQ(item["written"], true) << item.dump();
    }
}

// Both channels' items share their captions: the log names the channel when it shows them, so
// entries written before it did read right too.
TEST_F(RecordCommandsTest, TheLogNamesTheChannelOfEachItem)
{
    ChangeEntry entry;
    entry.time = "2026-12-14T10:00:00.000Z";
    entry.port = "sim:Z9RXV";
    entry.model = "Z9RXV";
    // Items 8 and 58 carry the same caption, so only the Ch1 or Ch2 prefix tells them apart in the
    // output.
    entry.items = {{8, "Filter time", "1", "2", "1", "2"}, {58, "Filter time", "1", "3", "1", "3"}};
    // The folder may not exist yet; create_directories leaves an existing one unchanged.
    fs::create_directories(ChangeLogPath().parent_path());
    // The entry is appended as one newline-terminated JSON line.
    std::ofstream(ChangeLogPath(), std::ios::app) << ToJsonLine(entry) << '\n';
    // The table form and the CSV form are both checked for the two prefixed captions.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"log"}, {"log", "--csv"}}) {
        const CliRun run = RunTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Ch1 Filter time"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Ch2 Filter time"), std::string::npos) << run.out;
    }
}

TEST_F(RecordCommandsTest, TheLogFiltersAndPrintsAsATableOrCsv)
{
    Download();
    // Each case gives the arguments, the expected exit status, and text the output must contain or
    // lack; nullptr skips that check.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* contains;
        const char* lacks;
    };
    // A port of sim:Z9RXT and a far-future --since match nothing and print only the heading "Time
    // (UTC)". --model z9rxv-2 still lists the Z9RXV download. A --since that is not a date exits
    // with 2. --lang ja shows the kind in Japanese.
    const Case cases[] = {
        {{"log"}, 0, "Download", nullptr},
        {{"log", "--csv"}, 0, "time,user,host,port,model,device,kind,result", nullptr},
        {{"log", "--port", "sim:Z9RXT"}, 0, "Time (UTC)", "Download"},
        {{"log", "--model", "z9rxv-2"}, 0, "Download", nullptr},
        {{"log", "--since", "2999-01-01"}, 0, "Time (UTC)", "Download"},
        {{"log", "--since", "yesterday"}, 2, nullptr, "Download"},
        {{"--lang", "ja", "log"}, 0, "ダウンロード", nullptr},
    };
    for (const Case& c : cases) {
        const CliRun run = RunTool(c.args);
        // c.args.back() labels each failure with the case's last argument.
        EXPECT_EQ(run.status, c.status) << c.args.back() << run.err;
        if (c.contains) {
            EXPECT_NE(run.out.find(c.contains), std::string::npos) << c.args.back() << "\n" << run.out;
        }
        if (c.lacks) {
            EXPECT_EQ(run.out.find(c.lacks), std::string::npos) << c.args.back() << "\n" << run.out;
        }
    }
}

TEST_F(RecordCommandsTest, AReportOfAFileNamesTheModelInHtmlAndPdf)
{
    // The HTML report must name the model and the file, and must contain an inline SVG.
    const CliRun html = RunTool({"report", File("bench.cfg"), "-o", File("r.html")});
    ASSERT_EQ(html.status, 0) << html.err;
    const std::string page = ReadFileText(m_dir / "r.html");
    EXPECT_NE(page.find("Z9RXV"), std::string::npos);
    EXPECT_NE(page.find("bench.cfg"), std::string::npos);
    EXPECT_NE(page.find("<svg"), std::string::npos);

    // The same command with a .pdf name asks for PDF output.
    const CliRun pdf = RunTool({"report", File("bench.cfg"), "-o", File("r.pdf")});
#ifdef _WIN32
    // The Windows CLI is linked without Qt: it refuses a PDF rather than writing something else.
    EXPECT_NE(pdf.status, 0);
    // The refusal must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "r.pdf"));
    return;
#endif
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    // A PDF file starts with the %PDF- header.
    EXPECT_EQ(ReadFileText(m_dir / "r.pdf").substr(0, 5), "%PDF-");
    // PdfWords extracts the rendered text, so the model name can be searched in it.
    const std::string words = PdfWords(File("r.pdf"));
    EXPECT_NE(words.find("Z9RXV"), std::string::npos) << words.substr(0, 300);
}

#ifndef _WIN32
// For five models, BuildReport's layout must leave no heading alone at a page foot, and the PDF
// footer must number its pages against the count of form feeds.
TEST_F(RecordCommandsTest, ReportsOfEveryModelNumberTheirPagesAndLeaveNoHeadingAlone)
{
    const CPdfRendering rendering;
    for (const char* model : {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"}) {
        ASSERT_EQ(RunTool({"new", model, "-o", File("m.cfg")}).status, 0);
        ReportSource source;
        source.fileName = "m.cfg";
        int pages = 0;
        // pages is passed by reference, but its value is not checked here.
        EXPECT_EQ(ReportHeadingsAloneAtFoot(BuildReport(*OpenFileOrRefuse(File("m.cfg")), source), pages), 0) << model;
        ASSERT_EQ(RunTool({"report", File("m.cfg"), "-o", File("m.pdf")}).status, 0);
        const std::string words = PdfWords(File("m.pdf"));
        // pdftotext ends every page with a form feed.
        const std::string count = std::to_string(std::count(words.begin(), words.end(), '\f'));
        EXPECT_NE(words.find("Page 1 of " + count), std::string::npos) << model;
        EXPECT_NE(words.find("Page " + count + " of " + count), std::string::npos) << model;
        // Removed before the next model writes a file with the same name.
        fs::remove(File("m.cfg"));
    }
}
#endif

TEST_F(RecordCommandsTest, AReportOfADeviceNamesItsPort)
{
    // The report reads from the simulated Z9RXT port instead of a file, and the page must name
    // both the port and the model.
    const CliRun run = RunTool({"report", "--port", "sim:Z9RXT", "-o", File("device.html")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = ReadFileText(m_dir / "device.html");
    EXPECT_NE(page.find("sim:Z9RXT"), std::string::npos);
    EXPECT_NE(page.find("Z9RXT"), std::string::npos);
}

TEST_F(RecordCommandsTest, AReportNeedsOneSourceAndAKnownFormat)
{
    // Each is refused: a file and a port together, no source at all, the unknown .docx extension,
    // and an output folder that does not exist. All must exit with status 4 and print an error.
    const std::vector<std::string> refused[] = {
        {"report", File("bench.cfg"), "--port", "sim:Z9RXV", "-o", File("r.pdf")},
        {"report", "-o", File("r.pdf")},
        {"report", File("bench.cfg"), "-o", File("r.docx")},
        {"report", File("bench.cfg"), "-o", File("missing/r.pdf")},
    };
    for (const auto& args : refused) {
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, 4) << args.back();
        EXPECT_FALSE(run.err.empty());
    }
}

}  // namespace
