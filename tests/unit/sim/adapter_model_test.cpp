// The USB adapter's timing: latency timer ticks, and the event character's early flush.
#include "sim/adapter_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SimAdapterModel, BytesWaitForTheTimerUnlessTheEventCharacterFlushesThemAtTheNextMicroframe)
{
    const Clock::time_point epoch{};
    // "OK\r" arriving at 3.0, 3.26 and 3.52 ms; a byte after the CR at 3.78 ms.
    const std::string bytes = "OK\rx";
    const std::vector<Clock::time_point> arrivals{epoch + 3000us, epoch + 3260us, epoch + 3520us, epoch + 3780us};
    const struct {
        const char* name;
        z9sim::AdapterModel adapter;
        std::vector<Clock::time_point> expected;
    } cases[] = {
        {"no adapter", {epoch, 0ms, false}, arrivals},
        {"16 ms timer", {epoch, 16ms, false}, {epoch + 16ms, epoch + 16ms, epoch + 16ms, epoch + 16ms}},
        {"1 ms timer", {epoch, 1ms, false}, {epoch + 3ms, epoch + 4ms, epoch + 4ms, epoch + 4ms}},
        // The CR at 3.52 ms flushes what came before it at the microframe after it, 3.625 ms;
        // the byte after it waits for the timer again.
        {"16 ms timer, event character", {epoch, 16ms, true},
         {epoch + 3625us, epoch + 3625us, epoch + 3625us, epoch + 16ms}},
        // The timer may still come first: the 3.0 ms byte leaves at its tick at 3 ms.
        {"1 ms timer, event character", {epoch, 1ms, true}, {epoch + 3ms, epoch + 3625us, epoch + 3625us, epoch + 4ms}},
        {"event character without an adapter", {epoch, 0ms, true}, arrivals},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(z9sim::AdapterDelivery(bytes, arrivals, c.adapter), c.expected);
    }
}

}  // namespace
