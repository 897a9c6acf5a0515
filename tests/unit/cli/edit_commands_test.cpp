#include "cli_runner.h"
#include "file_text.h"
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
        m_dir = fs::temp_directory_path() / ("z9edit_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_cfg = (m_dir / "f.cfg").string();
        ASSERT_EQ(RunTool({"new", "Z9RXV", "-o", m_cfg}).status, 0);
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_cfg;
};

TEST_F(CliEditCommands, SetStoresCheckedValuesInOrder)
{
    const CliRun run = RunTool({"set", m_cfg, "1=2.5", "P23003=1", "p8=3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFileText(m_cfg);
    for (const char* line : {"\r\nP1=2.50\r\n", "\r\nP23003=1\r\n", "\r\nP8=3\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(CliEditCommands, AnyRefusalLeavesTheFileUnchanged)
{
    const std::string before = ReadFileText(m_cfg);
    const std::pair<const char*, std::string> cases[] = {
        {"2=abc", g_pResourceDatabase->GetMessageText("IDS_ERROR_INVALID_INPUT_VALUE")},
        {"65000=1", "65000"},
        {"60000=1", "60000"},
        {"x=1", "\"x\""},
        {"nothing", "nothing"},
    };
    for (const auto& [assignment, expected] : cases) {
        const CliRun run = RunTool({"--lang", "en", "set", m_cfg, "1=2.5", assignment});
        EXPECT_EQ(run.status, 4) << assignment;
        EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileText(m_cfg), before) << assignment;
    }
}

TEST_F(CliEditCommands, TableExportAndImportRoundTrip)
{
    const std::string table = (m_dir / "t.txt").string();
    ASSERT_EQ(RunTool({"table", "export", m_cfg, "--channel", "1", "-o", table}).status, 0);
    EXPECT_EQ(ReadFileText(table), "{\r\n-5.00, -5.00\r\n105.00, 105.00\r\n}\r\n");

    std::ofstream(table, std::ios::binary) << "{\n0, 0\n50, 60.5\n100, 100\n}\n";
    ASSERT_EQ(RunTool({"table", "import", m_cfg, "--channel", "2", table}).status, 0);
    const std::string text = ReadFileText(m_cfg);
    for (const char* line : {"\r\nP21001=3\r\n", "\r\nP21004=50.00\r\n", "\r\nP21005=60.50\r\n", "\r\nP21008=0.00\r\n",
                             "\r\nP20001=2\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(CliEditCommands, BadTableFileIsRefused)
{
    const std::string table = (m_dir / "bad.txt").string();
    std::ofstream(table) << "{\n0, 0\n";
    const std::string before = ReadFileText(m_cfg);
    const CliRun run = RunTool({"--lang", "en", "table", "import", m_cfg, "--channel", "1", table});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, g_pResourceDatabase->GetMessageText("IDS_TFE_MSG03") + "\n");
    EXPECT_EQ(ReadFileText(m_cfg), before);
}

} // namespace
