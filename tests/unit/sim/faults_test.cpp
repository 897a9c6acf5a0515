/*
 * Exercises fault injection in the simulated link. Faults are given in SimOptions at construction
 * or changed later with SetFaults. Send returns an empty optional when no whole reply arrives in
 * time, leaving any received text in partial. The tests cover silence, cut and garbage replies, a
 * stop after a number of commands, a corrupted item, real line timing, the exchange log and
 * history, a polling thread released when silence ends, and the adapter's latency timer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "sim_host.h"

namespace {

using namespace std::chrono_literals;

// Long enough to see that nothing comes from a device that never answers.
constexpr auto kQuiet = 50ms;

z9sim::SimOptions WithFaults(z9sim::Faults faults, std::ostream* log = nullptr)
{
    return {.modelCode = "Z9RXV", .faults = faults, .log = log};
}

TEST(SimFaults, SilenceCanBeSwitchedOnAndOff)
{
    SimHost host;
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    host.link.SetFaults({.silent = true});
    EXPECT_TRUE(host.link.CurrentFaults().silent);
    EXPECT_FALSE(host.Send("G01", kQuiet));
    EXPECT_FALSE(host.Send("I12", kQuiet));
    EXPECT_FALSE(host.Send("D0 100000", kQuiet));
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{40000, 200000})) << "a silent device processes nothing";
    // The silent device left item 12 unchanged yet counted every command: one answered plus three
    // silent make four.
    EXPECT_EQ(host.link.CommandCount(), 4u);
    host.link.SetFaults({});
    EXPECT_EQ(host.Ask("G01"), "Denter item");
}

TEST(SimFaults, CutReplyLosesOnlyTheCarriageReturn)
{
    SimHost host(WithFaults({.cutReply = true}));
    // The reply lacks only its CR, so Send times out while partial holds the reply text.
    EXPECT_FALSE(host.Send("G01", kQuiet));
    EXPECT_EQ(host.partial, "Denter item");
    EXPECT_FALSE(host.Send("I12", kQuiet));
    EXPECT_EQ(host.partial, "D");
}

TEST(SimFaults, GarbageRepliesAreNoValidReplyButCommandsAreProcessed)
{
    SimHost host(WithFaults({.garbage = true}));
    EXPECT_EQ(host.Ask("G01"), "?#%\x15");
    host.Ask("I12");
    EXPECT_EQ(host.Ask("D0 100000"), "?#%\x15");
    // The write took effect even though its reply was garbage.
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{0, 100000}));
}

TEST(SimFaults, StopAfterCountsFromTheMomentTheFaultsAreSet)
{
    SimHost host;
    host.Ask("G01");
    // Counting starts here, so the earlier G01 does not use up the allowance of two.
    host.link.SetFaults({.stopAfter = 2});
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    EXPECT_EQ(host.Ask("G02"), "Denter item");
    EXPECT_FALSE(host.Send("G01", kQuiet));
    EXPECT_FALSE(host.Send("G01", kQuiet));
    host.link.SetFaults({.stopAfter = 0});
    EXPECT_FALSE(host.Send("G01", kQuiet));
    host.link.SetFaults({});
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    // Every command counts, answered or not: 1 + 2 + 2 + 1 + 1 = 7.
    EXPECT_EQ(host.link.CommandCount(), 7u);
}

struct CorruptCase {
    int item;
    std::string write;
    std::string read;
    std::string reply;
};

class SimCorruptItem : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SimCorruptItem, ReportsAnotherValueThanStored)
{
    const CorruptCase& c = GetParam();
    SimHost host(WithFaults({.corruptItem = c.item}));
    if (!c.write.empty()) {
        EXPECT_EQ(host.Item(1, c.item, c.write), "D");
    }
    EXPECT_EQ(host.Item(1, c.item, c.read), c.reply);
    EXPECT_EQ(host.Item(1, 14), "D0 1000000") << "other items answer truly";
}

// The corrupted reply moves the first number one step further from zero, so 50000 reads 50001 and
// -7 reads -8; the unit text gains a trailing ~.
INSTANTIATE_TEST_SUITE_P(Items, SimCorruptItem,
                         ::testing::Values(CorruptCase{12, "50000 150000", "", "D50001 150000"},
                                           CorruptCase{12, "-7 150000", "", "D-8 150000"},
                                           CorruptCase{80, "ZZ-500 0", "Z", "D -501 0 1000000"},
                                           CorruptCase{84, "", "", "D\xD0~"},
                                           CorruptCase{97, "X3D123", "X3", "D124"}));

TEST(SimFaults, CorruptItemKeepsTheWrittenValue)
{
    SimHost host(WithFaults({.corruptItem = 12}));
    host.Item(1, 12, "50000 150000");
    // Only the reply is corrupted; the stored pair is the one written.
    EXPECT_EQ(host.link.Numbers(0, 12), (std::vector<int>{50000, 150000}));
}

TEST(SimFaults, RealTimingTakesTheLineTimeOfCommandAndReply)
{
    SimHost host(WithFaults({.realTiming = true}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.Ask("G01"), "Denter item");
    // 4 command bytes and 12 reply bytes at 260 microseconds each: never less than 4 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 4ms);
    EXPECT_EQ(host.Ask("I12"), "D");
}

TEST(SimFaults, LogHasOneLinePerExchangeWithTimeStamps)
{
    std::ostringstream log;
    SimHost host(WithFaults({}, &log));
    host.Ask("G01");
    host.Ask("I84");
    host.link.SetFaults({.silent = true});
    host.Send("D", kQuiet);
    std::istringstream lines(log.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line.substr(line.find(" ms  ") + 5));
    EXPECT_EQ(got, (std::vector<std::string>{"G01  -> Denter item", "I84  -> D", "D  -> (no reply)  [silent]"}));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(log.str().front())));
}

TEST(SimFaults, LogEscapesSpecialBytesAndNamesTheFault)
{
    std::ostringstream log;
    SimHost host(WithFaults({.cutReply = true}, &log));
    // Write sends raw bytes to the link; the closing CR ends the command and does not appear in
    // the log.
    host.link.Write("I84\r");
    host.link.Write("D\x80\n\\\xD0\r");
    EXPECT_NE(log.str().find("I84  -> D  [cut]\n"), std::string::npos) << log.str();
    // LF, backslash and bytes above 0x7F appear as \x and two hex digits, so each backslash in a
    // logged command starts an escape.
    EXPECT_NE(log.str().find("D\\x80\\x0A\\x5C\\xD0  -> D  [cut]\n"), std::string::npos) << log.str();
}

TEST(SimFaults, HistoryRecordsCommandsAndReplies)
{
    SimHost host;
    host.Ask("G01");
    host.link.SetFaults({.silent = true});
    host.Send("I12", kQuiet);
    auto history = host.link.History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].command, "G01");
    EXPECT_EQ(history[0].reply, "Denter item");
    EXPECT_TRUE(history[0].replied);
    EXPECT_EQ(history[1].command, "I12");
    // A silent exchange is still kept, with replied false.
    EXPECT_FALSE(history[1].replied);
    host.link.ClearHistory();
    EXPECT_TRUE(host.link.History().empty());
}

TEST(SimFaults, AHostThreadGetsThroughOnceSilenceEnds)
{
    SimHost host(WithFaults({.silent = true}));
    std::atomic<bool> answered{false};
    std::thread poller([&] {
        // The poller sends with 20 ms timeouts, up to 500 times, until one attempt is answered.
        for (int attempt = 0; attempt < 500 && !answered; ++attempt)
            answered = host.Send("G01", 20ms).has_value();
    });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waiting for three counted commands ensures the poller has met the silence before it is
    // lifted, with 10 s as the limit.
    while (host.link.CommandCount() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(answered);
    host.link.SetFaults({});
    poller.join();
    // Once silence ends, the poller's next attempt is answered and its loop ends.
    EXPECT_TRUE(answered);
}

}  // namespace

namespace {

// An adapter holds replies for its timer, whole and in order; the host's low-latency request
// shortens the timer to 1 ms; a direct line has none to shorten.
TEST(SimAdapter, TheLowLatencyRequestShortensTheTimerToOneMillisecond)
{
    const struct {
        int latencyMs;
        int afterRequest;
    } cases[] = {{16, 1}, {1, 1}, {0, 0}};
    for (const auto& test : cases) {
        SimHost host({.modelCode = "Z9RXV", .faults = {}, .log = nullptr, .adapterLatencyMs = test.latencyMs});
        EXPECT_EQ(host.link.AdapterLatencyMs(), test.latencyMs);
        EXPECT_EQ(host.Ask("G01"), "Denter item");
        host.link.RequestLowLatency();
        // Both the 16 ms and the 1 ms timer end at 1 ms; with no adapter the latency stays 0.
        EXPECT_EQ(host.link.AdapterLatencyMs(), test.afterRequest);
        EXPECT_EQ(host.Ask("G02"), "Denter item");
    }
}

}  // namespace
