/*
 * End-to-end tests of how the tool handles files and device text: sixteen set commands writing one
 * file at once, trace files that cannot be opened, and a device whose version reply carries
 * unusual bytes. Cli runs a command to completion with English texts. StartCli spawns a command
 * with posix_spawn and returns its pid without waiting, so that many can run together; the caller
 * reaps each one with waitpid. CHostileVersionDevice stands between the tool and an in-process
 * simulator, passing every command through and altering one reply.
 */
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"
#include "scratch_dir.h"
#include "sim/sim_link.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

ProgramRun Cli(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--lang", "en", "--lang-dir", Z9_LANG_DIR});
    return RunProgram("z9rcfg-cli", std::move(arguments));
}

// Starts the command-line tool without waiting for it; its output goes nowhere.
pid_t StartCli(std::vector<std::string> arguments)
{
    const std::string program = std::string(Z9_BIN_DIR) + "/z9rcfg-cli";
    // Only the language folder is added here, not --lang, and the program path goes first as
    // argv[0]. The pointers in argv refer to the strings in arguments, which must stay unchanged
    // until posix_spawn returns.
    arguments.insert(arguments.begin(), {program, "--lang-dir", Z9_LANG_DIR});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // On failure the pid is -1, which the caller's ASSERT_GT turns into a test failure.
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

class CliFilesEndToEnd : public ScratchDirTest {
protected:
    std::string File(const char* name) const { return (m_dir / name).string(); }
};

TEST_F(CliFilesEndToEnd, ConcurrentSetsLoseNoUpdate)
{
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXV", "-o", cfg}).status, 0);
    constexpr int kRuns = 16;
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run)  // each sets the X of its own table point
        children.push_back(StartCli({"set", cfg, "P" + std::to_string(20006 + 2 * run) + "=" + std::to_string(run + 1)}));
    for (const pid_t child : children) {
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string text = ReadFileText(cfg);
    for (int run = 0; run < kRuns; ++run) {
        // The file separates lines with CRLF and writes values with two decimals, so run 3 is
        // expected as P20012=4.00 on a line of its own.
        const std::string line = "\r\nP" + std::to_string(20006 + 2 * run) + "=" + std::to_string(run + 1) + ".00\r\n";
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(CliFilesEndToEnd, TraceFileThatCannotBeOpenedIsRefused)
{
    // A path inside a folder that does not exist, and a folder itself: neither can be opened as a
    // trace file, and each must be refused with status 4 and named in the message.
    for (const std::string& trace : {File("missing/trace.log"), m_dir.string()}) {
        const ProgramRun identify = Cli({"--trace", trace, "identify", "--port", "sim:Z9RXV"});
        EXPECT_EQ(identify.status, 4) << trace;
        EXPECT_NE(identify.err.find(trace), std::string::npos) << identify.err;
    }
}

// A conditioner whose software version text holds bytes of the upper half and control
// characters: a simulated device behind a pseudo-terminal that rewrites that one reply.
class CHostileVersionDevice {
public:
    // Appended to the identification reply, after the model code and version.
    static constexpr const char* kTail = " \xB0\x1B[31m\x9B";

    CHostileVersionDevice()
        : m_sim(z9sim::SimOptions{}), m_peer([this](const std::string& command) { return Answer(command); })
    {
    }
    const std::string& SlavePath() const { return m_peer.SlavePath(); }

private:
    // Forwards each command to the simulator and returns its reply up to the carriage return,
    // waiting at most a second for each byte. It remembers the last command that starts with I, so
    // the tail is added only to a D2 reply that comes after I90.
    std::string Answer(const std::string& command)
    {
        if (command.starts_with("I"))
            m_strItem = command;
        m_sim.Write(command + "\r");
        std::string reply;
        char c = 0;
        while (m_sim.ReadByte(c, std::chrono::seconds(1)) && c != '\r')
            reply += c;
        return m_strItem == "I90" && command == "D2" ? reply + kTail : reply;
    }

    z9sim::Link m_sim;
    std::string m_strItem;
    CPtyPeer m_peer;  // last: it calls Answer until it goes
};

TEST_F(CliFilesEndToEnd, DeviceTextIsMadeUtf8ForJsonAndEscapedForTheTerminal)
{
    CHostileVersionDevice device;
    const ProgramRun json = Cli({"--json", "identify", "--port", device.SlavePath()});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string version = nlohmann::json::parse(json.out)["version"];
    // The JSON version must end with the tail as the escapes here give it. The plain output must
    // show the control bytes as \x escapes, with no raw escape byte left, and read's JSON must
    // still parse.
    EXPECT_TRUE(version.ends_with(" \u00B0\u001B[31m\u009B")) << version;

    const ProgramRun text = Cli({"identify", "--port", device.SlavePath()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(" \u00B0\\x1B[31m\\x9B\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\x1B'), std::string::npos);

    const ProgramRun read = Cli({"--json", "read", "--port", device.SlavePath()});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(nlohmann::json::accept(read.out)) << read.out;
}

} // namespace
