/*
 * Serves a simulated link over a pseudo-terminal and talks to it as a serial host would.
 * TerminalHost opens the slave path in raw mode, writes one command ending in a carriage return,
 * and collects bytes until the next carriage return. The tests check replies, byte transparency,
 * and that the server can be destroyed while replies go unread. The last test spawns the z9rsim
 * program, reads the terminal path it prints, uses the link it creates, then stops it with SIGTERM
 * and checks exit status, link removal and log.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/pty_server.h"
#include "sim/sim_link.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A host end of a serial line: raw mode, one command out, one line back.
class TerminalHost {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and raw mode
    // turns off the line discipline's handling of carriage returns and control bytes. If open
    // fails, m_fd stays negative and IsOpen reports false.
    explicit TerminalHost(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        termios settings{};
        if (m_fd >= 0 && tcgetattr(m_fd, &settings) == 0) {
            cfmakeraw(&settings);
            cfsetspeed(&settings, B38400);
            tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~TerminalHost()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    bool IsOpen() const { return m_fd >= 0; }

    // Polls in 100 ms slices for up to 5 s and returns the text before the first carriage return.
    // It returns nullopt when the write is short or no carriage return arrives in time.
    std::optional<std::string> Ask(const std::string& command)
    {
        std::string line = command + '\r';
        if (write(m_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::nullopt;
        std::string reply;
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd fd{.fd = m_fd, .events = POLLIN, .revents = 0};
            char c = 0;
            if (poll(&fd, 1, 100) == 1 && read(m_fd, &c, 1) == 1) {
                if (c == '\r')
                    return reply;
                reply += c;
            }
        }
        return std::nullopt;
    }

private:
    int m_fd;
};

TEST(SimPty, ServesTheLinkOnARawTerminal)
{
    z9sim::Link link(z9sim::SimOptions{.modelCode = "Z9RXS-2", .faults = {}, .log = nullptr});
    z9sim::PtyServer server(link);
    ASSERT_TRUE(server.SlavePath().starts_with("/dev/pts/")) << server.SlavePath();
    TerminalHost host(server.SlavePath());
    ASSERT_TRUE(host.IsOpen());
    // G01 selects channel 1, and the reply carries the prompt text.
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    EXPECT_EQ(host.Ask("I90"), "D");
    EXPECT_EQ(host.Ask("D2"), "DZ9RXS-2 1.00");
}

// The data bytes include control and high bytes; raw mode must carry them both ways unchanged, and
// the link must store them in item 84 of channel index 1.
TEST(SimPty, SpecialBytesTravelUnchanged)
{
    z9sim::Link link(z9sim::SimOptions{});
    z9sim::PtyServer server(link);
    TerminalHost host(server.SlavePath());
    host.Ask("G02");
    host.Ask("I84");
    EXPECT_EQ(host.Ask("D\x80\x11\x13\x87\xD0"), "D");
    EXPECT_EQ(host.Ask("D"), "D\x80\x11\x13\x87\xD0");
    EXPECT_EQ(link.Text(1, 84), "\x80\x11\x13\x87\xD0");
}

// 20000 commands queue replies that the host never reads, so the pty fills. The test passes by
// reaching SUCCEED, which means the reset returned.
TEST(SimPty, ServerStopsWhileTheHostReadsNothing)
{
    z9sim::Link link(z9sim::SimOptions{});
    auto server = std::make_unique<z9sim::PtyServer>(link);
    TerminalHost host(server->SlavePath());
    std::string flood;
    for (int i = 0; i < 20000; ++i)
        flood += "G01\r";
    link.Write(flood);
    server.reset();
    SUCCEED();
}

// z9rsim as a child: prints the terminal, links it, serves it and cleans up on SIGTERM.
TEST(SimProgram, ServesUntilTerminatedAndRemovesItsLink)
{
    const std::string program = std::string(Z9_BIN_DIR) + "/z9rsim";
    // The program is built separately, so its absence skips the test rather than failing it.
    if (!fs::exists(program))
        GTEST_SKIP() << program << " is not built";
    fs::path dir = fs::temp_directory_path() / ("z9rsim-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string linkPath = (dir / "tty").string();
    const std::string logPath = (dir / "log").string();

    // The pipe captures the child's standard output; the child closes the read end, and the parent
    // closes the write end after the spawn so a child exit without a newline ends the read loop.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {program, "--model", "Z9RXT-2", "--link", linkPath, "--log", logPath};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string printed;
    char c = 0;
    // The first line printed is the slave path, which the link must point at.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        printed += c;
    close(out[0]);
    ASSERT_TRUE(printed.starts_with("/dev/pts/")) << printed;
    EXPECT_EQ(fs::read_symlink(linkPath), printed);
    {
        TerminalHost host(linkPath);
        EXPECT_EQ(host.Ask("G01"), "Denter item");
        EXPECT_EQ(host.Ask("I90"), "D");
        EXPECT_EQ(host.Ask("D0"), "DZ9RXT-2");
    }
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // symlink_status reports a link even if its target is gone, so this checks that the link
    // itself was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(linkPath)));
    EXPECT_NE(std::ifstream(logPath).peek(), EOF) << "the log file holds the exchanges";
    fs::remove_all(dir);
}

}  // namespace
