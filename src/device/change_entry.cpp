/*
 * Converts change-log entries to and from JSON, one object per line, with kinds and results
 * written as fixed English words. The word tables are searched both ways: WordOf maps an enum
 * value to its word, and ValueOf maps a word back to the value. Writing leaves out the tag and the
 * written flag while they hold their defaults, and reading supplies those defaults when the keys
 * are absent. Reading gives nothing, rather than throwing, for a malformed or incomplete line or
 * one with an unknown word.
 */
#include "device/change_entry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace {

using nlohmann::json;

// The pairs need not follow the enum's order, but each value must appear once. A missing value
// would be written as "", and ValueOf would then reject the line.
constexpr std::array kKindWords{std::pair{ChangeKind::Edit, "edit"},
                                std::pair{ChangeKind::Download, "download"},
                                std::pair{ChangeKind::Adjustment, "adjustment"},
                                std::pair{ChangeKind::Calibration, "calibration"},
                                std::pair{ChangeKind::LoopTest, "loopTest"},
                                std::pair{ChangeKind::Certificate, "certificate"}};
constexpr std::array kResultWords{std::pair{ChangeResult::Done, "done"}, std::pair{ChangeResult::Refused, "refused"},
                                  std::pair{ChangeResult::Failed, "failed"}};

// A linear search that returns "" for a value the table lacks.
template <typename Table, typename Value>
const char* WordOf(const Table& table, Value value)
{
    for (const auto& [v, word] : table)
        if (v == value)
            return word;
    return "";
}

// The optional takes its type from the table's first column, so an unknown word yields an empty
// optional of the enum type rather than a default value.
template <typename Table>
auto ValueOf(const Table& table, const std::string& word)
{
    for (const auto& [v, w] : table)
        if (word == w)
            return std::optional(v);
    return std::optional<decltype(table.front().first)>();
}

// An absent old value is stored as JSON null, which OptionalText reads back as nullopt.
json Optional(const std::optional<std::string>& text)
{
    return text ? json(*text) : json(nullptr);
}

// The key must be present even when it is null; at() throws for a missing key, and FromJsonLine
// turns that into no entry.
std::optional<std::string> OptionalText(const json& object, const char* key)
{
    const json& value = object.at(key);
    if (value.is_null())
        return std::nullopt;
    return value.get<std::string>();
}

}  // namespace

const char* KindWord(ChangeKind kind)
{
    return WordOf(kKindWords, kind);
}

const char* ResultWord(ChangeResult result)
{
    return WordOf(kResultWords, result);
}

json ToJson(const ChangeEntry& entry)
{
    json items = json::array();
    for (const ChangeItem& item : entry.items) {
        json object{{"id", item.id},
                    {"caption", item.caption},
                    {"old", Optional(item.oldText)},
                    {"new", item.newText},
                    {"oldStored", Optional(item.oldStored)},
                    {"newStored", item.newStored}};
        // The flag is stored only when set, and reading defaults it to false.
        if (item.written)
            object["written"] = true;
        items.push_back(std::move(object));
    }
    json object{{"time", entry.time},           {"user", entry.user},   {"host", entry.host},
                {"port", entry.port},           {"model", entry.model}, {"device", entry.device},
                {"kind", KindWord(entry.kind)}, {"result", ResultWord(entry.result)},
                {"message", entry.message},     {"items", items}};
    // An empty tag is left out, and reading takes a missing tag as "".
    if (!entry.tag.empty())
        object["tag"] = entry.tag;
    return object;
}

std::string ToJsonLine(const ChangeEntry& entry)
{
    // Texts from a device that are not UTF-8 must not cost the entry.
    return ToJson(entry).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<ChangeEntry> FromJsonLine(const std::string& line)
{
    try {
        // parse throws on a line cut short, and at() and get<>() throw on missing keys or wrong
        // types; each json::exception ends in nullopt.
        const json object = json::parse(line);
        ChangeEntry entry;
        entry.time = object.at("time").get<std::string>();
        entry.user = object.at("user").get<std::string>();
        entry.host = object.at("host").get<std::string>();
        entry.port = object.at("port").get<std::string>();
        entry.model = object.at("model").get<std::string>();
        entry.device = object.at("device").get<std::string>();
        entry.message = object.at("message").get<std::string>();
        entry.tag = object.value("tag", std::string());
        const auto kind = ValueOf(kKindWords, object.at("kind").get<std::string>());
        const auto result = ValueOf(kResultWords, object.at("result").get<std::string>());
        // One unknown kind or result word rejects the whole line.
        if (!kind || !result)
            return std::nullopt;
        entry.kind = *kind;
        entry.result = *result;
        // The braces follow ChangeItem's member order: id, caption, old, new, oldStored,
        // newStored, written.
        for (const json& item : object.at("items"))
            entry.items.push_back({item.at("id").get<int>(), item.at("caption").get<std::string>(),
                                   OptionalText(item, "old"), item.at("new").get<std::string>(),
                                   OptionalText(item, "oldStored"), item.at("newStored").get<std::string>(),
                                   item.value("written", false)});
        return entry;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}
