// The installer launcher against a stand-in installer on PATH that records how it was started.
#include "program_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class SetupLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("z9setup_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "work");
        m_record = m_root / "record";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A stand-in that writes its working directory and then each argument, one a line, into
    // a FIFO, so the test blocks until it has run instead of waiting for a file to appear.
    void InstallStandIn()
    {
        ASSERT_EQ(::mkfifo(m_record.c_str(), 0600), 0);
        const fs::path script = m_root / "bin" / "msiexec";
        std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                              << m_record.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    ProgramRun RunSetup(std::vector<std::string> arguments = {})
    {
        return RunProgram("setup", std::move(arguments),
                          {(m_root / "work").string(), {"PATH=" + (m_root / "bin").string()}});
    }

    std::string Record() const
    {
        std::ostringstream text;
        text << std::ifstream(m_record).rdbuf();
        return text.str();
    }

    std::string WorkDirectory() const { return fs::canonical(m_root / "work").string(); }

    fs::path m_root;
    fs::path m_record;
};

TEST_F(SetupLauncher, StartsTheInstallerWithTheFixedCommandLineInItsOwnDirectory)
{
    InstallStandIn();
    const ProgramRun run = RunSetup();
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Record(), WorkDirectory() + "\n/i\nApp_x86\nSETUPVAR1=0\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(SetupLauncher, IgnoresItsOwnArguments)
{
    InstallStandIn();
    const ProgramRun run = RunSetup({"/x", "other.msi", "--help"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Record(), WorkDirectory() + "\n/i\nApp_x86\nSETUPVAR1=0\n");
}

TEST_F(SetupLauncher, FailsSilentlyWhenNoInstallerCanBeStarted)
{
    const ProgramRun run = RunSetup();
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, -1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

}  // namespace
