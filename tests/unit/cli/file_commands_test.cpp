#include "cli_runner.h"
#include "file_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The configuration file of a fresh DC-input set, key by key.
std::string FreshDcInputFile()
{
    std::string text = "[SETTING]\r\n";
    auto key = [&](const std::string& k, const std::string& v) { text += "P" + k + "=" + v + "\r\n"; };
    for (int channel = 0; channel < 2; ++channel) {
        const int base = channel * 50;
        key(std::to_string(65000 + channel), "");
        const std::pair<int, const char*> inputs[] = {{0, "0"}, {1, "4.00"}, {2, "20.00"}, {3, "0"},
                                                      {4, "10000"}, {5, "2"}, {6, "63"}, {7, ""}};
        for (const auto& [id, value] : inputs)
            key(std::to_string(base + id), value);
        key(std::to_string(65002 + channel), "");
        key(std::to_string(1000 + base), "0");
        key(std::to_string(1001 + base), "4.000");
        key(std::to_string(1002 + base), "20.000");
        key(std::to_string(65004 + channel), "");
        key(std::to_string(8 + base), "0");
        const int adjust = 10000 + channel * 2;
        key(std::to_string(adjust), "0.000");
        key(std::to_string(adjust + 1), "100.000");
        key(std::to_string(adjust + 4), "0.000");
        key(std::to_string(adjust + 5), "100.000");
    }
    key("65008", "");
    for (const auto& [id, value] : std::vector<std::pair<int, const char*>>{
             {23000, "0"}, {23001, "4"}, {23002, "0"}, {23003, "3"}, {23004, "10"}})
        key(std::to_string(id), value);
    for (int channel = 0; channel < 2; ++channel) {
        const int base = 20000 + channel * 1000;
        key(std::to_string(65006 + channel), "");
        key(std::to_string(base), "0");
        key(std::to_string(base + 1), "2");
        for (int cell = 0; cell < 222; ++cell) {
            const char* value = cell < 2 ? "-5.00" : cell < 4 ? "105.00" : "0.00";
            key(std::to_string(base + 2 + cell), value);
        }
    }
    return text + "[HEAD]\r\nMODEL=Z9RXV\r\n";
}

class CliFileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("z9cli_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(CliFileCommands, NewWritesTheFreshDcInputFile)
{
    const fs::path file = m_dir / "f.cfg";
    const CliRun run = RunTool({"new", "Z9RXV", "--output", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileText(file), FreshDcInputFile());
}

TEST_F(CliFileCommands, ShowListsEveryRowInBothLanguages)
{
    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV-2", "--output", file.string()}).status, 0);
    for (const char* lang : {"en", "ja"}) {
        const CliRun run = RunTool({"--lang", lang, "show", file.string(), "--group", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        g_pResourceDatabase->Load(std::string(lang) == "en" ? "English.lng" : "Japanese.lng");
        EXPECT_NE(run.out.find(g_pResourceDatabase->GetParameterText("PARAMETER", "IDS_CAP_BRIGHTNESS")),
                  std::string::npos);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 6) << run.out;
    }
}

TEST_F(CliFileCommands, ShowJsonParsesWithStoredTexts)
{
    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV", "--output", file.string()}).status, 0);
    const CliRun run = RunTool({"--json", "show", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["model"], "Z9RXV");
    EXPECT_EQ(json["rows"].size(), 2u * 19 + 6 + 2u * 225);
    EXPECT_EQ(json["rows"][2]["id"], 1);
    EXPECT_EQ(json["rows"][2]["stored"], "4.00");
}

TEST_F(CliFileCommands, ShowRefusesWhatIsNoRegularFileAndFilesPastTheLimit)
{
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    const fs::path big = m_dir / "big.cfg";
    std::ofstream(big, std::ios::binary) << "[SETTING]\r\n" << std::string(2 * 1024 * 1024, 'P') << "\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero is not a regular file."},
        {(m_dir / "fifo").string(), (m_dir / "fifo").string() + " is not a regular file."},
        {big.string(), big.string() + " is larger than 1048576 bytes"},
    };
    for (const auto& [path, message] : cases) {
        const CliRun run = RunTool({"--lang", "en", "show", path});
        EXPECT_EQ(run.status, 4) << path;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

TEST_F(CliFileCommands, JsonTakesALatin1LanguageFile)
{
    // A language file saved in Latin-1 without saying so: its bytes are no UTF-8.
    const fs::path langDir = m_dir / "lang";
    fs::create_directories(langDir);
    std::string english = ReadFileText(fs::path(Z9_LANG_DIR) / "English.lng");
    const std::string caption = ">Brightness<";
    ASSERT_NE(english.find(caption), std::string::npos);
    english.replace(english.find(caption), caption.size(), ">Luminosit\xE9<");
    std::ofstream(langDir / "English.lng", std::ios::binary) << english;
    fs::copy_file(fs::path(Z9_LANG_DIR) / "Japanese.lng", langDir / "Japanese.lng");

    const fs::path file = m_dir / "f.cfg";
    ASSERT_EQ(RunTool({"new", "Z9RXV", "--output", file.string()}).status, 0);
    const CliRun run = RunTool({"--lang", "en", "--json", "show", file.string()}, langDir.string());
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    bool found = false;
    for (const auto& row : json["rows"])
        found = found || row["caption"] == "Luminosit\u00e9";
    EXPECT_TRUE(found);
}

TEST_F(CliFileCommands, RefusalsAndUsageErrorsHaveTheirStatus)
{
    g_pResourceDatabase->Load("English.lng");
    const std::string differentModel = g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL");
    const fs::path bad = m_dir / "bad.cfg";
    std::ofstream(bad) << "[HEAD]\r\nMODEL=Z9RXQ\r\n";

    for (const char* code : {"Z9RXQ", "Z9RXV-2-2", "Z9RXV-22", "Z9RXT ", "Z9RXV extra", "z9rxv", ""}) {
        const CliRun unknownModel = RunTool({"--lang", "en", "new", code, "--output", (m_dir / "x.cfg").string()});
        EXPECT_EQ(unknownModel.status, 4) << code;
        EXPECT_EQ(unknownModel.err,
                  FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_UNKNOWN_MODEL"), {code}) + "\n");
        EXPECT_FALSE(fs::exists(m_dir / "x.cfg")) << code;
    }

    const CliRun badFile = RunTool({"--lang", "en", "show", bad.string()});
    EXPECT_EQ(badFile.status, 4);
    EXPECT_EQ(badFile.err, differentModel + "\n");

    EXPECT_EQ(RunTool({"show"}).status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}).status, 2);
    EXPECT_EQ(RunTool({"--lang", "fr", "show", bad.string()}).status, 2);
    EXPECT_EQ(RunTool({"show", bad.string(), "--group", "10"}).status, 2);
}

} // namespace
