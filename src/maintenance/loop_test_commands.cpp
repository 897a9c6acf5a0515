/*
 * Sends the loop test's writes and its read-back to the device. Each write goes through
 * RecordedLoopWrite, which takes the protocol lock and selects the channel in the device's 1-based
 * numbering. It then makes the write inside comm.RecordedWrite with a change item describing it,
 * and returns whether the device accepted it. FixOutput and ReleaseOutput write "2" and "0" to
 * channel 0's mode item. HoldOutput and ReadHeldOutput use the given channel's loop value item.
 */
#include "maintenance/loop_test_commands.h"

#include "device/change_items.h"
#include "device/comm_interface.h"
#include "device/reply_text.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kModeItem = 1;
constexpr int kLoopValueItem = 3;

// One recorded loop-test write to the channel's item; whether the device took it.
bool RecordedLoopWrite(CCommInterface& comm, int channel, int item, const std::string& argument, ChangeItem change)
{
    auto lock = comm.Lock();
    comm.SelectChannel(channel + 1);
    // This stays false unless the callback runs and the device accepts, so a write that never
    // happened reads as refused.
    bool accepted = false;
    comm.RecordedWrite(ChangeKind::LoopTest, {std::move(change)}, [&] {
        accepted = comm.WriteItemAccepted(item, argument);
        return accepted;
    });
    return accepted;
}

}  // namespace

bool FixOutput(CCommInterface& comm)
{
    return RecordedLoopWrite(comm, 0, kModeItem, "2", LoopModeItem(true));
}

bool ReleaseOutput(CCommInterface& comm)
{
    return RecordedLoopWrite(comm, 0, kModeItem, "0", LoopModeItem(false));
}

bool HoldOutput(CCommInterface& comm, int channel, int value)
{
    // The value goes out as its decimal text, in percent × 10000.
    return RecordedLoopWrite(comm, channel, kLoopValueItem, std::to_string(value), LoopHoldItem(channel, value));
}

int ReadHeldOutput(CCommInterface& comm, int channel)
{
    auto lock = comm.Lock();
    comm.SelectChannel(channel + 1);
    const std::vector<int> numbers = ScanNumbers(comm.ReadItem(kLoopValueItem), 1);
    if (numbers.empty())
        throw CUnreadableReply();  // a guessed 0 % would pass for the device's output
    return numbers.front();
}
