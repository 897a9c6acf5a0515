// The transfer commands in process against the simulator on a pseudo-terminal, whose exchange
// log shows what reached the device.
#include "cli_runner.h"
#include "e2e_support.h"
#include "file_text.h"
#include "scratch_dir.h"
#include "settings/user_settings_store.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The item whose "DR" sub-command CountWrites excludes from the write count.
constexpr int kTableItem = 97;

// The writes among the exchanges, as the device answers them: a "D" with an argument that is
// acknowledged by a bare "D" (reading sub-commands answer with a value), except the table's
// "DR", which only loads its working copy for reading.
int CountWrites(const std::vector<z9sim::Exchange>& history)
{
    // The item picked by the latest "I" command. It is -1 after a "G" or before any "I", so a "DR"
    // seen then still counts as a write.
    int item = -1;
    int writes = 0;
    for (const z9sim::Exchange& exchange : history) {
        const std::string& command = exchange.command;
        // A "G" is checked first and clears the item. A "DR" under a new group counts as a write
        // until that group selects item 97 again.
        if (command.starts_with("G"))
            item = -1;
        else if (command.starts_with("I"))
            item = std::atoi(command.c_str() + 1);
        else if (command.size() > 1 && command[0] == 'D' && exchange.reply == "D")
            writes += item == kTableItem && command == "DR" ? 0 : 1;
    }
    return writes;
}

// Each test gets its own simulated Z9RXV link served on a pseudo-terminal, plus the scratch folder
// m_dir for the files it writes.
class CliTransferTest : public ScratchDirTest {
protected:
    // Loads English.lng once for the suite, so expected messages come from the same texts the tool
    // prints with "--lang en".
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }

    // Every run is forced to English, so output can be compared with the loaded message texts.
    CliRun Tool(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--lang", "en"});
        return RunTool(std::move(args));
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }
    const std::string& Port() const { return m_server.SlavePath(); }
    // Counts writes over the whole history since the last ClearHistory, including any earlier tool
    // runs.
    int Writes() const { return CountWrites(m_link.History()); }

    // A file of the device's model with two settings changed from what the device holds.
    std::string EditedFile()
    {
        // The upload makes the file match the device, so only P1 and P23003 differ afterwards.
        // EXPECT rather than ASSERT lets a failing step still return the path.
        const std::string cfg = File("edited.cfg");
        EXPECT_EQ(Tool({"upload", "--port", Port(), "-o", cfg}).status, 0);
        EXPECT_EQ(Tool({"set", cfg, "P1=2.5", "P23003=2"}).status, 0);
        return cfg;
    }

    // Declared before m_server, because the server is built from this link and member order fixes
    // construction order.
    z9sim::Link m_link{z9sim::SimOptions{.modelCode = "Z9RXV", .faults = {}, .log = nullptr}};
    z9sim::PtyServer m_server{m_link};
};

struct CompareCase {
    const char* name;
    std::vector<std::string> extra;  // after the command and its file
    std::size_t rows;                // printed rows, header included
};

TEST_F(CliTransferTest, CompareListsTheDifferingRowsUnlessAllAreAskedFor)
{
    const std::string cfg = EditedFile();
    // Without --all only the header and the two edited rows print. With --all the count is 1 + 32
    // + 5 + 448 = 486 rows.
    const CompareCase cases[] = {
        {"compare", {}, 1 + 2},
        {"compare --all", {"--all"}, 1 + 2 * 16 + 5 + 2 * 224},
    };
    for (const CompareCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> args = {"compare", "--port", Port(), cfg};
        args.insert(args.end(), test.extra.begin(), test.extra.end());
        const CliRun run = Tool(args);
        // Status 1 means differences were found; an equal compare returns 0.
        EXPECT_EQ(run.status, 1) << run.err;
        std::vector<std::string> lines = TextLines(run.out);
        // One line more than the rows, because the last line is the summary with the count 2.
        ASSERT_EQ(lines.size(), test.rows + 1) << run.out;
        EXPECT_EQ(lines.back(), FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_CMP_MSG02"), 2));
        lines.pop_back();
        // Even with --all, only the two differing rows carry the "*" mark.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("*"); }), 2);
        for (const std::string& line : lines)
            EXPECT_FALSE(line.ends_with(" ")) << '"' << line << '"';
    }
}

TEST_F(CliTransferTest, AnEqualCompareSaysSoInOneLine)
{
    const std::string cfg = File("same.cfg");
    ASSERT_EQ(Tool({"upload", "--port", Port(), "-o", cfg}).status, 0);
    const CliRun run = Tool({"compare", "--port", Port(), cfg});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, g_pResourceDatabase->GetMessageText("IDS_CMP_MSG01") + "\n");
}

TEST_F(CliTransferTest, TwoFilesCompareWithoutADevice)
{
    const std::string first = File("a.cfg");
    const std::string second = File("b.cfg");
    const std::string other = File("rtd.cfg");
    ASSERT_EQ(Tool({"new", "Z9RXV", "-o", first}).status, 0);
    ASSERT_EQ(Tool({"new", "Z9RXV-2", "-o", second}).status, 0);
    ASSERT_EQ(Tool({"new", "Z9RXR", "-o", other}).status, 0);
    // Clearing here means the emptiness check at the end covers only the compares below.
    m_link.ClearHistory();

    // Z9RXV and Z9RXV-2 files compare as equal, so the variant suffix does not count as a model
    // difference.
    const CliRun same = Tool({"compare", first, second});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, g_pResourceDatabase->GetMessageText("IDS_CLI_FILES_SAME") + "\n");

    ASSERT_EQ(Tool({"set", second, "P1=2.5"}).status, 0);
    const CliRun differing = Tool({"--json", "compare", first, second});
    EXPECT_EQ(differing.status, 1) << differing.err;
    const auto json = nlohmann::json::parse(differing.out);
    ASSERT_EQ(json["rows"].size(), 1u);
    EXPECT_EQ(json["rows"][0]["id"], "P1");
    EXPECT_EQ(json["rows"][0]["first"]["value"], 4.0);
    EXPECT_EQ(json["rows"][0]["second"]["value"], 2.5);
    EXPECT_EQ(json["rows"][0]["second"]["unit"], "mA");
    EXPECT_EQ(json["rows"][0]["second"]["valueText"], "2.50 (mA)");
    EXPECT_EQ(json["differing"], 1);

    // Different models are refused with status 4. The message names both files and both model
    // codes.
    const CliRun models = Tool({"compare", first, other});
    EXPECT_EQ(models.status, 4);
    for (const std::string& named : {first, other, std::string("Z9RXV"), std::string("Z9RXR")})
        EXPECT_NE(models.err.find(named), std::string::npos) << named << " in " << models.err;

    // A port together with two files is refused with status 2. The empty history shows no compare
    // in this test reached the device.
    EXPECT_EQ(Tool({"compare", "--port", Port(), first, second}).status, 2);
    EXPECT_TRUE(m_link.History().empty());
}

TEST_F(CliTransferTest, ADryRunShowsTheChangesAndWritesNothing)
{
    const std::string cfg = EditedFile();
    // A snapshot of what the device holds, used to show the dry run changed none of it.
    const std::vector<int> before = m_link.Numbers(1, 12);
    m_link.ClearHistory();
    const CliRun run = Tool({"download", "--port", Port(), cfg, "--dry-run"});
    // A dry run with pending changes returns 1. It reads the device, so the history is not empty,
    // but it writes nothing.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(m_link.History().empty());
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(m_link.Numbers(1, 12), before);
    const std::vector<std::string> lines = TextLines(run.out);
    // The last of the four lines is the summary with the change count 2.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines.back(), FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_DRY_RUN_CHANGES"), {"2"}));

    // The real download does write, and then a dry run finds nothing left to change.
    ASSERT_EQ(Tool({"download", "--port", Port(), cfg}).status, 0);
    // The real download writes; clearing afterwards lets the second dry run show zero writes of
    // its own.
    EXPECT_GT(Writes(), 0);
    m_link.ClearHistory();
    const CliRun again = Tool({"download", "--port", Port(), cfg, "--dry-run"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, g_pResourceDatabase->GetMessageText("IDS_CLI_DRY_RUN_NONE") + "\n");
    EXPECT_EQ(Writes(), 0);
}

TEST_F(CliTransferTest, TheBackupOfADownloadEqualsAnUploadBeforeIt)
{
    const std::string cfg = EditedFile();
    const std::string before = File("before.cfg");
    ASSERT_EQ(Tool({"upload", "--port", Port(), "-o", before}).status, 0);
    const fs::path backups = m_dir / "backups";
    fs::create_directories(backups);

    const CliRun run = Tool({"download", "--port", Port(), cfg, "--backup", backups.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The download's backup must be the only file in the folder.
    std::vector<fs::path> saved(fs::directory_iterator(backups), fs::directory_iterator{});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].filename().string().starts_with("Z9RXV_")) << saved[0];
    EXPECT_EQ(saved[0].extension(), ".cfg");
    // The backup holds what the device had before the download, not the downloaded file.
    EXPECT_EQ(ReadFileText(saved[0]), ReadFileText(before));
    EXPECT_NE(ReadFileText(saved[0]), ReadFileText(cfg));

    // An upload with a backup keeps its own copy beside the earlier one.
    ASSERT_EQ(Tool({"upload", "--port", Port(), "--backup", backups.string()}).status, 0);
    // Re-reads the folder; a second file shows the upload's backup did not replace the first.
    saved.assign(fs::directory_iterator(backups), fs::directory_iterator{});
    ASSERT_EQ(saved.size(), 2u);
}

struct UnwritableCase {
    const char* name;
    std::vector<std::string> command;  // "@" stands for the scratch folder
};

TEST_F(CliTransferTest, AnUnwritableTargetIsRefusedBeforeTheDeviceIsAsked)
{
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(Tool({"new", "Z9RXV", "-o", cfg}).status, 0);
    fs::create_directories(m_dir / "dir.cfg");
    // The cases cover a missing parent folder, a folder as the output file, a missing backup
    // folder, and an existing file as the backup folder.
    const UnwritableCase cases[] = {
        {"upload into a missing folder", {"upload", "-o", "@/missing/up.cfg"}},
        {"upload onto a folder", {"upload", "-o", "@/dir.cfg"}},
        {"upload backup into a missing folder", {"upload", "-o", "@/up.cfg", "--backup", "@/missing"}},
        {"download backup into a file", {"download", cfg, "--backup", cfg}},
    };
    for (const UnwritableCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Replaces "@" with the scratch folder, then places the port right after the command name.
        std::vector<std::string> args = RootedIn(m_dir.string(), test.command);
        args.insert(args.begin() + 1, {"--port", Port()});
        m_link.ClearHistory();
        const CliRun run = Tool(args);
        // Status 4 with an empty history shows the target was checked before any exchange with the
        // device.
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(m_link.History().empty());
        // A refused upload must not leave a partly written file behind.
        EXPECT_FALSE(fs::exists(m_dir / "up.cfg"));
    }
}

TEST_F(CliTransferTest, AModelMismatchNamesBothModelsAndThePort)
{
    const std::string cfg = File("rtd.cfg");
    ASSERT_EQ(Tool({"new", "Z9RXR", "-o", cfg}).status, 0);
    // Download and compare refuse the same way, and the check after the loop confirms neither
    // wrote to the device.
    for (const char* command : {"download", "compare"}) {
        const CliRun run = Tool({command, "--port", Port(), cfg});
        EXPECT_EQ(run.status, 4) << command;
        for (const std::string& named : {Port(), cfg, std::string("Z9RXV"), std::string("Z9RXR")})
            EXPECT_NE(run.err.find(named), std::string::npos) << named << " in " << run.err;
    }
    EXPECT_EQ(Writes(), 0);
}

TEST_F(CliTransferTest, APortADeviceAnsweredOnIsStored)
{
    // Reads the stored port name from the user settings each time it is called, so it sees changes
    // made by each run.
    const auto stored = [] { return OpenUserSettings()->GetProfileString("ComSettings", "COMPortName", ""); };
    ASSERT_EQ(Tool({"identify", "--port", Port()}).status, 0);
    EXPECT_EQ(stored(), Port());
    EXPECT_EQ(OpenUserSettings()->GetProfileString("ComSettings", "COMPortDisplayName", ""), Port());
    // A "sim:" port replaces the stored pty path once a device answers on it.
    ASSERT_EQ(Tool({"identify", "--port", "sim:Z9RXT-2"}).status, 0);
    EXPECT_EQ(stored(), "sim:Z9RXT-2");
    // Without --port the stored one is used; a port nothing answers on is not stored.
    const CliRun run = Tool({"--json", "identify"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["model"], "Z9RXT-2");
    // Status 3 for a port nothing answers on, and the stored port stays unchanged.
    EXPECT_EQ(Tool({"identify", "--port", "/dev/z9-no-such-port"}).status, 3);
    EXPECT_EQ(stored(), "sim:Z9RXT-2");
}

} // namespace
