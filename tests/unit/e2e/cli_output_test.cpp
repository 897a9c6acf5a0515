// What the device commands print: JSON that reads the same in every language, status flags,
// monitor lines, probed ports, and progress bars only on a terminal.
#include "cli_runner.h"
#include "e2e_support.h"
#include "file_text.h"
#include "program_run.h"
#include "scoped_environment_variable.h"
#include "scratch_dir.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The document without its localised fields (names ending in Label or Text) and without the
// fields named in volatile, which differ from run to run.
json WithoutLanguage(const json& value, const std::vector<std::string>& volatileKeys)
{
    // Recurses through arrays and objects and returns any other value as it is. An object keeps
    // only the keys that end in neither Label nor Text and are not in volatileKeys; for example,
    // {"id":"P1","valueText":"x"} becomes {"id":"P1"}.
    if (value.is_array()) {
        json array = json::array();
        for (const json& element : value)
            array.push_back(WithoutLanguage(element, volatileKeys));
        return array;
    }
    if (!value.is_object())
        return value;
    json object = json::object();
    for (const auto& [key, element] : value.items()) {
        const bool localised = key.ends_with("Label") || key.ends_with("Text");
        if (!localised && std::find(volatileKeys.begin(), volatileKeys.end(), key) == volatileKeys.end())
            object[key] = WithoutLanguage(element, volatileKeys);
    }
    return object;
}

// The JSON documents a run printed: one, or one per line.
std::vector<json> Documents(const std::string& out, bool perLine)
{
    // perLine is for monitor, which prints one document per poll. Any other command must print
    // exactly one document, and parse throws if anything follows it.
    if (!perLine)
        return {json::parse(out)};
    std::vector<json> documents;
    for (const std::string& line : TextLines(out))
        documents.push_back(json::parse(line));
    return documents;
}

class CliOutputTest : public ScratchDirTest {
protected:
    // English is loaded once for the whole suite, so the expected texts below are those of the
    // English file in the source tree.
    static void SetUpTestSuite()
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // Each test gets an in-process Z9RXT behind its own pseudo-terminal. m_server is declared
    // after m_link, which it uses, so it is built after m_link and destroyed before it.
    z9sim::Link m_link{z9sim::SimOptions{.modelCode = "Z9RXT", .faults = {}, .log = nullptr}};
    z9sim::PtyServer m_server{m_link};
};

struct JsonCase {
    const char* name;
    std::vector<std::string> command;  // "@port" is the simulator's terminal, "@a", "@b" two files
    bool perLine;
    std::vector<std::string> volatileKeys;
};

TEST_F(CliOutputTest, JsonIsTheSameInEnglishAndJapaneseButForItsLabelsAndTexts)
{
    const std::string a = File("a.cfg");
    const std::string b = File("b.cfg");
    // a and b start as equal copies of the device. b is then changed at P1 and P100, so the
    // compare and dry-run cases have differences to report.
    ASSERT_EQ(RunTool({"upload", "--port", m_server.SlavePath(), "-o", a}).status, 0);
    ASSERT_EQ(RunTool({"upload", "--port", m_server.SlavePath(), "-o", b}).status, 0);
    ASSERT_EQ(RunTool({"set", b, "P1=50", "P100=1"}).status, 0);
    // Channel 1's input is moved off its resting value, so read and monitor report something other
    // than the idle reading.
    m_link.SetInputSignal(0, 50);
    const JsonCase cases[] = {
        {"read", {"read", "--port", "@port"}, false, {}},
        {"identify", {"identify", "--port", "@port"}, false, {}},
        {"compare with the device", {"compare", "--port", "@port", "@b", "--all"}, false, {}},
        {"compare two files", {"compare", "@a", "@b"}, false, {}},
        {"dry run", {"download", "--port", "@port", "@b", "--dry-run"}, false, {}},
        {"monitor", {"monitor", "--port", "@port", "--interval", "0.05", "--count", "2"}, true, {"time"}},
        {"ports", {"ports"}, false, {}},
    };
    for (const JsonCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> command = test.command;
        for (std::string& argument : command)
            argument = argument == "@port" ? m_server.SlavePath() : argument == "@a" ? a : argument == "@b" ? b : argument;
        std::vector<std::vector<json>> documents;
        for (const char* language : {"en", "ja"}) {
            std::vector<std::string> args = {"--lang", language, "--json"};
            args.insert(args.end(), command.begin(), command.end());
            const CliRun run = RunTool(args);
            // Status 1 is accepted because the compare cases differ on purpose.
            ASSERT_LE(run.status, 1) << run.err;
            documents.push_back(Documents(run.out, test.perLine));
        }
        ASSERT_EQ(documents[0].size(), documents[1].size());
        for (std::size_t k = 0; k < documents[0].size(); ++k)
            EXPECT_EQ(WithoutLanguage(documents[0][k], test.volatileKeys), WithoutLanguage(documents[1][k], test.volatileKeys));
        // For every case but ports, the raw documents must differ, which shows that the Japanese
        // texts really were loaded.
        if (std::string(test.name) != "ports") {
            EXPECT_NE(documents[0], documents[1]) << "no label differs: was Japanese loaded?";
        }
    }
}

struct FlagCase {
    const char* name;
    std::function<void(z9sim::Link&)> arrange;
    std::vector<std::string> flags[2];  // the flags each channel reports set
    const char* label;                  // a status text the text output shows for them
};

TEST_F(CliOutputTest, StatusWordsAreDecodedIntoNamedFlags)
{
    // Each case sets up one device condition and names the flags each channel must report as set.
    // label is the key of a status text the plain output must show, or nullptr where none is
    // checked.
    const FlagCase cases[] = {
        {"normal", [](z9sim::Link&) {}, {{}, {}}, nullptr},
        {"write lock", [](z9sim::Link& link) { link.SetFaults({.writeLock = true}); },
         {{"writeLock"}, {"writeLock"}}, "IDS_STATUS_LOCK"},
        {"ch1 above its range", [](z9sim::Link& link) { link.SetInputSignal(0, 120); },
         {{"overRangeHigh"}, {}}, "IDS_STATUS_OVER_RANGE_U"},
        {"ch2 sensor broken", [](z9sim::Link& link) { link.SetBurnout(1, true); },
         {{}, {"burnoutUpscale"}}, "IDS_STATUS_BURNOUT_U"},
    };
    for (const FlagCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh device for each case, so that faults set in one case do not carry over into the
        // next.
        z9sim::Link link(z9sim::SimOptions{.modelCode = "Z9RXT", .faults = {}, .log = nullptr});
        z9sim::PtyServer server(link);
        test.arrange(link);
        const CliRun run = RunTool({"--json", "read", "--port", server.SlavePath()});
        ASSERT_EQ(run.status, 0) << run.err;
        const json status = json::parse(run.out)["status"];
        ASSERT_EQ(status.size(), 2u);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            // Channels are numbered from 1 in the output, and word must equal the simulator's raw
            // status word for that channel.
            EXPECT_EQ(status[channel]["channel"], channel + 1);
            EXPECT_EQ(status[channel]["word"], link.Status(static_cast<int>(channel)));
            std::vector<std::string> set;
            // Collects the names of the flags that are true. nlohmann::json keeps object keys in
            // sorted order by default, so the list comes out in a fixed order.
            for (const auto& [name, value] : status[channel]["flags"].items())
                if (value.get<bool>())
                    set.push_back(name);
            EXPECT_EQ(set, test.flags[channel]) << status[channel];
        }
        const CliRun text = RunTool({"--lang", "en", "read", "--port", server.SlavePath()});
        ASSERT_EQ(text.status, 0) << text.err;
        if (test.label != nullptr) {
            // The text is the one under the label's key in the STATUS section, and it must appear
            // indented by two spaces.
            EXPECT_NE(text.out.find("  " + g_pResourceDatabase->GetParameterText("STATUS", test.label)), std::string::npos)
                << text.out;
        }
        // No line of the plain output may end in a space.
        for (const std::string& line : TextLines(text.out))
            EXPECT_FALSE(line.ends_with(" ")) << '"' << line << '"';
    }
}

TEST_F(CliOutputTest, MonitorJsonIsOneObjectPerPoll)
{
    const CliRun run = RunTool({"--json", "monitor", "--port", "sim:Z9RXV", "--interval", "0.05", "--count", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = TextLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (const std::string& line : lines) {
        const json poll = json::parse(line);
        EXPECT_EQ(poll["read"], true);
        EXPECT_EQ(poll["time"].get<std::string>()[10], 'T');
        // Four rows per poll, the first being channel 1's input. At rest a Z9RXV reads 4 mA, which
        // is 0 %.
        ASSERT_EQ(poll["rows"].size(), 4u);
        EXPECT_EQ(poll["rows"][0]["id"], "P60000");
        EXPECT_EQ(poll["rows"][0]["value"], 4.0);
        EXPECT_EQ(poll["rows"][0]["unit"], "mA");
        EXPECT_EQ(poll["rows"][0]["percent"], 0.0);
        EXPECT_EQ(poll["status"].size(), 2u);
    }
}

TEST_F(CliOutputTest, MonitorJsonOfAFailedPollSaysSo)
{
    // The silent device makes the single poll fail. The poll is still printed as a JSON document,
    // with read false and a message naming the port, and the run ends with status 3.
    m_link.SetFaults({.silent = true});
    const CliRun run = RunTool({"--json", "monitor", "--port", m_server.SlavePath(), "--interval", "0.05", "--count", "1"});
    EXPECT_EQ(run.status, 3);
    const json poll = json::parse(run.out);
    EXPECT_EQ(poll["read"], false);
    EXPECT_FALSE(poll["messageText"].get<std::string>().empty());
    EXPECT_NE(poll["messageText"].get<std::string>().find(m_server.SlavePath()), std::string::npos) << poll;
}

// The commands one full poll sends: those of a one-shot read.
std::size_t CommandsOfAPoll(z9sim::Link& link, const std::string& port)
{
    // CommandCount is the simulator's running total of commands received, so the difference across
    // one plain read is the number of commands a poll sends.
    const std::size_t before = link.CommandCount();
    EXPECT_EQ(RunTool({"read", "--port", port}).status, 0);
    return link.CommandCount() - before;
}

// A device lost for some polls and back: each said once on stderr with its time, each failed
// poll a line of its own with its time; the status follows the last poll.
TEST_F(CliOutputTest, MonitorSaysOnceWhenTheDeviceIsLostAndOnceWhenItIsBack)
{
    const std::size_t perPoll = CommandsOfAPoll(m_link, m_server.SlavePath());
    // Matches a failed-poll line: a UTC time stamp to the millisecond, two spaces, then the
    // no-reading message with its parentheses escaped so that the regex takes them literally.
    const std::regex failedPoll(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z  )" +
                                std::regex_replace(g_pResourceDatabase->GetMessageText("IDS_CLI_NO_READING"),
                                                   std::regex(R"([()])"), R"(\$&)"));
    const std::regex lost("Device lost at \\d{4}-.*Z: .*");
    const std::regex back(R"(Device back at \d{4}-.*Z\.)");
    for (const bool comesBack : {true, false}) {
        // The first poll reads; the device then falls silent, and comes back after two failed polls.
        m_link.SetFaults({.stopAfter = static_cast<int>(perPoll)});
        const std::size_t start = m_link.CommandCount();
        std::atomic<bool> done{false};
        // When comesBack is true, the thread waits until the command count is two past the first
        // poll and then clears the faults; done ends the wait if the run finishes first. When
        // comesBack is false, the thread does nothing.
        std::thread replug([&] {
            while (comesBack && !done && m_link.CommandCount() < start + perPoll + 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (comesBack)
                m_link.SetFaults({});
        });
        const CliRun run = RunTool({"--lang", "en", "monitor", "--port", m_server.SlavePath(), "--interval", "0.05",
                                    "--count", comesBack ? "6" : "3"});
        done = true;
        replug.join();
        EXPECT_EQ(run.status, comesBack ? 0 : 3) << run.err;
        const std::vector<std::string> errors = TextLines(run.err);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& l) { return std::regex_match(l, lost); }), 1)
            << run.err;
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& l) { return std::regex_match(l, back); }),
                  comesBack ? 1 : 0)
            << run.err;
        const std::vector<std::string> lines = TextLines(run.out);
        ASSERT_EQ(lines.size(), comesBack ? 6u : 3u) << run.out;
        const auto failed = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, failedPoll); });
        // At least two polls fail either way. The first poll always reads, and the last one fails
        // only when the device stays away.
        EXPECT_GE(failed, 2) << run.out;
        EXPECT_FALSE(std::regex_match(lines.front(), failedPoll)) << run.out;
        EXPECT_EQ(std::regex_match(lines.back(), failedPoll), !comesBack) << run.out;
    }
    m_link.SetFaults({});
}

// An adapter behind a stable link whose latency timer stays at 16 ms: listed by its link with its
// node, probed, and advised on; a trace records its timer and the advice.
TEST_F(CliOutputTest, AdaptersAreListedByTheirStableLinksAndASlowOneIsAdvisedOn)
{
    // A fake by-id folder and sysfs tree: a link with an adapter-style name pointing at the
    // simulator's terminal, and a latency_timer of 16 under that terminal's class/tty entry.
    const fs::path byId = m_dir / "by-id";
    const fs::path sysfs = m_dir / "sys";
    fs::create_directories(byId);
    const std::string link = (byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string();
    fs::create_symlink(m_server.SlavePath(), link);
    // canonical resolves the terminal path to its real node, which is what the listing must report
    // as the adapter's device.
    const fs::path device = fs::canonical(m_server.SlavePath());
    fs::create_directories(sysfs / "class" / "tty" / device.filename() / "device");
    std::ofstream(sysfs / "class" / "tty" / device.filename() / "device" / "latency_timer") << "16\n";
    // The scoped variables point the tool's run at the fake folders and are restored when the test
    // ends.
    const CScopedEnvironmentVariable folder("Z9_SERIAL_BY_ID", byId.string());
    const CScopedEnvironmentVariable root("Z9_SYSFS_ROOT", sysfs.string());
    const std::string note = g_pResourceDatabase->GetMessageText("IDS_MSG_ADAPTER_LATENCY");

    const CliRun probe = RunTool({"--lang", "en", "--json", "ports", "--probe"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const json listed = json::parse(probe.out);
    const auto adapter = std::find_if(listed.begin(), listed.end(), [&](const json& p) { return p["port"] == link; });
    ASSERT_NE(adapter, listed.end()) << probe.out;
    EXPECT_EQ((*adapter)["device"], device.string());
    EXPECT_EQ((*adapter)["model"], "Z9RXT");
    EXPECT_EQ((*adapter)["latencyTimerMs"], 16);
    // Only this adapter may report 16, so no other listed port has picked up the fake timer.
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const json& p) { return p["latencyTimerMs"] == 16; }), 1);
    // The advice is written once to stderr, with the link and the timer value filled in.
    EXPECT_EQ(probe.err, FormatInserts(note, {link, "16"}) + "\n");

    const std::string trace = File("trace.log");
    ASSERT_EQ(RunTool({"--lang", "en", "--trace", trace, "identify", "--port", link}).status, 0);
    const std::string traced = ReadFileText(trace);
    // The trace must record the timer, then the advice naming the link, and a line that begins a
    // udev rule.
    EXPECT_NE(traced.find("\n# adapter latency_timer=16 ms low_latency=0\n# The USB serial adapter of " + link), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("\n# ACTION==\"add\", SUBSYSTEM==\"usb-serial\""), std::string::npos) << traced;
}

TEST_F(CliOutputTest, ProbedPortsNameTheirModelAndTheStoredOneIsMarked)
{
    // Identifying a port stores it. The following ports --probe must mark only that port as
    // stored, and must give each sim port the model named after its "sim:" prefix.
    ASSERT_EQ(RunTool({"identify", "--port", "sim:Z9RXS-2"}).status, 0);
    const CliRun run = RunTool({"--json", "ports", "--probe"});
    ASSERT_EQ(run.status, 0) << run.err;
    int stored = 0;
    for (const json& port : json::parse(run.out)) {
        const std::string name = port["port"];
        stored += port["stored"].get<bool>() ? 1 : 0;
        if (name.starts_with("sim:")) {
            EXPECT_EQ(port["model"], name.substr(4));
        }
        EXPECT_EQ(port["stored"], name == "sim:Z9RXS-2") << name;
    }
    EXPECT_EQ(stored, 1);
    // A stored port the system does not list is listed too, and probed.
    ASSERT_EQ(RunTool({"identify", "--port", m_server.SlavePath()}).status, 0);
    const CliRun withTerminal = RunTool({"--json", "ports", "--probe"});
    const json listed = json::parse(withTerminal.out);
    const auto terminal = std::find_if(listed.begin(), listed.end(), [&](const json& p) { return p["port"] == m_server.SlavePath(); });
    ASSERT_NE(terminal, listed.end()) << withTerminal.out;
    EXPECT_EQ((*terminal)["stored"], true);
    EXPECT_EQ((*terminal)["model"], "Z9RXT");

    // sim:Z9RXS-2 is stored again, and the plain list must mark it once, with an asterisk and two
    // spaces in front of it.
    ASSERT_EQ(RunTool({"identify", "--port", "sim:Z9RXS-2"}).status, 0);
    const CliRun text = RunTool({"--lang", "en", "ports"});
    const std::vector<std::string> lines = TextLines(text.out);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("*  sim:Z9RXS-2 "); }), 1)
        << text.out;
}

TEST_F(CliOutputTest, ATraceOpensEachSessionWithAHeaderAndStampsEachExchangeWithTheTime)
{
    const std::string trace = File("trace.log");
    // Two runs append to one trace, and each session writes four header lines, so 8 in all. Within
    // each session they come in this order: the session stamp, the command, the port and the
    // program.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunTool({"--lang", "en", "--trace", trace, "identify", "--port", "sim:Z9RXV"}).status, 0);
    const std::regex session(R"(# session \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    const std::regex exchange(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [<>] .*)");
    std::vector<std::string> headers;
    std::size_t exchanges = 0;
    for (const std::string& line : TextLines(ReadFileText(trace))) {
        if (!line.starts_with("#")) {
            EXPECT_TRUE(std::regex_match(line, exchange)) << line;
            ++exchanges;
            continue;
        }
        headers.push_back(line);
    }
    ASSERT_EQ(headers.size(), 8u);
    for (std::size_t first : {0u, 4u}) {
        EXPECT_TRUE(std::regex_match(headers[first], session)) << headers[first];
        EXPECT_TRUE(headers[first + 1].starts_with("# command ")) << headers[first + 1];
        EXPECT_TRUE(headers[first + 1].ends_with(" --trace " + trace + " identify --port sim:Z9RXV")) << headers[first + 1];
        EXPECT_EQ(headers[first + 2], "# port sim:Z9RXV");
        EXPECT_TRUE(headers[first + 3].starts_with("# program z9rcfg-cli 1.")) << headers[first + 3];
    }
    // More than 20 stamped exchange lines over the two identify runs.
    EXPECT_GT(exchanges, 20u);
}

// ---- Progress bars, on a terminal and elsewhere ----

// Runs the tool with its error stream on a terminal; what the terminal received, line ends as
// written (the terminal's own CR before LF taken out).
std::string ErrorsOnATerminal(std::vector<std::string> arguments)
{
    // Only the error stream goes to the terminal. O_NOCTTY keeps the terminal from becoming the
    // test process's controlling terminal.
    const CRawPty terminal;
    const int slave = open(terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    arguments.insert(arguments.begin(), {"--lang", "en", "--lang-dir", Z9_LANG_DIR});
    std::string received;
    std::atomic<bool> ended{false};
    // The terminal is read while the program runs, so that it never waits for room to write.
    std::thread reader([&] {
        // last is taken before draining, so one full drain still runs after ended is set and
        // nothing written just before the end is lost. Each drain stops when 50 ms pass with
        // nothing to read.
        for (bool last = false; !last;) {
            last = ended;
            pollfd readable{.fd = terminal.Master(), .events = POLLIN, .revents = 0};
            char buffer[4096];
            for (ssize_t n = 0; poll(&readable, 1, 50) == 1 && (n = read(terminal.Master(), buffer, sizeof buffer)) > 0;)
                received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    CProgramProcess(BuiltProgram("z9rcfg-cli"), arguments, ProgramPlace{.directory = {}, .environment = {}, .errorFd = slave})
        .Wait();
    ended = true;
    reader.join();
    close(slave);
    std::string text;
    // Drops only a CR that comes right before an LF. A lone CR, which starts a bar's redraw,
    // stays, so "\rA\rB\r\n" becomes "\rA\rB\n".
    for (std::size_t i = 0; i < received.size(); ++i)
        if (!(received[i] == '\r' && i + 1 < received.size() && received[i + 1] == '\n'))
            text += received[i];
    return text;
}

struct BarCase {
    const char* name;
    std::vector<std::string> command;      // "@" is the scratch folder
    std::vector<std::string> labels;       // one finished bar each, in order
};

TEST_F(CliOutputTest, EachPhaseDrawsOneLabelledBarOnATerminal)
{
    const std::string cfg = File("f.cfg");
    ASSERT_EQ(RunTool({"new", "Z9RXT", "-o", cfg}).status, 0);
    fs::create_directories(m_dir / "copies");
    // The labels are message keys, looked up in the English database to give the expected bar
    // names.
    const BarCase cases[] = {
        {"upload", {"upload", "--port", "sim:Z9RXT", "-o", "@/up.cfg"}, {"IDS_CLI_PHASE_READ"}},
        {"compare", {"compare", "--port", "sim:Z9RXT", cfg}, {"IDS_CLI_PHASE_READ"}},
        {"download with backup and verify",
         {"download", "--port", "sim:Z9RXT", cfg, "--backup", "@/copies", "--verify"},
         {"IDS_CLI_PHASE_BACKUP", "IDS_CLI_PHASE_WRITE", "IDS_CLI_PHASE_VERIFY"}},
    };
    for (const BarCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<std::string> command = RootedIn(m_dir.string(), test.command);
        std::vector<std::string> finished;
        for (const std::string& line : TextLines(ErrorsOnATerminal(command))) {
            // A line holds the redrawings of one bar, each starting with a carriage return.
            const std::string last = line.substr(line.rfind('\r') + 1);
            ASSERT_TRUE(last.ends_with("] 100 %")) << last;
            // The label is the text before " ["; for example, "Label [====] 100 %" gives "Label".
            finished.push_back(last.substr(0, last.find(" [")));
        }
        std::vector<std::string> expected;
        for (const std::string& key : test.labels)
            expected.push_back(g_pResourceDatabase->GetText(key.c_str()));
        EXPECT_EQ(finished, expected);
        // Elsewhere than on a terminal nothing is drawn.
        EXPECT_EQ(RunProgram("z9rcfg-cli", [&] {
                      // The same arguments that ErrorsOnATerminal uses, so the only difference is
                      // that stderr is captured rather than being a terminal.
                      std::vector<std::string> args = {"--lang", "en", "--lang-dir", Z9_LANG_DIR};
                      args.insert(args.end(), command.begin(), command.end());
                      return args;
                  }()).err,
                  "");
    }
}

TEST_F(CliOutputTest, AnErrorStartsOnANewLineAfterAnUnfinishedBar)
{
    CSimulatorProcess simulator({"--model", "Z9RXT", "--real-timing", "--stop-after", "200"});
    // The device stops answering partway through the upload's reading; the unfinished bar on the
    // first line shows where it stopped.
    const std::string errors = ErrorsOnATerminal({"upload", "--port", simulator.SlavePath(), "-o", File("up.cfg")});
    const std::vector<std::string> lines = TextLines(errors);
    // Exactly two lines: the bar left unfinished, then the error on a line of its own, naming the
    // port and drawing no bar.
    ASSERT_EQ(lines.size(), 2u) << errors;
    EXPECT_NE(lines[0].find(g_pResourceDatabase->GetText("IDS_CLI_PHASE_READ") + " ["), std::string::npos) << lines[0];
    EXPECT_FALSE(lines[0].ends_with("100 %")) << lines[0];
    EXPECT_NE(lines[1].find(simulator.SlavePath()), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find('['), std::string::npos) << lines[1];
}

} // namespace
