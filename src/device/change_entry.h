#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

// One device write as the change log keeps it.

enum class ChangeKind { Edit, Download, Adjustment, Calibration, LoopTest, Certificate };
enum class ChangeResult { Done, Refused, Failed };

// One setting the write touched. Old values are absent where nobody read them from the device.
struct ChangeItem {
    int id = 0;
    std::string caption;
    std::optional<std::string> oldText;
    std::string newText;
    std::optional<std::string> oldStored;  // as the configuration file keeps it
    std::string newStored;
    // Sent without reading the device first: whether it changed anything is not known.
    bool written = false;

    bool operator==(const ChangeItem&) const = default;
};

struct ChangeEntry {
    std::string time;  // ISO 8601 UTC
    std::string user;
    std::string host;
    std::string port;
    std::string model;
    std::string device;  // the device's identification text
    ChangeKind kind = ChangeKind::Edit;
    ChangeResult result = ChangeResult::Done;
    std::string message;  // what the device or the line said when it was not done
    std::vector<ChangeItem> items;
    std::string tag;  // a fleet plan's label of the write; "" for none (and not stored)

    bool operator==(const ChangeEntry&) const = default;
};

// Fixed English words, the same in every language: "edit", "download", …; "done", "refused", "failed".
const char* KindWord(ChangeKind kind);
const char* ResultWord(ChangeResult result);

// The entry as a JSON object with fixed English keys and words; absent old values are null.
nlohmann::json ToJson(const ChangeEntry& entry);
// The same without a line break.
std::string ToJsonLine(const ChangeEntry& entry);
// Nothing for a line that is not an entry (cut by a crash, edited by hand, from a later version).
std::optional<ChangeEntry> FromJsonLine(const std::string& line);
