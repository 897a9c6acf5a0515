// Conditioners behind a real serial device server: ser2net on the loopback serving the
// simulator's pseudo-terminal, reached as rfc2217:// and as socket://.
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"
#include "ser2net_process.h"
#include "device/comm_interface.h"
#include "device/network_error.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// Puts "--lang en --lang-dir" first, so the tool's messages come from the same English resources
// that SetUp loads; Text() can then build the exact expected wording. The stopped-server test
// spawns its own run with these arguments too.
std::vector<std::string> CliArguments(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--lang", "en", "--lang-dir", Z9_LANG_DIR});
    return arguments;
}

// Runs the built z9rcfg-cli to its end and returns its status with the text it wrote to out and
// err.
ProgramRun Cli(std::vector<std::string> arguments)
{
    return RunProgram("z9rcfg-cli", CliArguments(std::move(arguments)));
}

class NetworkPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the English resources in this process as well, because Text() formats its messages
        // here.
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
        // The directory name holds the process id and the test name, so concurrent runs and
        // separate tests never share files. TearDown removes the directory.
        m_dir = fs::temp_directory_path() /
                ("z9net_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string File(const char* name) const { return (m_dir / name).string(); }

    // The server on the simulator's terminal; the test stops when it does not listen.
    std::unique_ptr<CSer2netProcess> Serve(const std::string& device, Ser2netOptions options = {})
    {
        // Only EXPECT is allowed here, since gtest's ASSERT can only be used in functions that
        // return void. Callers stop the test themselves with ASSERT_TRUE(Listening()).
        auto server = std::make_unique<CSer2netProcess>(device, m_dir, options);
        EXPECT_TRUE(server->Listening()) << "ser2net did not start";
        return server;
    }

    static std::string Text(NetworkError error, const std::string& port)
    {
        // The message the tool prints for this error on this port, built by the same function, so
        // a change in wording cannot break these tests.
        return NetworkErrorMessage(make_error_code(error), port);
    }

    fs::path m_dir;
};

TEST_F(NetworkPortTest, UploadDownloadCompareAndMonitorThroughBothFormsMatchTheDirectLine)
{
    CSimulatorProcess simulator({"--model", "Z9RXT"});
    ASSERT_FALSE(simulator.SlavePath().empty());
    const std::string direct = File("direct.cfg");
    // An upload over the direct terminal gives the reference file that each network form must
    // reproduce byte for byte.
    ASSERT_EQ(Cli({"upload", "--port", simulator.SlavePath(), "-o", direct}).status, 0);
    const auto server = Serve(simulator.SlavePath());
    ASSERT_TRUE(server->Listening());
    for (const std::string& port : {server->Rfc2217Url(), server->RawUrl()}) {
        SCOPED_TRACE(port);
        // The same file is overwritten on each pass, and each pass compares it again with the
        // direct one.
        const std::string cfg = File("net.cfg");
        const ProgramRun upload = Cli({"upload", "--port", port, "-o", cfg});
        ASSERT_EQ(upload.status, 0) << upload.err;
        EXPECT_EQ(ReadFileText(cfg), ReadFileText(direct));
        const ProgramRun download = Cli({"download", "--port", port, cfg});
        EXPECT_EQ(download.status, 0) << download.err;
        const ProgramRun compare = Cli({"compare", "--port", port, cfg});
        EXPECT_EQ(compare.status, 0) << compare.err << compare.out;
        // Three samples at 0.05 s. The check below expects four lines in the CSV, one more than
        // the sample count.
        const ProgramRun monitor = Cli({"monitor", "--port", port, "--interval", "0.05", "--count", "3", "--csv", File("live.csv")});
        EXPECT_EQ(monitor.status, 0) << monitor.err;
        EXPECT_EQ(TextLines(ReadFileText(File("live.csv"))).size(), 4u);
    }
    // Both are kept as ports used before, and the change log names the URL as the port.
    const ProgramRun ports = Cli({"--json", "ports"});
    // The CLI runs append to changes.jsonl under XDG_STATE_HOME, so the test environment must set
    // that variable.
    const std::string changes = ReadFileText(fs::path(std::getenv("XDG_STATE_HOME")) / "z9rcfg" / "changes.jsonl");
    for (const std::string& port : {server->Rfc2217Url(), server->RawUrl()}) {
        EXPECT_NE(ports.out.find("\"" + port + "\""), std::string::npos) << ports.out;
        EXPECT_NE(changes.find("\"port\":\"" + port + "\""), std::string::npos) << port;
    }
}

TEST_F(NetworkPortTest, TheWrongFormAndAServerlessPortAreToldAsSuch)
{
    CSimulatorProcess simulator({"--model", "Z9RXV"});
    const auto server = Serve(simulator.SlavePath());
    ASSERT_TRUE(server->Listening());
    const std::string rawAsTelnet = "rfc2217://127.0.0.1:" + server->RawUrl().substr(server->RawUrl().rfind(':') + 1);
    const std::string telnetAsRaw = "socket://127.0.0.1:" + std::to_string(server->Rfc2217Port());
    // Nothing listens on a free loopback port, so the connection is refused.
    const std::string nobody = "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    struct Case {
        std::string port;
        NetworkError error;
    };
    // Each case must fail with the tool's exact message for that error on that port.
    for (const Case& c : {Case{rawAsTelnet, NetworkError::NotRfc2217}, Case{telnetAsRaw, NetworkError::TelnetOnRawPort},
                          Case{nobody, NetworkError::ConnectionRefused}}) {
        SCOPED_TRACE(c.port);
        const ProgramRun identify = Cli({"identify", "--port", c.port});
        EXPECT_NE(identify.status, 0);
        EXPECT_NE(identify.err.find(Text(c.error, c.port)), std::string::npos) << identify.err;
    }
}

TEST_F(NetworkPortTest, APortInUseIsToldAndNotFought)
{
    CSimulatorProcess simulator({"--model", "Z9RXV"});
    const auto server = Serve(simulator.SlavePath());
    ASSERT_TRUE(server->Listening());
    // Another client takes the device through the RFC 2217 listener first.
    CLoopbackClient other(server->Rfc2217Port());
    ASSERT_TRUE(other.Connected());
    other.ReadUntilQuiet(300ms);  // the server has opened the device for it
    // Both listeners serve the one device the other client holds, so both forms must be told
    // PortBusy.
    for (const std::string& port : {server->Rfc2217Url(), server->RawUrl()}) {
        const ProgramRun identify = Cli({"identify", "--port", port});
        EXPECT_NE(identify.status, 0);
        EXPECT_NE(identify.err.find(Text(NetworkError::PortBusy, port)), std::string::npos) << identify.err;
    }
}

TEST_F(NetworkPortTest, APortTakenOverIsNotTakenBackByReconnecting)
{
    CSimulatorProcess simulator({"--model", "Z9RXV"});
    // With bKickOldUser the server hands the port to the newest client and drops the one before
    // it.
    const auto server = Serve(simulator.SlavePath(), {.bKickOldUser = true});
    ASSERT_TRUE(server->Listening());
    CCommInterface comm;
    // The lock is held across every exchange below.
    const auto lock = comm.Lock();
    ConnectTo(comm, server->Rfc2217Url());
    comm.SelectChannel(1);
    CLoopbackClient other(server->Rfc2217Port());
    ASSERT_TRUE(other.Connected());
    other.ReadUntilQuiet(300ms);
    // ser2net closes the old client's connection without a word: an orderly close by the server.
    const std::string takenOver = Text(NetworkError::ClosedByServer, server->Rfc2217Url());
    try {
        // The first exchange after the takeover must throw the ClosedByServer text instead of
        // going on.
        comm.WriteItem(1, "2");
        ADD_FAILURE() << "the exchange went on after the server gave the port away";
    } catch (const CPrivateException& failure) {
        EXPECT_EQ(failure.what(), takenOver);
    }
    // The poll's recovery would reconnect here; the server's decision stands instead.
    try {
        // Reopening must fail with the same text rather than connect again and take the port back.
        comm.ReopenIfOpen();
        ADD_FAILURE() << "reconnected to a port the server gave to another client";
    } catch (const CPrivateException& failure) {
        EXPECT_EQ(failure.what(), takenOver);
    }
}

TEST_F(NetworkPortTest, AServerStoppedMidDownloadFailsTheDownload)
{
    const std::string log = File("exchanges.log");
    // Real timing slows the download enough to stop the server partway, and the log lets the test
    // count the exchanges.
    CSimulatorProcess simulator({"--model", "Z9RXV", "--real-timing", "--log", log});
    const std::string cfg = File("up.cfg");
    // An upload over the direct line gives a file that matches the simulated model, ready to
    // download.
    ASSERT_EQ(Cli({"upload", "--port", simulator.SlavePath(), "-o", cfg}).status, 0);
    const std::size_t before = TextLines(ReadFileText(log)).size();
    auto server = Serve(simulator.SlavePath());
    ASSERT_TRUE(server->Listening());
    // Spawns the download without waiting, so the server can be stopped while it runs.
    CProgramProcess download(BuiltProgram("z9rcfg-cli"), CliArguments({"download", "--port", server->Rfc2217Url(), cfg}));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Waits for twenty exchanges past the upload's, which shows the download is under way, or
    // gives up after 30 s.
    while (TextLines(ReadFileText(log)).size() < before + 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    server->Stop();
    // bEndedInTime catches a tool that hangs instead of failing.
    const ProgramRun run = download.Wait(60s);
    EXPECT_TRUE(run.bEndedInTime);
    EXPECT_NE(run.status, 0) << run.out;
    // The server's end reaches the tool as an orderly close, or, when a command was already on its
    // way, as a reset: a lost line, whose reconnection the stopped server refuses.
    const bool closed = run.err.find(Text(NetworkError::ClosedByServer, server->Rfc2217Url())) != std::string::npos;
    const bool refused = run.err.find(Text(NetworkError::ConnectionRefused, server->Rfc2217Url())) != std::string::npos;
    EXPECT_TRUE(closed || refused) << run.err;
}

}  // namespace
