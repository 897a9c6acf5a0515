/*
 * Builds the lists of ChangeItem that the change log records for each kind of device write, and
 * turns logged entries into localised table rows. Items are read through CParBase: StoredText
 * saves one item into a scratch INI file to get its stored form, and ItemBefore and FillAfter fill
 * the old and new sides from a set. A download is compared row by row against the device set and
 * an adjustment value by value, while each loop-test or calibration step becomes one item without
 * an old side. CShownCaptions caches, per model, which items belong to a channel, so that their
 * captions can name it.
 */
#include "device/change_items.h"

#include "device/adjust_info.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "model/par_compare.h"
#include "model/table_rows.h"
#include "platform/ini_file.h"
#include "platform/user_settings.h"
#include "text/number_text.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>
#include <string>

namespace {

// Puts the one-based channel number into the localised caption of key, so channel 0 shows as 1.
std::string ChannelText(int channel, std::string_view key)
{
    return FormatInserts(g_pResourceDatabase->GetText("IDS_LOG_CHANNEL_ITEM"),
                         {std::to_string(channel + 1), g_pResourceDatabase->GetText(key)});
}

// The shown text has 4 decimals for the × 10000 scale, while the stored text keeps the raw
// integer, which AdjustmentChanges compares exactly.
ChangeItem ValueItem(int channel, std::string_view key, int oldValue, bool oldKnown, int newValue)
{
    ChangeItem item;
    item.caption = ChannelText(channel, key);
    if (oldKnown) {
        item.oldText = FormatFixed(oldValue, 4);
        item.oldStored = std::to_string(oldValue);
    }
    item.newText = FormatFixed(newValue, 4);
    item.newStored = std::to_string(newValue);
    return item;
}

// Gives the position of id in group, or -1 when the group does not hold it; callers pass that -1
// on to IsUnusedTableCell unchanged.
int IndexInGroup(const CParBase& set, int group, int id)
{
    for (int index = 0; index < set.GetItemCount(group); ++index)
        if (set.GetItemId(group, index) == id)
            return index;
    return -1;
}

}  // namespace

bool ReadsBeforeDownload(const IUserSettings& settings)
{
    return settings.GetProfileInt("Records", "ReadBeforeDownload", 1) != 0;
}

// Saves only this item into an empty INI file and reads it back from section SETTING under
// ItemKey(id), giving "" when SaveItem wrote nothing there.
std::string StoredText(const CParBase& set, int id)
{
    CIniFile ini;
    set.SaveItem(ini, id);
    return ini.Find("SETTING", ItemKey(id)).value_or("");
}

ChangeItem ItemBefore(const CParBase& set, int id)
{
    ChangeItem item;
    item.id = id;
    item.caption = set.GetItemCaption(id);
    // An item the device did not answer readably has no old value to show.
    if (set.IsUnreadable(id))
        return item;
    item.oldText = set.FormatValue(id, set.GetValue(id), true);
    item.oldStored = StoredText(set, id);
    return item;
}

void FillAfter(ChangeItem& item, const CParBase& set)
{
    item.newText = set.FormatValue(item.id, set.GetValue(item.id), true);
    item.newStored = StoredText(set, item.id);
}

std::vector<ChangeItem> DownloadChanges(const CParBase& device, KnownGroups known, const CParBase& source)
{
    // A set of another model has no values to compare: every item counts as unknown.
    const bool sameModel = device.DeviceId() == source.DeviceId();
    std::vector<ChangeItem> items;
    // When the models differ, source is compared with itself only to walk its rows; oldKnown is
    // then false for each row, so bDiffers is never consulted.
    for (const CCompareRow& row : CompareSets(source, sameModel ? device : source)) {
        // An old value counts as known only when the models match, its group was read or written,
        // and the device answered that item readably.
        const bool oldKnown = sameModel && IsGroupKnown(known, row.nGroup) && !device.IsUnreadable(row.nId);
        if (oldKnown && !row.bDiffers)
            continue;
        // Cells past the new table's points carry nothing the device uses: left out while the old ones are unknown.
        if (!oldKnown && IsUnusedTableCell(source, row.nGroup, IndexInGroup(source, row.nGroup, row.nId)))
            continue;
        // Known items take their caption and old sides from the device set; unknown ones get only
        // the id and the row's caption, and keep oldText and oldStored absent.
        ChangeItem item;
        if (oldKnown) {
            item = ItemBefore(device, row.nId);
        } else {
            item.id = row.nId;
            item.caption = row.strCaption;
        }
        FillAfter(item, source);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ChangeItem> WrittenItems(const CParBase& source)
{
    std::vector<ChangeItem> items;
    // Each used row of source becomes an item marked written without an old side, which
    // ChangeLogRows shows in the old column as the written text.
    for (const CCompareRow& row : CompareSets(source, source)) {
        if (IsUnusedTableCell(source, row.nGroup, IndexInGroup(source, row.nGroup, row.nId)))
            continue;
        ChangeItem item;
        item.id = row.nId;
        item.caption = row.strCaption;
        item.written = true;
        FillAfter(item, source);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ChangeItem> AdjustmentChanges(const CAdjustInfo& before, const CAdjustInfo& request)
{
    // Old sides are filled only when before was read. If it was not, every oldStored is absent and
    // differs from its newStored, so every value is kept; if it was, a zero of 0 requested again
    // as 0 compares "0" with "0" and is dropped.
    const bool known = before.m_bValid;
    std::vector<ChangeItem> items;
    // Clamping the channel counts to 0..2 keeps c within the two-element arrays.
    for (int c = 0; c < std::clamp(request.m_nInputChannels, 0, 2); ++c) {
        items.push_back(ValueItem(c, "IDS_CAP_INPUT_ZERO", before.m_nInputZero[c], known, request.m_nInputZero[c]));
        items.push_back(ValueItem(c, "IDS_CAP_INPUT_SPAN", before.m_nInputSpan[c], known, request.m_nInputSpan[c]));
    }
    for (int c = 0; c < std::clamp(request.m_nOutputChannels, 0, 2); ++c) {
        items.push_back(ValueItem(c, "IDS_CAP_OUTPUT_ZERO", before.m_nOutputZero[c], known, request.m_nOutputZero[c]));
        items.push_back(ValueItem(c, "IDS_CAP_OUTPUT_SPAN", before.m_nOutputSpan[c], known, request.m_nOutputSpan[c]));
    }
    // Only what moves is a change.
    std::erase_if(items, [](const ChangeItem& item) { return item.oldStored == item.newStored; });
    return items;
}

// The item has no id and no old side; newStored keeps the raw value, and the text shows it with
// two decimals and a percent sign.
ChangeItem LoopHoldItem(int channel, int value)
{
    ChangeItem item;
    item.caption = ChannelText(channel, "IDS_LOG_LOOP_HOLD");
    item.newText = FormatFixed(value, 2) + " %";
    item.newStored = std::to_string(value);
    return item;
}

ChangeItem LoopModeItem(bool fixed)
{
    ChangeItem item;
    item.caption = g_pResourceDatabase->GetText("IDS_LOG_LOOP_MODE");
    item.newText = g_pResourceDatabase->GetText(fixed ? "IDS_LOG_LOOP_FIXED" : "IDS_LOG_LOOP_NORMAL");
    item.newStored = fixed ? "2" : "0";
    return item;
}

// Any step other than M, L, H or D, 'R' among them, takes the set text; newStored keeps the step
// letter itself.
ChangeItem CalibrationItem(bool input, int channel, char step)
{
    ChangeItem item;
    item.caption = ChannelText(channel, input ? "IDS_LOG_CALIB_INPUT" : "IDS_LOG_CALIB_OUTPUT");
    const char* key = "IDS_LOG_CALIB_STEP_SET";  // 'R'
    switch (step) {
    case 'M': key = "IDS_LOG_CALIB_STEP_START"; break;
    case 'L': key = "IDS_LOG_CALIB_STEP_LOW"; break;
    case 'H': key = "IDS_LOG_CALIB_STEP_HIGH"; break;
    case 'D': key = "IDS_LOG_CALIB_STEP_CANCEL"; break;
    default: break;
    }
    item.newText = g_pResourceDatabase->GetText(key);
    item.newStored = std::string(1, step);
    return item;
}

std::string KindLabel(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Edit: return g_pResourceDatabase->GetText("IDS_LOG_KIND_EDIT");
    case ChangeKind::Download: return g_pResourceDatabase->GetText("IDS_LOG_KIND_DOWNLOAD");
    case ChangeKind::Adjustment: return g_pResourceDatabase->GetText("IDS_LOG_KIND_ADJUSTMENT");
    case ChangeKind::Calibration: return g_pResourceDatabase->GetText("IDS_LOG_KIND_CALIBRATION");
    case ChangeKind::LoopTest: return g_pResourceDatabase->GetText("IDS_LOG_KIND_LOOPTEST");
    case ChangeKind::Certificate: return g_pResourceDatabase->GetText("IDS_LOG_KIND_CERTIFICATE");
    }
    return {};
}

std::string ResultLabel(ChangeResult result)
{
    switch (result) {
    case ChangeResult::Done: return g_pResourceDatabase->GetText("IDS_LOG_RESULT_DONE");
    case ChangeResult::Refused: return g_pResourceDatabase->GetText("IDS_LOG_RESULT_REFUSED");
    case ChangeResult::Failed: return g_pResourceDatabase->GetText("IDS_LOG_RESULT_FAILED");
    }
    return {};
}

// The first call for a model fills its map from the registry's prototype, mapping each item of the
// two channel groups and their tables to channel 1 or 2; an id listed twice keeps the first
// channel found. A model code without a prototype caches an empty map, so its captions stay plain.
// Items with id 0, such as the adjustment, loop and calibration items built above, are never
// looked up and keep their own captions.
std::string CShownCaptions::Of(const std::string& model, const ChangeItem& item)
{
    auto [found, added] = m_channels.try_emplace(model);
    if (added) {
        CDeviceType registry;
        if (const CParBase* set = registry.PrototypeForModelCode(model)) {
            for (const auto& [group, channel] : {std::pair{PAR_GROUP_CHANNEL1, 1}, std::pair{PAR_GROUP_CHANNEL2, 2},
                                                std::pair{PAR_GROUP_TABLE1, 1}, std::pair{PAR_GROUP_TABLE2, 2}})
                for (int index = 0; index < set->GetItemCount(group); ++index)
                    found->second.emplace(set->GetItemId(group, index), channel);
        }
    }
    const auto channel = item.id != 0 ? found->second.find(item.id) : found->second.end();
    if (channel == found->second.end())
        return item.caption;
    return FormatInserts(g_pResourceDatabase->GetText("IDS_LOG_CHANNEL_ITEM"), {std::to_string(channel->second), item.caption});
}

// Each item becomes one row that copies its entry's common columns. An entry without items still
// makes one row, so refused or failed writes show, and a download without items says in its item
// column that nothing changed.
std::vector<ChangeLogRow> ChangeLogRows(const std::vector<ChangeEntry>& entries)
{
    const std::string notRead = g_pResourceDatabase->GetText("IDS_LOG_NOT_READ");
    const std::string written = g_pResourceDatabase->GetText("IDS_LOG_WRITTEN");
    // One cache serves all the entries, so each model's prototype is built at most once per call.
    CShownCaptions captions;
    std::vector<ChangeLogRow> rows;
    for (const ChangeEntry& e : entries) {
        const ChangeLogRow common{e.time, e.user, e.host, e.port, e.model, e.device, KindLabel(e.kind),
                                  {},     {},     {},     ResultLabel(e.result), e.message};
        if (e.items.empty()) {
            rows.push_back(common);
            if (e.kind == ChangeKind::Download)
                rows.back().item = g_pResourceDatabase->GetText("IDS_LOG_NO_CHANGE");
        }
        for (const ChangeItem& item : e.items) {
            ChangeLogRow row = common;
            row.item = captions.Of(e.model, item);
            // An absent old value reads as the written text for an item that was sent unread, and
            // as the not-read text otherwise.
            row.oldText = item.oldText.value_or(item.written ? written : notRead);
            row.newText = item.newText;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}
