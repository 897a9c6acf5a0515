#include "cli_runner.h"
#include "file_text.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

TEST_F(CliFileCommands, RefusalsAndUsageErrorsHaveTheirStatus)
{
    g_pResourceDatabase->Load("English.lng");
    const std::string differentModel = g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL");
    const fs::path bad = m_dir / "bad.cfg";
    std::ofstream(bad) << "[HEAD]\r\nMODEL=Z9RXQ\r\n";

    const CliRun unknownModel = RunTool({"--lang", "en", "new", "Z9RXQ", "--output", (m_dir / "x.cfg").string()});
    EXPECT_EQ(unknownModel.status, 4);
    EXPECT_EQ(unknownModel.err, differentModel + "\n");
    EXPECT_FALSE(fs::exists(m_dir / "x.cfg"));

    const CliRun badFile = RunTool({"--lang", "en", "show", bad.string()});
    EXPECT_EQ(badFile.status, 4);
    EXPECT_EQ(badFile.err, differentModel + "\n");

    EXPECT_EQ(RunTool({"show"}).status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}).status, 2);
    EXPECT_EQ(RunTool({"--lang", "fr", "show", bad.string()}).status, 2);
    EXPECT_EQ(RunTool({"show", bad.string(), "--group", "10"}).status, 2);
}

} // namespace
