#include "e2e_support.h"
#include "program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The command-line tool as a user runs it, with the source tree's language files.
ProgramRun Cli(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--lang", "en", "--lang-dir", Z9_LANG_DIR});
    return RunProgram("z9rcfg-cli", std::move(arguments));
}

class CliEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("z9clie2e_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string File(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// Upload, download and compare of every model, through a real terminal (plain codes)
// and the built-in simulated ports ("-2" codes).
TEST_F(CliEndToEnd, EveryModelUploadsDownloadsAndComparesEqual)
{
    for (const std::string model : {"Z9RXV", "Z9RXM", "Z9RXR", "Z9RXT", "Z9RXS"}) {
        CSimulatorProcess simulator({"--model", model});
        ASSERT_FALSE(simulator.SlavePath().empty());
        for (const std::string& port : {simulator.SlavePath(), "sim:" + model + "-2"}) {
            SCOPED_TRACE(model + " on " + port);
            const std::string cfg = File("up.cfg");
            const ProgramRun upload = Cli({"upload", "--port", port, "-o", cfg});
            ASSERT_EQ(upload.status, 0) << upload.err;
            const ProgramRun download = Cli({"download", "--port", port, cfg});
            EXPECT_EQ(download.status, 0) << download.err;
            const ProgramRun compare = Cli({"compare", "--port", port, cfg});
            EXPECT_EQ(compare.status, 0) << compare.err << compare.out;
        }
    }
}

TEST_F(CliEndToEnd, EditedFileComparesDifferentAndNamesTheItem)
{
    CSimulatorProcess simulator({"--model", "Z9RXV"});
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(Cli({"upload", "--port", simulator.SlavePath(), "-o", cfg}).status, 0);
    ASSERT_EQ(Cli({"set", cfg, "P1=2.5"}).status, 0);
    const ProgramRun compare = Cli({"compare", "--port", simulator.SlavePath(), cfg});
    EXPECT_EQ(compare.status, 1);
    std::istringstream lines(compare.out);
    std::vector<std::string> marked;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("*"))
            marked.push_back(line);
    ASSERT_EQ(marked.size(), 1u) << compare.out;
    EXPECT_NE(marked[0].find("Input scale 0 %"), std::string::npos) << marked[0];
    EXPECT_NE(marked[0].find("2.50"), std::string::npos) << marked[0];
}

TEST_F(CliEndToEnd, VerifyCatchesAnItemTheDeviceKeepsWrong)
{
    CSimulatorProcess simulator({"--model", "Z9RXV", "--corrupt-item", "79"});  // the filter time
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXV", "-o", cfg}).status, 0);
    const ProgramRun download = Cli({"--json", "download", "--port", simulator.SlavePath(), cfg, "--verify"});
    EXPECT_EQ(download.status, 1) << download.err;
    const auto report = nlohmann::json::parse(download.out);
    ASSERT_FALSE(report["rows"].empty());
    EXPECT_EQ(report["rows"][0]["id"], 8);
}

TEST_F(CliEndToEnd, JsonOutputsParse)
{
    CSimulatorProcess simulator({"--model", "Z9RXT-2"});
    const ProgramRun identify = Cli({"--json", "identify", "--port", simulator.SlavePath()});
    ASSERT_EQ(identify.status, 0) << identify.err;
    EXPECT_EQ(nlohmann::json::parse(identify.out)["name"].get<std::string>().empty(), false);
    const ProgramRun read = Cli({"--json", "read", "--port", simulator.SlavePath()});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(nlohmann::json::parse(read.out)["status"].size(), 2u);
    const ProgramRun ports = Cli({"--json", "ports"});
    ASSERT_EQ(ports.status, 0);
    EXPECT_TRUE(nlohmann::json::parse(ports.out).is_array());
}

TEST_F(CliEndToEnd, FailuresEndWithTheirStatusAndMessage)
{
    const std::string cfg = File("rtd.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXR", "-o", cfg}).status, 0);
    const ProgramRun otherModel = Cli({"download", "--port", "sim:Z9RXV", cfg});
    EXPECT_EQ(otherModel.status, 4);
    EXPECT_FALSE(otherModel.err.empty());

    CSimulatorProcess silent({"--model", "Z9RXV", "--silent"});
    const ProgramRun noAnswer = Cli({"identify", "--port", silent.SlavePath()});
    EXPECT_EQ(noAnswer.status, 3);
    EXPECT_FALSE(noAnswer.err.empty());

    const ProgramRun noPort = Cli({"upload", "--port", "/dev/z9-no-such-port", "-o", File("x.cfg")});
    EXPECT_EQ(noPort.status, 3);
    EXPECT_FALSE(fs::exists(File("x.cfg")));
}

TEST_F(CliEndToEnd, MonitorWritesCsvWithHeader)
{
    const std::string csv = File("live.csv");
    const ProgramRun monitor = Cli({"monitor", "--port", "sim:Z9RXV", "--interval", "0.05", "--count", "3", "--csv", csv});
    ASSERT_EQ(monitor.status, 0) << monitor.err;
    std::ifstream file(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time,ch1_input,ch1_output,ch2_input,ch2_output,status1,status2");
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 6);
    EXPECT_EQ(lines[1][10], 'T');
}

} // namespace
