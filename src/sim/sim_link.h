#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace z9sim {

struct Faults {
    bool silent = false;      // no reply at all; commands are not processed (cable pulled)
    bool cutReply = false;    // reply loses its carriage return
    bool garbage = false;     // reply replaced by bytes that are no valid reply
    int stopAfter = -1;       // go silent after this many commands since the faults were set; -1 never
    bool realTiming = false;  // deliver bytes at the pace of a 38400-baud line, 10 bits per byte
    int corruptItem = -1;     // reads of this item report a value other than the stored one
    bool writeLock = false;   // status bit 17; every write is refused
    int replyDelayMs = 0;     // a late device: each reply starts this long after its command
    int byteGapMs = 0;        // a dripping device: each reply byte this long after the one before
};

struct SimOptions {
    std::string modelCode = "Z9RXV";  // a code IsKnownModel does not know emulates Z9RXV but reports that code
    Faults faults;
    std::ostream* log = nullptr;      // optional: one line per exchange with a millisecond time stamp
    // A USB adapter between host and device: replies reach the host at the next tick of its
    // latency timer of this many milliseconds; 0 for a direct line.
    int adapterLatencyMs = 0;
    // The adapter's event character is CR (an FTDI chip with event_char 0x10d); see AdapterModel.
    bool adapterEventChar = false;
};

// One command line and what the device did with it.
struct Exchange {
    std::string command;  // without its carriage return
    std::string reply;    // without its carriage return; empty when there was none
    bool replied = false;
};

// Byte-level device side of one simulated conditioner. Thread-safe: the host thread writes and
// reads while tests change faults and signals.
class Link {
public:
    explicit Link(SimOptions options);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void Write(std::string_view bytes);                           // host -> device
    bool ReadByte(char& out, std::chrono::milliseconds timeout);  // device -> host; false on time-out
    void SetFaults(const Faults& faults);
    Faults CurrentFaults() const;
    void SetInputSignal(int channel, double percent);  // channel 0 or 1; percent of the input range
    void SetBurnout(int channel, bool broken);         // sensor or wire broken on that channel
    std::size_t CommandCount() const;
    // The host's low-latency request: the adapter's timer ticks every millisecond from now on,
    // as an FTDI driver sets it. Nothing changes without an adapter.
    void RequestLowLatency();
    int AdapterLatencyMs() const;  // the timer's tick now; 0 without an adapter

    // Inspection for tests; channel 0 or 1, item numbers as on the wire.
    std::string ModelCode() const;               // the code reported by identification
    std::vector<int> Numbers(int channel, int item) const;  // stored numbers of a setting item
    std::string Text(int channel, int item) const;          // stored text of a text item (Latin-1)
    int TablePoint(int channel, int point, bool y) const;   // stored (committed) linearisation point
    int TableSize(int channel) const;
    int Status(int channel) const;
    int Mode() const;
    std::vector<Exchange> History() const;  // the most recent exchanges, oldest first
    void ClearHistory();

    // Called with each command line (without its carriage return) once the device has taken it
    // and queued its reply: on the writer's thread, outside the link's lock, so a test can act at
    // an exact point of a sequence. An empty hook ends that.
    using ExchangeHook = std::function<void(const std::string& command)>;
    void SetExchangeHook(ExchangeHook hook);

private:
    class Impl;
    std::unique_ptr<Impl> m_pImpl;
};

bool IsKnownModel(const std::string& code);  // codes the simulator can emulate
std::vector<std::string> SimulatedModels();  // "Z9RXV", "Z9RXV-2", ...

}  // namespace z9sim
