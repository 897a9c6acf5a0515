/*
 * Link::Impl holds the simulated device, the faults, the exchange log and a queue of reply bytes,
 * each stamped with the earliest time it may be read. Write collects bytes into a line until a
 * carriage return and passes each line to HandleLine. HandleLine applies the faults, gets the
 * device's reply and logs it, then Queue times the reply bytes through the line and adapter
 * models. ReadByte hands out a byte only once its time has come. One mutex guards all of this: the
 * public Link methods forward to Impl, and inspections run under the lock through Locked.
 */
#include "sim/sim_link.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "sim/adapter_model.h"
#include "sim/device.h"
#include "sim/exchange_log.h"
#include "sim/model_def.h"

namespace z9sim {
namespace {

using Clock = std::chrono::steady_clock;

// 10 bits per byte at 38400 baud.
constexpr auto kByteTime = std::chrono::nanoseconds(1000000000LL * 10 / 38400);
// Bytes past this length are dropped, but a carriage return still ends the line.
constexpr std::size_t kMaxLine = 1024;
const std::string kGarbage = "?#%\x15";

const ModelDef& ModelFor(const std::string& code)
{
    const ModelDef* model = FindModel(code);
    // An unknown code emulates the default model, while the device is still given the code as
    // passed, so it reports that code.
    return model ? *model : DefaultModel();
}

// A real line wakes its reader as a byte arrives; a timer wake-up would add the thread's
// timer slack (50 us by default) to every paced byte, so it is cut to 1 ns while waiting.
class PreciseWakeUps {
public:
    explicit PreciseWakeUps(bool wanted)
    {
#ifdef __linux__
        // Without wanted, m_nPrevious stays -1, so neither side calls PR_SET_TIMERSLACK; a slack
        // already at 1 ns is also left alone.
        if (wanted)
            m_nPrevious = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        if (m_nPrevious > 1)
            prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
#else
        (void)wanted;
#endif
    }
    ~PreciseWakeUps()
    {
#ifdef __linux__
        if (m_nPrevious > 1)
            prctl(PR_SET_TIMERSLACK, m_nPrevious, 0, 0, 0);
#endif
    }
    PreciseWakeUps(const PreciseWakeUps&) = delete;
    PreciseWakeUps& operator=(const PreciseWakeUps&) = delete;

private:
    int m_nPrevious = -1;
};

}  // namespace

class Link::Impl {
public:
    explicit Impl(SimOptions options)
        : m_device(ModelFor(options.modelCode), options.modelCode), m_log(options.log),
          m_adapterTick(options.adapterLatencyMs), m_bEventChar(options.adapterEventChar && options.adapterLatencyMs > 0)
    {
        ApplyFaults(options.faults);
    }

    void Write(std::string_view bytes)
    {
        // Commands are gathered under the lock, and the hook runs after it is released, so a hook
        // may call other Link methods without deadlocking on the non-recursive mutex.
        std::vector<std::string> taken;
        ExchangeHook hook;
        {
            std::lock_guard lock(m_mutex);
            for (char c : bytes) {
                // Only a carriage return ends a line; every other byte, a line feed included,
                // becomes part of the command.
                if (c == '\r') {
                    HandleLine();
                    // The line is copied after HandleLine, which reads m_line, and before it is
                    // cleared.
                    taken.push_back(m_line);
                    m_line.clear();
                } else if (m_line.size() < kMaxLine) {
                    m_line += c;
                }
            }
            hook = m_hook;
        }
        // Notifying after the lock is released wakes a waiting reader for newly queued bytes.
        m_ready.notify_all();
        if (hook)
            for (const std::string& command : taken)
                hook(command);
    }

    bool ReadByte(char& out, std::chrono::milliseconds timeout)
    {
        auto deadline = Clock::now() + timeout;
        std::unique_lock lock(m_mutex);
        for (;;) {
            auto now = Clock::now();
            // Only the front byte is tested, so bytes leave in queue order even if a later one has
            // an earlier stamp.
            if (!m_out.empty() && m_out.front().second <= now) {
                out = m_out.front().first;
                m_out.pop_front();
                return true;
            }
            if (now >= deadline)
                return false;
            // The wait ends at the front byte's due time or at the deadline, whichever comes
            // first, and the loop then re-checks both.
            auto until = m_out.empty() ? deadline : std::min(deadline, m_out.front().second);
            // Waiting for a byte on its way rather than for the time-out.
            PreciseWakeUps precise(!m_out.empty());
            m_ready.wait_until(lock, until);
        }
    }

    void SetFaults(const Faults& faults)
    {
        std::lock_guard lock(m_mutex);
        ApplyFaults(faults);
    }

    template <typename F>
    auto Locked(F&& f) const
    {
        std::lock_guard lock(m_mutex);
        return f();
    }

    Device m_device;
    Faults m_faults;
    ExchangeLog m_log;
    std::size_t m_nCommands = 0;
    std::chrono::milliseconds m_adapterTick;
    const bool m_bEventChar;
    ExchangeHook m_hook;

private:
    void ApplyFaults(const Faults& faults)
    {
        m_faults = faults;
        // Resetting the counter makes stopAfter count from the moment the faults were set.
        m_nSinceFaults = 0;
        m_device.SetWriteLock(faults.writeLock);
        m_device.SetCorruptItem(faults.corruptItem);
    }

    void HandleLine()
    {
        ++m_nCommands;
        ++m_nSinceFaults;
        // With stopAfter 2, the first two commands are answered and the third (count 3 > 2) gets
        // nothing; stopAfter 0 silences the very next command.
        bool stopped = m_faults.stopAfter >= 0 && m_nSinceFaults > static_cast<std::size_t>(m_faults.stopAfter);
        if (m_faults.silent || stopped) {
            // No bytes are queued, but the command still counts and is logged with replied false.
            m_log.Add({.command = m_line, .reply = {}, .replied = false}, m_faults.silent ? "silent" : "stopped");
            return;
        }
        std::string reply = m_device.Process(m_line);
        std::string note;
        // The device has already processed the line, so a write still changes its state although
        // the host sees only garbage.
        if (m_faults.garbage) {
            reply = kGarbage;
            note = "garbage";
        }
        // A cut reply loses only its carriage return; the rest is still queued.
        Queue(reply + (m_faults.cutReply ? "" : "\r"));
        if (m_faults.cutReply)
            note += note.empty() ? "cut" : ", cut";
        m_log.Add({.command = m_line, .reply = reply, .replied = true}, note);
    }

    void Queue(const std::string& bytes)
    {
        auto due = Clock::now();
        if (m_faults.realTiming) {
            // The command itself took its time on the line, and a reply never overtakes the last.
            due += kByteTime * static_cast<long>(m_line.size() + 1);
            if (!m_out.empty())
                due = std::max(due, m_out.back().second);
        }
        due += std::chrono::milliseconds(m_faults.replyDelayMs);
        std::vector<Clock::time_point> arrivals;
        // The byte gap is added before every byte, the first one too, on top of the byte time when
        // real timing is on.
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (m_faults.realTiming)
                due += kByteTime;
            due += std::chrono::milliseconds(m_faults.byteGapMs);
            arrivals.push_back(due);
        }
        const std::vector<Clock::time_point> delivered =
            AdapterDelivery(bytes, arrivals, {.epoch = m_epoch, .tick = m_adapterTick, .bEventChar = m_bEventChar});
        for (std::size_t k = 0; k < bytes.size(); ++k)
            m_out.emplace_back(bytes[k], delivered[k]);
    }

    const Clock::time_point m_epoch = Clock::now();  // the adapter timer's first tick
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::string m_line;
    std::deque<std::pair<char, Clock::time_point>> m_out;
    std::size_t m_nSinceFaults = 0;
};

// Impl lives behind a unique pointer, so Link's destructor is defined where Impl is a complete
// type.
Link::Link(SimOptions options) : m_pImpl(std::make_unique<Impl>(std::move(options))) {}

Link::~Link() = default;

void Link::Write(std::string_view bytes)
{
    m_pImpl->Write(bytes);
}

bool Link::ReadByte(char& out, std::chrono::milliseconds timeout)
{
    return m_pImpl->ReadByte(out, timeout);
}

void Link::SetFaults(const Faults& faults)
{
    m_pImpl->SetFaults(faults);
}

Faults Link::CurrentFaults() const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_faults; });
}

void Link::SetInputSignal(int channel, double percent)
{
    m_pImpl->Locked([&] { m_pImpl->m_device.SetInputSignal(channel, percent); });
}

void Link::SetBurnout(int channel, bool broken)
{
    m_pImpl->Locked([&] { m_pImpl->m_device.SetBurnout(channel, broken); });
}

std::size_t Link::CommandCount() const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_nCommands; });
}

void Link::RequestLowLatency()
{
    m_pImpl->Locked([&] {
        // Only an adapter with a nonzero tick is switched to 1 ms; a direct line stays at 0.
        if (m_pImpl->m_adapterTick.count() > 0)
            m_pImpl->m_adapterTick = std::chrono::milliseconds(1);
    });
}

int Link::AdapterLatencyMs() const
{
    return m_pImpl->Locked([&] { return static_cast<int>(m_pImpl->m_adapterTick.count()); });
}

std::string Link::ModelCode() const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.ReportedCode(); });
}

std::vector<int> Link::Numbers(int channel, int item) const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Numbers(channel, item); });
}

std::string Link::Text(int channel, int item) const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Text(channel, item); });
}

int Link::TablePoint(int channel, int point, bool y) const
{
    // Point uses at(), so a point outside 0..kPoints-1 throws std::out_of_range; the lock_guard
    // inside Locked still releases the mutex.
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Table(channel).Point(point, y); });
}

int Link::TableSize(int channel) const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Table(channel).Size(); });
}

int Link::Status(int channel) const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Status(channel); });
}

int Link::Mode() const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_device.Mode(); });
}

std::vector<Exchange> Link::History() const
{
    return m_pImpl->Locked([&] { return m_pImpl->m_log.History(); });
}

void Link::ClearHistory()
{
    m_pImpl->Locked([&] { m_pImpl->m_log.Clear(); });
}

void Link::SetExchangeHook(ExchangeHook hook)
{
    m_pImpl->Locked([&] { m_pImpl->m_hook = std::move(hook); });
}

bool IsKnownModel(const std::string& code)
{
    // "-2" forms count as known, since FindModel accepts them.
    return FindModel(code) != nullptr;
}

std::vector<std::string> SimulatedModels()
{
    return ModelCodes();
}

}  // namespace z9sim
