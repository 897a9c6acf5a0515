/*
 * Runs a soak test of polling and uploads against five simulated conditioners, one plugged into a
 * shared cable at a time, through worker threads that use one comm object as the main window does.
 * Run chooses each cycle's step from two random schedules: a fault episode every 3 to 10 polls, an
 * upload episode every 10 to 30, and a plain poll otherwise. A fault episode injects a line fault
 * while a poll runs, holds it for 1 to 3 polls, clears it and then demands a fresh read of the
 * expected model. Uploads that report success are checked row by row against a reference upload
 * and against the simulator's stored tables. Every random draw comes from m_random, seeded from
 * the options, and each failure is counted and printed while the run goes on.
 */
#include "soak_run.h"

#include "model/par_base.h"
#include "model/par_type_v.h"
#include "program_texts.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Command = CDeviceInterfaceThread::Command;

// Every code gets its own simulated device; the first one is plugged at construction, and
// RandomModel draws from this list.
const std::array<std::string, 5> kModels = {"Z9RXV", "Z9RXT", "Z9RXR", "Z9RXM", "Z9RXS"};
// Indexed by the Fault enum's value (FaultEpisode casts one index to both), so the order must stay
// that of the enum.
constexpr std::array<const char*, 6> kFaultNames = {"silence",      "cut-reply", "garbage",
                                                    "model-change", "unplug",    "hang-up"};
// A worker command that has not notified by then hangs.
constexpr std::chrono::seconds kCommandBound{60};
// The number of polls after a fault is cleared within which the plugged device must be read again.
constexpr int kRecoveryPolls = 3;
// Uniform(0, kLastFocusPart) draws a tab index from 0 to 5 inclusive.
constexpr int kLastFocusPart = 5;  // the loop-test tab
// A fault during an upload silences the device after up to this many commands.
constexpr int kUploadFaultCommands = 1500;

// Item ids of a channel's linearisation table: on/off, size, then X and Y of each point.
constexpr int kTableBase = 20000;
// Offsets 0 and 1 are on/off and size, and point p uses 2+2p and 3+2p, so a channel's points stay
// inside its stride only while 2 + 2 * kTablePoints <= 1000.
constexpr int kTableChannelStride = 1000;
constexpr int kCellMin = -50000;
constexpr int kCellMax = 1050000;

int TableId(int channel, int offset)
{
    // For example, channel 1 at offset 1 gives 20000 + 1000 + 1 = 21001.
    return kTableBase + channel * kTableChannelStride + offset;
}

int PointId(int channel, int point, bool y)
{
    // For example, channel 0, point 3, Y gives offset 2 + 6 + 1 = 9, which is item 20009.
    return TableId(channel, 2 + 2 * point + (y ? 1 : 0));
}

bool HasTable(const CParBase& set, int channel)
{
    // A channel's table lives in group PAR_GROUP_TABLE1 + channel, and any item in that group
    // means the model has the table.
    return set.GetItemCount(PAR_GROUP_TABLE1 + channel) > 0;
}

// Every row a configuration file holds, with its stored text.
std::vector<std::pair<int, std::string>> SavedTexts(const CParBase& set)
{
    std::vector<std::pair<int, std::string>> texts;
    // Groups are walked from 0 up to the first empty one, so any group after an empty one is never
    // read. Rows come in group order and then in index order, which lets two sets of one model be
    // compared row by row.
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index)
            texts.emplace_back(set.GetItemId(group, index), set.GetValueText(set.GetItemId(group, index)));
    return texts;
}

// The pointer to member chooses the single flag that is set; every other field keeps its default.
z9sim::Faults LineFault(bool z9sim::Faults::*member)
{
    z9sim::Faults faults;
    faults.*member = true;
    return faults;
}

}  // namespace

CSoakRun::CSoakRun(const SoakOptions& options) : m_options(options), m_random(options.seed)
{
    for (const std::string& code : kModels) {
        z9sim::SimOptions device;
        device.modelCode = code;
        m_devices.emplace(code, std::make_unique<z9sim::Link>(device));
    }
    // A device is plugged before the connect so the line that opens finds a conditioner at the far
    // end.
    m_strPlugged = kModels.front();
    m_cable.Plug(&Plugged());
    m_comm.Serial().SetCharacterTimeout(m_options.characterTimeout);
    ConnectOverCable(m_comm, "sim:cable");
}

SoakCounts CSoakRun::Run()
{
    SeedDevices();
    // The first fault comes at poll 3 to 10 and the first upload at poll 10 to 30. When both are
    // due, the fault runs first. An upload episode does not count a cycle, but its new schedule
    // lies at least 10 polls ahead, so the loop still advances. A fault episode's polls can carry
    // the count past options.cycles.
    int nextFault = Uniform(3, 10);
    int nextUpload = Uniform(10, 30);
    while (m_counts.cycles < m_options.cycles) {
        if (m_counts.cycles >= nextFault) {
            FaultEpisode();
            nextFault = m_counts.cycles + Uniform(3, 10);
        } else if (m_counts.cycles >= nextUpload) {
            UploadEpisode();
            nextUpload = m_counts.cycles + Uniform(10, 30);
        } else {
            Poll();
        }
    }
    return m_counts;
}

void CSoakRun::SeedDevices()
{
    for (const std::string& code : kModels) {
        // Each model is plugged and connected in turn and then uploaded by its own
        // CDeviceInterface on the shared comm.
        PlugAndReconnect(code);
        CDeviceInterface seeder;
        seeder.m_pComm = &m_comm;
        seeder.UploadAll();
        std::unique_ptr<CParBase> pSet = seeder.Parameters().Clone();
        // Models with no channel-0 table keep their stored set unchanged.
        if (!HasTable(*pSet, 0))
            continue;
        for (int channel = 0; channel < 2; ++channel) {
            // The table is switched on with a random size from 2 to kTablePoints. Every point is
            // written, even those past the size, and TablesMatchDevice compares all of them.
            pSet->SetValue(TableId(channel, 0), 1, true);
            pSet->SetValue(TableId(channel, 1), Uniform(2, kTablePoints), true);
            for (int point = 0; point < kTablePoints; ++point)
                for (bool y : {false, true})
                    pSet->SetValue(PointId(channel, point, y), Uniform(kCellMin, kCellMax), false);
        }
        seeder.DownloadAll(*pSet);
    }
    // The run itself starts on a random model.
    PlugAndReconnect(RandomModel());
}

void CSoakRun::PlugAndReconnect(const std::string& modelCode)
{
    // Plugged() looks the device up by m_strPlugged, so the name has to change before the plug.
    m_strPlugged = modelCode;
    m_cable.Plug(&Plugged());
    // The line is reopened while the comm's lock is held, so the reopen cannot interleave with a
    // command that holds the same lock.
    auto lock = m_comm.Lock();
    m_comm.ReopenIfOpen();
}

// ---- Polls ----

void CSoakRun::PostPoll()
{
    // Between polls the window may have switched tabs.
    m_poller.Device().m_nFocusPart = Uniform(0, kLastFocusPart);
    // PostPoll only posts the command and WaitPoll waits for it; the split lets FaultEpisode
    // inject a fault while the poll runs.
    m_poller.Post(Command::COMMAND_POLL);
}

void CSoakRun::Poll()
{
    PostPoll();
    WaitPoll();
}

void CSoakRun::WaitPoll()
{
    Wait(m_poller);
    // Cycles counts finished polls only.
    ++m_counts.cycles;
}

void CSoakRun::Wait(CDrivenWorker& worker)
{
    if (worker.WaitDone(kCommandBound))
        return;
    // A hung worker cannot be joined: report and leave at once.
    fmt::print(stderr, "failure at cycle {} (seed {}): a worker command did not finish\n", m_counts.cycles,
               m_options.seed);
    std::fflush(stderr);
    // _Exit runs no destructors, so nothing tries to join the hung thread in m_poller; stderr is
    // flushed first because _Exit does not flush stdio.
    std::_Exit(EXIT_FAILURE);
}

// ---- Faults ----

void CSoakRun::FaultEpisode()
{
    const auto kind = static_cast<std::size_t>(Uniform(0, static_cast<int>(kFaultNames.size()) - 1));
    const auto fault = static_cast<Fault>(kind);
    const std::string name = kFaultNames.at(kind);
    ++m_counts.faults;
    ++m_counts.faultsByKind[name];

    // The fault lands somewhere in a running poll, or just before it.
    PostPoll();
    // The random delay of 0 to 500 µs makes the fault land at a different point of the poll each
    // time.
    std::this_thread::sleep_for(std::chrono::microseconds(Uniform(0, 500)));
    Inject(fault);
    WaitPoll();

    const int holdPolls = Uniform(1, 3);
    for (int poll = 0; poll < holdPolls; ++poll) {
        Poll();
        // Only a model change leaves a working device on the line, so under every other fault a
        // hold poll that reports the device read counts as a failure.
        if (fault != Fault::ModelChange && m_poller.Device().m_bDeviceRead)
            Fail("a poll under " + name + " reported the device read");
    }
    Clear(fault);
    // A recovery is counted only when PollsUntilRead succeeds within kRecoveryPolls polls.
    if (PollsUntilRead())
        ++m_counts.recoveries;
    else
        Fail(fmt::format("{}: the device of {} was not read again within {} polls", name, m_strPlugged,
                         kRecoveryPolls));
    if (m_options.verbose)
        fmt::print("cycle {}: {} on {}\n", m_counts.cycles, name, m_strPlugged);
}

void CSoakRun::Inject(Fault fault)
{
    switch (fault) {
    case Fault::Silence: Plugged().SetFaults(LineFault(&z9sim::Faults::silent)); break;
    case Fault::CutReply: Plugged().SetFaults(LineFault(&z9sim::Faults::cutReply)); break;
    case Fault::Garbage: Plugged().SetFaults(LineFault(&z9sim::Faults::garbage)); break;
    case Fault::ModelChange: {
        // Another conditioner on the same cable, as if plugged in between two polls.
        const std::string previous = m_strPlugged;
        // The loop ends because kModels holds five distinct codes.
        while (m_strPlugged == previous)
            m_strPlugged = RandomModel();
        // The new model stays plugged, and Clear leaves it in place, so recovery expects that
        // model's device id.
        m_cable.Plug(&Plugged());
        break;
    }
    case Fault::Unplug: m_cable.Plug(nullptr); break;
    case Fault::HangUp: m_cable.HangUp(); break;
    }
}

void CSoakRun::Clear(Fault fault)
{
    // After an unplug or a hang-up the same device is plugged back. After a line fault its faults
    // are reset to none. A model change has nothing to undo.
    if (fault == Fault::Unplug || fault == Fault::HangUp)
        m_cable.Plug(&Plugged());
    else if (fault != Fault::ModelChange)
        Plugged().SetFaults({});
}

bool CSoakRun::PollsUntilRead()
{
    // The id that a read of the model now plugged must report.
    const int expectedId = m_registry.PrototypeForModelCode(m_strPlugged)->DeviceId();
    for (int poll = 0; poll < kRecoveryPolls; ++poll) {
        Poll();
        // Both the read flag and the device id must match, so a read that reports another model's
        // id does not count as a recovery.
        if (m_poller.Device().m_bDeviceRead && m_poller.Device().Parameters().DeviceId() == expectedId)
            return true;
    }
    return false;
}

// ---- Uploads ----

void CSoakRun::UploadEpisode()
{
    ++m_counts.uploads;
    // About one upload in three runs under a fault.
    const bool underFault = Uniform(0, 2) == 0;
    // A separate worker on the same comm carries the upload, as an operation running alongside the
    // poller.
    CDrivenWorker operation(m_comm);
    if (underFault) {
        z9sim::Faults faults;
        // The device falls silent after 0 to 1500 commands. An upload that needs fewer commands
        // finishes and is verified like any other.
        faults.stopAfter = Uniform(0, kUploadFaultCommands);
        Plugged().SetFaults(faults);
    }
    operation.Post(Command::COMMAND_UPLOAD);
    Wait(operation);
    // Faults are cleared before verification so the reference upload runs on a sound line.
    Plugged().SetFaults({});

    if (const std::exception_ptr error = operation.Thread().Error()) {
        if (underFault)
            ++m_counts.uploadsFailedUnderFault;
        else
            Fail("an upload on a sound line failed: " + DescribeError(error));
    } else {
        VerifyUpload(operation.Device().Parameters());
    }
    // After an operation the window asks the poll for a full read.
    m_poller.Device().m_bDeviceRead = false;
}

void CSoakRun::VerifyUpload(const CParBase& uploaded)
{
    // The reference reads through a separate CDeviceInterface, so it does not share state with the
    // upload under test.
    CDeviceInterface reference;
    reference.m_pComm = &m_comm;
    try {
        auto lock = m_comm.Lock();
        m_comm.ReopenIfOpen();
        reference.UploadAll();
    } catch (...) {
        Fail("the reference upload failed: " + DescribeError(std::current_exception()));
        return;
    }
    const auto expected = SavedTexts(reference.Parameters());
    const auto actual = SavedTexts(uploaded);
    // A different device id or row count means the upload holds another model's set.
    if (reference.Parameters().DeviceId() != uploaded.DeviceId() || expected.size() != actual.size()) {
        Fail("an upload reported success with the set of another model");
        return;
    }
    for (std::size_t row = 0; row < expected.size(); ++row) {
        // Each row's item id and text are compared, and only the first mismatch is reported.
        if (expected[row] != actual[row]) {
            Fail(fmt::format("an upload reported success but item {} holds \"{}\" where the device has \"{}\"",
                             actual[row].first, actual[row].second, expected[row].second));
            return;
        }
    }
    // An upload counts as verified only when its texts and its tables both match.
    if (TablesMatchDevice(uploaded))
        ++m_counts.uploadsVerified;
}

bool CSoakRun::TablesMatchDevice(const CParBase& uploaded)
{
    const z9sim::Link& device = Plugged();
    for (int channel = 0; channel < 2; ++channel) {
        if (!HasTable(uploaded, channel))
            continue;
        // The size and every point are checked against the simulator's own store, not against
        // another upload.
        bool same = uploaded.GetValue(TableId(channel, 1)) == device.TableSize(channel);
        for (int point = 0; point < kTablePoints; ++point)
            for (bool y : {false, true})
                same = same && uploaded.GetValue(PointId(channel, point, y)) == device.TablePoint(channel, point, y);
        if (!same) {
            Fail(fmt::format("the uploaded table of channel {} differs from the device's", channel + 1));
            return false;
        }
    }
    return true;
}

// ---- Helpers ----

void CSoakRun::Fail(const std::string& what)
{
    // A failure is counted and printed, but the run goes on; main turns the count into the exit
    // code.
    ++m_counts.failures;
    fmt::print(stderr, "failure at cycle {} (seed {}): {}\n", m_counts.cycles, m_options.seed, what);
}

int CSoakRun::Uniform(int low, int high)
{
    // Both bounds are inclusive. Each call draws from the shared engine, so the sequence depends
    // on the seed and on the order of the calls.
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

std::string CSoakRun::RandomModel()
{
    return kModels.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(kModels.size()) - 1)));
}
