/*
 * Brings a device out of the range calibrations and the held output that the last poll's status
 * words report, and collects a message for each mode it did not leave. LeaveHeldModes takes the
 * protocol lock once for the whole run. For each channel and each set calibration bit it passes
 * Left a closure that selects the channel and writes the cancel through a recorded write. Channel
 * 0's fixed-output bit gets a closure that calls ReleaseOutput. Left turns a CModeNotLeft thrown
 * by comm.LeaveMode into its message, and Append joins the messages one per line.
 */
#include "maintenance/leave_modes.h"

#include "device/comm_interface.h"
#include "device/device_items.h"
#include "maintenance/loop_test_commands.h"
#include "model/status_bits.h"
#include "device/change_items.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// Runs leave until answered; the message of a mode the device did not leave, else "".
std::string Left(CCommInterface& comm, const std::function<void()>& leave, const std::string& message)
{
    try {
        comm.LeaveMode(leave, message);
    } catch (const CModeNotLeft& notLeft) {
        // The text comes from the exception. A mode that was left returns "" and adds nothing.
        return notLeft.m_strMessage;
    }
    return {};
}

void Append(std::string& messages, const std::string& message)
{
    // Empty messages are skipped, and only later messages get a leading newline, so "A" then "B"
    // gives "A\nB".
    if (!message.empty())
        messages += (messages.empty() ? "" : "\n") + message;
}

}  // namespace

std::string LeaveHeldModes(CCommInterface& comm, const std::array<int, 2>& status)
{
    auto lock = comm.Lock();
    std::string messages;
    for (int channel = 0; channel < 2; ++channel) {
        for (const auto& [bit, item] : {std::pair{kStatusInputCalibration, DEVICE_ITEM_INPUT_CALIBRATION},
                                        std::pair{kStatusOutputCalibration, DEVICE_ITEM_OUTPUT_CALIBRATION}}) {
            // Channels are 0 and 1 here, indexing status. A channel without the bit gets no
            // attempt and no message.
            if ((status[static_cast<std::size_t>(channel)] & bit) == 0)
                continue;
            const bool input = item == DEVICE_ITEM_INPUT_CALIBRATION;
            // item is copied into the closure by its init-capture. channel and input are captured
            // by reference.
            Append(messages, Left(comm, [&, item = item] {
                // The device numbers channels from 1, and this loop numbers them from 0.
                comm.SelectChannel(channel + 1);
                bool accepted = false;
                comm.RecordedWrite(ChangeKind::Calibration, {CalibrationItem(input, channel, 'D')}, [&] {
                    accepted = comm.WriteItemAccepted(item, "D");  // the calibration's cancel
                    return accepted;
                });
                // accepted is set only inside the write callback, so a write whose callback never
                // ran also counts as refused. The throw is how the closure reports the refusal to
                // LeaveMode.
                if (!accepted)
                    throw CRefusedWrite();
            }, FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CALIBRATION_NOT_LEFT"), {std::to_string(channel + 1)})));
        }
    }
    // Only channel 0's status word is checked for the fixed output, and ReleaseOutput writes
    // channel 0's mode item.
    if (status[0] & kStatusOutputFixed) {
        Append(messages, Left(comm, [&] {
            if (!ReleaseOutput(comm))
                throw CRefusedWrite();
        }, OperatingModeNotLeftMessage(OPERATING_MODE_FIXED_IO)));
    }
    return messages;
}
