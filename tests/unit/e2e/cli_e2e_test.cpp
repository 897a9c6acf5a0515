/*
 * End-to-end tests that run the built command-line tool as a child process against simulated
 * conditioners and check its exit status, stderr, JSON and CSV output. The devices are a simulator
 * behind a pseudo-terminal or the tool's own sim: ports. Cli runs a command to completion;
 * StartCli starts one in the background, so that a test can kill the device or signal the tool
 * while the command runs. The statuses these tests expect are 0 for success, 1 for a difference, 3
 * for a communication failure, 4 for other refusals and 128 plus the signal number for a signal.
 */
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// Far more than any bounded failure needs; a run still going then hangs.
constexpr std::chrono::seconds kHangBound{30};

// Puts the options for English and the source tree's language folder ahead of the command name.
// Every command then reads the same texts, whatever language files the machine has installed.
std::vector<std::string> CliArguments(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--lang", "en", "--lang-dir", Z9_LANG_DIR});
    return arguments;
}

// The command-line tool as a user runs it, with the source tree's language files.
ProgramRun Cli(std::vector<std::string> arguments)
{
    return RunProgram("z9rcfg-cli", CliArguments(std::move(arguments)));
}

// The same in the background, for a test that acts while it runs.
std::unique_ptr<CProgramProcess> StartCli(std::vector<std::string> arguments)
{
    return std::make_unique<CProgramProcess>(BuiltProgram("z9rcfg-cli"), CliArguments(std::move(arguments)));
}

class CliEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test name, so parallel test processes and
        // successive tests do not share files; TearDown removes the whole folder.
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
    // Each model gets its own simulator process. The inner loop runs the same upload, download and
    // compare twice: once on the simulator's terminal and once on the tool's built-in sim port
    // whose code ends in -2.
    for (const std::string model : {"Z9RXV", "Z9RXM", "Z9RXR", "Z9RXT", "Z9RXS"}) {
        CSimulatorProcess simulator({"--model", model});
        ASSERT_FALSE(simulator.SlavePath().empty());
        for (const std::string& port : {simulator.SlavePath(), "sim:" + model + "-2"}) {
            SCOPED_TRACE(model + " on " + port);
            // Both ports reuse one file name. Upload overwrites it each time, so the download and
            // compare always work on what that same port has just given.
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
    // P1 is the item the compare must flag, shown with its label "Input scale 0 %". The value 2.5
    // is expected to be printed as 2.50.
    ASSERT_EQ(Cli({"set", cfg, "P1=2.5"}).status, 0);
    const ProgramRun compare = Cli({"compare", "--port", simulator.SlavePath(), cfg});
    EXPECT_EQ(compare.status, 1);
    std::istringstream lines(compare.out);
    std::vector<std::string> marked;
    // Only lines starting with * are items that compare marks as different, and exactly one of
    // them must be found.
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
    // --verify reads the items back after writing them. Because the simulator keeps item 79 wrong,
    // the download must end with status 1, and the first row of the JSON report must name that
    // item by its parameter id.
    const ProgramRun download = Cli({"--json", "download", "--port", simulator.SlavePath(), cfg, "--verify"});
    EXPECT_EQ(download.status, 1) << download.err;
    const auto report = nlohmann::json::parse(download.out);
    ASSERT_FALSE(report["rows"].empty());
    EXPECT_EQ(report["rows"][0]["id"], "P8");
}

TEST_F(CliEndToEnd, JsonOutputsParse)
{
    CSimulatorProcess simulator({"--model", "Z9RXT-2"});
    // identify must give a model label that is not empty, and read must give one status entry for
    // each of the two channels.
    const ProgramRun identify = Cli({"--json", "identify", "--port", simulator.SlavePath()});
    ASSERT_EQ(identify.status, 0) << identify.err;
    EXPECT_EQ(nlohmann::json::parse(identify.out)["modelLabel"].get<std::string>().empty(), false);
    const ProgramRun read = Cli({"--json", "read", "--port", simulator.SlavePath()});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(nlohmann::json::parse(read.out)["status"].size(), 2u);
    // ports needs no device and must print a JSON array; an empty list still passes this check.
    const ProgramRun ports = Cli({"--json", "ports"});
    ASSERT_EQ(ports.status, 0);
    EXPECT_TRUE(nlohmann::json::parse(ports.out).is_array());
}

TEST_F(CliEndToEnd, FailuresEndWithTheirStatusAndMessage)
{
    const std::string cfg = File("rtd.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXR", "-o", cfg}).status, 0);
    // A file made for a Z9RXR, sent to a simulated Z9RXV, must be refused with status 4 rather
    // than reported as a communication failure.
    const ProgramRun otherModel = Cli({"download", "--port", "sim:Z9RXV", cfg});
    EXPECT_EQ(otherModel.status, 4);
    EXPECT_FALSE(otherModel.err.empty());

    // The silent simulator never answers, so identify must end with status 3 and a message.
    CSimulatorProcess silent({"--model", "Z9RXV", "--silent"});
    const ProgramRun noAnswer = Cli({"identify", "--port", silent.SlavePath()});
    EXPECT_EQ(noAnswer.status, 3);
    EXPECT_FALSE(noAnswer.err.empty());

    // A port that does not exist must also give status 3, and the failed upload must leave no
    // output file behind.
    const ProgramRun noPort = Cli({"upload", "--port", "/dev/z9-no-such-port", "-o", File("x.cfg")});
    EXPECT_EQ(noPort.status, 3);
    EXPECT_FALSE(fs::exists(File("x.cfg")));
}

std::vector<std::string> Lines(const std::string& path)
{
    return TextLines(ReadFileText(path));
}

TEST_F(CliEndToEnd, MonitorWritesTheMeasuredNumbersWithTheirUnits)
{
    const std::string csv = File("live.csv");
    // sim:Z9RXV needs no simulator process. Three polls 50 ms apart give a header line and three
    // rows, four lines in all.
    const ProgramRun monitor = Cli({"monitor", "--port", "sim:Z9RXV", "--interval", "0.05", "--count", "3", "--csv", csv});
    ASSERT_EQ(monitor.status, 0) << monitor.err;
    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time,ch1_input (mA),ch1_output (mA),ch2_input (mA),ch2_output (mA),status1,status2,error");
    // Character 10 is the T after a date written as a four-digit year, month and day with dashes:
    // 4 + 1 + 2 + 1 + 2 = 10 characters come before it.
    EXPECT_EQ(lines[1][10], 'T');
    // A new conditioner's input rests at 0 %: 4 mA in, 4 mA out.
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",4.0000,4.0000,4.0000,4.0000,0,0,") << lines[1];
}

TEST_F(CliEndToEnd, MonitorWithoutAnyReadingIsACommunicationFailureWithAnErrorRowPerPoll)
{
    CSimulatorProcess silent({"--model", "Z9RXV", "--silent"});
    const std::string csv = File("live.csv");
    const ProgramRun monitor =
        Cli({"monitor", "--port", silent.SlavePath(), "--interval", "0.05", "--count", "2", "--csv", csv});
    EXPECT_EQ(monitor.status, 3) << monitor.err;
    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 3u);
    // With no reading the header has no units in brackets, unlike the header written after a
    // successful poll.
    EXPECT_EQ(lines[0], "time,ch1_input,ch1_output,ch2_input,ch2_output,status1,status2,error");
    for (std::size_t row = 1; row < lines.size(); ++row) {
        EXPECT_EQ(lines[row][10], 'T') << lines[row];
        // Seven commas in a row leave the six value and status columns between the time and the
        // error empty; the error column, which comes last, must still be filled.
        EXPECT_NE(lines[row].find(",,,,,,,"), std::string::npos) << lines[row];
        EXPECT_FALSE(lines[row].ends_with(",")) << "no error in " << lines[row];
    }
}

TEST_F(CliEndToEnd, MonitorThatCannotWriteItsCsvOrTraceFails)
{
    // /dev/full can be opened but fails every write. The CSV therefore cannot be written, and the
    // tool must end with status 4 and name the file.
    const ProgramRun csv = Cli({"monitor", "--port", "sim:Z9RXV", "--interval", "0.05", "--count", "3", "--csv", "/dev/full"});
    EXPECT_EQ(csv.status, 4) << csv.err;
    EXPECT_NE(csv.err.find("/dev/full"), std::string::npos) << csv.err;
    // The same failure, this time for a trace file given before the command name.
    const ProgramRun trace = Cli({"--trace", "/dev/full", "monitor", "--port", "sim:Z9RXV", "--interval", "0.05", "--count", "3"});
    EXPECT_EQ(trace.status, 4) << trace.err;
}

TEST_F(CliEndToEnd, AWriteLockedDeviceIsRefusedBeforeAnyWrite)
{
    CSimulatorProcess locked({"--model", "Z9RXV", "--write-lock"});
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXV", "-o", cfg}).status, 0);
    // The write-locked device must be refused with status 4, and the message must name the port.
    const ProgramRun download = Cli({"download", "--port", locked.SlavePath(), cfg});
    EXPECT_EQ(download.status, 4) << download.err;
    EXPECT_NE(download.err.find(locked.SlavePath()), std::string::npos) << download.err;
}

// The live input of a thermocouple channel in °F and one in K, as the front display shows them.
TEST_F(CliEndToEnd, LiveTemperaturesShowInTheChannelsUnit)
{
    // Both inputs are set to 50, the half-scale point that the checks below work from.
    CSimulatorProcess simulator({"--model", "Z9RXT", "--input1", "50", "--input2", "50"});
    const std::string cfg = File("t.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXT", "-o", cfg}).status, 0);
    // Going by the units expected below, P100=1 and P101=2 put channel 1 in °F and channel 2 in K.
    ASSERT_EQ(Cli({"set", cfg, "P100=1", "P101=2"}).status, 0);
    ASSERT_EQ(Cli({"download", "--port", simulator.SlavePath(), cfg}).status, 0);
    const ProgramRun read = Cli({"--json", "read", "--port", simulator.SlavePath()});
    ASSERT_EQ(read.status, 0) << read.err;
    std::map<std::string, nlohmann::json> rows;
    const auto report = nlohmann::json::parse(read.out);
    // Rows are keyed by their id, so the checks do not depend on the order of the rows.
    for (const auto& row : report["rows"])
        rows[row["id"].get<std::string>()] = row;
    // Half of the scale 0 … 1000 °C is 500 °C: 932 °F and 773.15 K.
    EXPECT_NEAR(rows["P60000"]["value"].get<double>(), 932.0, 0.1) << rows["P60000"];
    EXPECT_EQ(rows["P60000"]["unit"], "degF");
    EXPECT_NE(rows["P60000"]["valueText"].get<std::string>().find("°F"), std::string::npos);
    EXPECT_NEAR(rows["P60002"]["value"].get<double>(), 773.15, 0.1) << rows["P60002"];
    EXPECT_EQ(rows["P60002"]["unit"], "K");
    EXPECT_NEAR(rows["P60000"]["percent"].get<double>(), 50.0, 0.01);
}

} // namespace

namespace {

// ---- Devices that fail under a running command ----

constexpr int kKillSimulator = 0;  // a disruption that is no signal to the tool

// One row of the disruption table: which device to run, which command to give it, how to disrupt
// the command and after how long.
struct DisruptionCase {
    const char* name;
    std::vector<std::string> simulator;  // the simulator's options; empty: a dripping device instead
    std::vector<std::string> command;    // the port and, for a download, the file follow
    int disruption;                      // kKillSimulator or the signal sent to the tool
    std::chrono::milliseconds after;     // well inside the command
};

// Each hang-up kills the simulator, while each signal is sent to the tool. The 1500 ms cases give
// a real-timing download or upload time to be well under way before the signal comes.
const DisruptionCase kDisruptionCases[] = {
    {"identify, hang-up", {"--silent"}, {"identify"}, kKillSimulator, 500ms},
    {"upload, hang-up", {"--real-timing"}, {"upload", "-o", "up.cfg"}, kKillSimulator, 500ms},
    {"download, hang-up", {"--real-timing"}, {"download"}, kKillSimulator, 500ms},
    {"monitor, hang-up", {"--silent"}, {"monitor", "--interval", "0.1", "--count", "3"}, kKillSimulator, 500ms},
    {"identify on a dripping device, Ctrl-C", {}, {"identify"}, SIGINT, 500ms},
    {"download to a silent device, Ctrl-C", {"--silent"}, {"download"}, SIGINT, 500ms},
    {"download while writing, Ctrl-C", {"--real-timing"}, {"download"}, SIGINT, 1500ms},
    {"upload, SIGTERM", {"--real-timing"}, {"upload", "-o", "up.cfg"}, SIGTERM, 1500ms},
    {"monitor without end, Ctrl-C", {"--input1", "50"}, {"monitor", "--interval", "0.1"}, SIGINT, 500ms},
};

// The arguments of a case's command on port; a download writes a fresh file of the model.
std::vector<std::string> CommandOn(const DisruptionCase& test, const std::string& port, const std::string& dir)
{
    // Relative .cfg names are placed in dir, and --port with its port goes right after the command
    // name. For a download, a freshly made Z9RXV file is appended, so no case has to prepare one.
    std::vector<std::string> command = test.command;
    for (std::string& argument : command)
        if (argument.ends_with(".cfg"))
            argument = dir + "/" + argument;
    command.insert(command.begin() + 1, {"--port", port});
    if (command.front() == "download") {
        const std::string cfg = dir + "/down.cfg";
        EXPECT_EQ(Cli({"new", "Z9RXV", "-o", cfg}).status, 0);
        command.push_back(cfg);
    }
    return command;
}

// Whether the program has its own handler for the signal (the SigCgt mask of /proc/PID/status).
bool Catches(pid_t pid, int signal)
{
    // SigCgt is a hexadecimal mask in which bit n-1 stands for signal n. For example, SIGINT is
    // signal 2, bit 1, value 2. If the status file cannot be read, for instance because the
    // process has already ended, the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// A slow start (a loaded machine, a sanitizer build) must not let a disruption come before the
// command has set its handlers.
void WaitUntilItCatches(const CProgramProcess& program, int signal)
{
    // Gives up after 20 s instead of hanging; the test then carries on, and its own checks decide
    // the result.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!Catches(program.Pid(), signal) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
}

// A hang-up ends the command as a communication failure naming the port; a signal ends it with
// the shell's status for that signal; either within moments, and no partial file stays.
TEST_F(CliEndToEnd, DisruptionsEndTheCommandAtOnceWithTheirStatus)
{
    for (const DisruptionCase& test : kDisruptionCases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> options = test.simulator;
        // Every case starts a Z9RXV simulator, even the case that uses the dripping device; the
        // model options go ahead of the case's own options.
        options.insert(options.begin(), {"--model", "Z9RXV"});
        CSimulatorProcess simulator(options);
        // A dripping device is made for every case, but it is only used when the case lists no
        // simulator options.
        const CDrippingDevice dripping(200ms);
        const std::string port = test.simulator.empty() ? dripping.SlavePath() : simulator.SlavePath();
        ASSERT_FALSE(port.empty());
        const auto cli = StartCli(CommandOn(test, port, m_dir.string()));
        WaitUntilItCatches(*cli, SIGINT);
        std::this_thread::sleep_for(test.after);
        if (test.disruption == kKillSimulator)
            simulator.Kill();
        else
            cli->Signal(test.disruption);
        // If the command is still running after kHangBound, bEndedInTime is false and the run
        // counts as hung.
        const ProgramRun run = cli->Wait(kHangBound);
        EXPECT_TRUE(run.bEndedInTime);
        if (test.disruption == kKillSimulator) {
            EXPECT_EQ(run.status, 3) << run.err;
            EXPECT_NE(run.err.find(port), std::string::npos) << run.err;
        } else {
            // 128 plus the signal number is the shell's status for an end by that signal: 130 for
            // SIGINT and 143 for SIGTERM.
            EXPECT_EQ(run.status, 128 + test.disruption) << run.err;
        }
        // Only the upload cases write up.cfg, and none of them may leave it behind, not even
        // partly written.
        EXPECT_FALSE(fs::exists(File("up.cfg")));
    }
}

TEST_F(CliEndToEnd, ADeviceThatDripsBytesIsCutOff)
{
    const CDrippingDevice device(200ms);
    // identify must give up by itself with status 3, well before kHangBound runs out.
    const ProgramRun run = StartCli({"identify", "--port", device.SlavePath()})->Wait(kHangBound);
    EXPECT_TRUE(run.bEndedInTime);
    EXPECT_EQ(run.status, 3) << run.err;
}

// Ctrl-C during a download at the real line's pace, sent from the device's side as the chosen
// command arrives: the device ends in normal operation before the tool ends with Ctrl-C's status.
TEST_F(CliEndToEnd, CtrlCAtAnyCommandOfADownloadLeavesTheDeviceInNormalOperation)
{
    // Recognises a pair write as the device receives it: a line of more than two characters,
    // starting with D and a digit, with a space somewhere after them.
    const auto pair = [](const std::string& line) {
        return line.size() > 2 && line[0] == 'D' && std::isdigit(static_cast<unsigned char>(line[1])) &&
               line.find(' ') != std::string::npos;
    };
    // The three points at which Ctrl-C lands in the download. Each is a test applied to every
    // command line the device receives.
    const std::pair<const char*, std::function<bool(const std::string&)>> landings[] = {
        {"pair write", pair},
        {"table point", [](const std::string& line) { return line.starts_with("DX7D"); }},
        {"table written", [](const std::string& line) { return line == "DW"; }}};
    const std::string cfg = File("down.cfg");
    ASSERT_EQ(Cli({"new", "Z9RXV", "-o", cfg}).status, 0);
    for (const auto& [name, at] : landings) {
        SCOPED_TRACE(name);
        // A fresh in-process device for each landing, working at the real line's pace so that the
        // signal has time to act between commands.
        z9sim::Link device(z9sim::SimOptions{.modelCode = "Z9RXV", .faults = {.realTiming = true}, .log = nullptr});
        z9sim::PtyServer server(device);
        std::atomic<pid_t> cli{0};
        std::atomic<bool> fired{false};
        // The hook runs for each command the device receives. cli stays 0 until the tool's pid is
        // stored, so earlier commands are passed over, and fired.exchange lets the signal go at
        // most once.
        device.SetExchangeHook([&, at = at](const std::string& line) {
            if (at(line) && cli != 0 && !fired.exchange(true))
                kill(cli, SIGINT);
        });
        const auto run = StartCli({"download", "--port", server.SlavePath(), cfg});
        cli = run->Pid();
        const ProgramRun result = run->Wait(kHangBound);
        // fired shows that the chosen command was reached before the tool ended; the device mode
        // is read only after the tool has gone.
        EXPECT_TRUE(fired);
        EXPECT_EQ(result.status, 128 + SIGINT) << result.err;
        EXPECT_EQ(device.Mode(), 0);
    }
}

} // namespace
