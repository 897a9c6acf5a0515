#pragma once

#include "device/change_entry.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CParBase;
class CAdjustInfo;
class IUserSettings;

// Whether a download reads the device first, for a record of what it really changed:
// [Records] ReadBeforeDownload, on unless set to 0.
bool ReadsBeforeDownload(const IUserSettings& settings);

// The parts of a set (bits 1 << group) whose values were read from the device or written to it.
using KnownGroups = unsigned;
inline constexpr KnownGroups kNoGroupKnown = 0;
inline constexpr KnownGroups kEveryGroupKnown = ~0u;
constexpr bool IsGroupKnown(KnownGroups known, int group) { return group >= 0 && group < 32 && (known >> group & 1u) != 0; }

// The item's value as the configuration file stores it ("" for rows the file does not hold).
std::string StoredText(const CParBase& set, int id);

// An item as it is in set; "before" fills the old side of a change, "after" the new side.
ChangeItem ItemBefore(const CParBase& set, int id);
void FillAfter(ChangeItem& item, const CParBase& set);

// What a download of source over device changes: the differing items of the groups whose device
// values are known, and every item of the others (old side absent: nobody read it).
std::vector<ChangeItem> DownloadChanges(const CParBase& device, KnownGroups known, const CParBase& source);

// What a download of source writes when the device was not read first: every item it sends,
// marked as written (cells past the table's points left out).
std::vector<ChangeItem> WrittenItems(const CParBase& source);

// The fine adjustment values of the request's channels; old sides from before when it was read.
std::vector<ChangeItem> AdjustmentChanges(const CAdjustInfo& before, const CAdjustInfo& request);

// The loop test's mode (fixed I/O or normal operation), and a channel's (0, 1) held output
// at value (percent × 10000).
ChangeItem LoopModeItem(bool fixed);
ChangeItem LoopHoldItem(int channel, int value);
// A range-calibration step ("M" start, "L"/"H" capture 0 %/100 %, "R" set, "D" cancel) of an input or output.
ChangeItem CalibrationItem(bool input, int channel, char step);

// The localised words a table of entries shows.
std::string KindLabel(ChangeKind kind);
std::string ResultLabel(ChangeResult result);

// Items' captions as tables of the log show them: after the channel ("Ch2 Filter time") where
// the entry's model lists the item under one. Entries keep the plain caption, so those written
// before read the same.
class CShownCaptions {
public:
    std::string Of(const std::string& model, const ChangeItem& item);

private:
    std::map<std::string, std::unordered_map<int, int>> m_channels;  // by model: item id → channel 1, 2
};

// One line of a table of the log: an entry's item (an entry without items makes one line too).
struct ChangeLogRow {
    std::string time, user, host, port, model, device, kind, item, oldText, newText, result, message;
};
// The old side reads "(not read)" where nobody read it, "(written)" where it was sent unread;
// a download without items changed nothing, and says so.
std::vector<ChangeLogRow> ChangeLogRows(const std::vector<ChangeEntry>& entries);
