#include "sim/adapter_model.h"

#include <algorithm>
#include <optional>

namespace z9sim {

namespace {

using Clock = std::chrono::steady_clock;

// The first multiple of step after (or, with atOrAfter, at) t, counted from epoch.
Clock::time_point NextBoundary(Clock::time_point epoch, Clock::time_point t, Clock::duration step, bool atOrAfter)
{
    const auto since = (t - epoch).count();
    const auto length = step.count();
    const auto steps = atOrAfter ? (since + length - 1) / length : since / length + 1;
    return epoch + Clock::duration(steps * length);
}

}  // namespace

std::vector<Clock::time_point> AdapterDelivery(std::string_view bytes, const std::vector<Clock::time_point>& arrivals,
                                               const AdapterModel& adapter)
{
    if (adapter.tick.count() <= 0)
        return arrivals;
    const auto tick = std::chrono::duration_cast<Clock::duration>(adapter.tick);
    const auto microframe = std::chrono::duration_cast<Clock::duration>(kUsbMicroframe);
    std::vector<Clock::time_point> delivered(bytes.size());
    // Walked backwards: each byte leaves with the buffer the next CR flushes, unless the timer
    // ticks first.
    std::optional<Clock::time_point> flush;
    for (std::size_t k = bytes.size(); k-- > 0;) {
        if (adapter.bEventChar && bytes[k] == '\r')
            flush = NextBoundary(adapter.epoch, arrivals[k], microframe, false);
        const Clock::time_point timer = NextBoundary(adapter.epoch, arrivals[k], tick, true);
        delivered[k] = flush ? std::min(*flush, timer) : timer;
    }
    return delivered;
}

}  // namespace z9sim
