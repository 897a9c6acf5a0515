/*
 * Converts between a setting's stored value and what users read or type. DisplayedNumbers decides
 * whether a list's entries show numbers. ListValueForText uses that to map typed text to a list
 * index, and AddListValue uses it the other way for JSON. SettingRowJson builds one --json row of
 * a set, turning numeric formatted texts into JSON numbers through NumberOf.
 */
#include "cli/setting_values.h"

#include "cli/device_json.h"
#include "model/par_base.h"
#include "model/par_compare.h"
#include "text/ascii_case.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

// The whole text as a number of type T, or nothing.
template <typename T>
std::optional<T> NumberOf(std::string_view text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops at 'a' and gives nothing, and so does "".
    // std::from_chars also takes no leading '+' or blanks.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> Find(const std::vector<std::string>& entries, const std::string& wanted)
{
    // Both sides are trimmed and ASCII-lowered, so " on " finds "On". The first matching entry
    // wins when entries repeat.
    const std::string lower = LowerAscii(TrimAsciiBlanks(wanted));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (LowerAscii(TrimAsciiBlanks(entries[i])) == lower)
            return static_cast<int>(i);
    return std::nullopt;
}

// "1 (dimmest); 2; …" for lists with shown numbers, "0: Off; 1: On" for the others.
std::string ValidEntries(const std::vector<std::string>& entries, bool numbered)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i == 0 ? "" : "; ") + (numbered ? entries[i] : std::to_string(i) + ": " + entries[i]);
    return text;
}

// Any kind other than the three listed, including the heading kind, is named "heading".
const char* KindName(int kind)
{
    switch (kind) {
    case PAR_KIND_READ_ONLY:
        return "readOnly";
    case PAR_KIND_TEXT:
        return "text";
    case PAR_KIND_LIST:
        return "list";
    default:
        return "heading";
    }
}

// value is an index into the list. When the list shows numbers, the JSON value is the shown
// number. For entries {"1 (dimmest)","2","3"}, index 1 gives value 2 and index 1. Lists of texts,
// or an index out of range, keep the raw value.
void AddListValue(nlohmann::json& row, const CParBase& set, int id, int value)
{
    const std::vector<int> numbers = DisplayedNumbers(ListEntryTexts(set, id));
    const bool shown = value >= 0 && static_cast<std::size_t>(value) < numbers.size();
    row["value"] = shown ? numbers[static_cast<std::size_t>(value)] : value;
    row["index"] = value;
}

// A number shown without a decimal point stays a whole number; a "+" is how fine adjustments
// show their sign.
void AddTextValue(nlohmann::json& row, const std::string& bare)
{
    // The '+' is skipped because from_chars rejects it: "+12" gives 12 and "-0.5" fails as int,
    // then gives -0.5 as double. A text that is neither, like "abc", stays a string.
    const std::string_view digits = std::string_view(bare).substr(bare.starts_with('+') ? 1 : 0);
    if (const std::optional<int> whole = NumberOf<int>(digits))
        row["value"] = *whole;
    else if (const std::optional<double> number = NumberOf<double>(digits))
        row["value"] = *number;
    else
        row["value"] = bare;
}

} // namespace

// Any entry that breaks the rule empties the whole result, so a list counts as numbered only if
// every entry does. An empty list gives an empty result too.
std::vector<int> DisplayedNumbers(const std::vector<std::string>& entries)
{
    std::vector<int> numbers;
    std::set<int> seen;
    for (const std::string& entry : entries) {
        // A number alone or with a note in parentheses: "2-wire" or "2 線式" name a thing.
        const std::size_t blank = entry.find(' ');
        // The number is read from the text before the first blank, or from the whole entry when it
        // has none: "2-wire" stops at '-' and fails.
        const std::optional<int> number = NumberOf<int>(std::string_view(entry).substr(0, blank));
        // After the number, only the end of the entry or " (" is allowed, so "2 線式" names a thing
        // while "1 (dimmest)" shows the number 1.
        const bool noted = blank == std::string::npos || entry.compare(blank, 2, " (") == 0;
        // A repeated number would make the typed number ambiguous, so duplicates also empty the
        // result.
        if (!number || !noted || !seen.insert(*number).second)
            return {};
        numbers.push_back(*number);
    }
    return numbers;
}

int ListValueForText(const CParBase& set, int id, const std::string& text)
{
    const std::vector<std::string> entries = ListEntryTexts(set, id);
    const std::vector<int> numbers = DisplayedNumbers(entries);
    // The entry text is tried first. For {"1 (dimmest)","2","3"}, "3" matches the third entry's
    // text directly, while "1" matches no text and falls to the number.
    if (const std::optional<int> byText = Find(entries, text))
        return *byText;
    if (const std::optional<int> number = NumberOf<int>(TrimAsciiBlanks(text))) {
        // A position is accepted only in lists without shown numbers: "1" picks "On" in
        // {"Off","On"}. In numbered lists the number must be one that an entry shows.
        if (numbers.empty() && *number >= 0 && static_cast<std::size_t>(*number) < entries.size())
            return *number;
        const auto shown = std::find(numbers.begin(), numbers.end(), *number);
        if (shown != numbers.end())
            return static_cast<int>(shown - numbers.begin());
    }
    // Anything else throws with the typed text, the item's caption and the valid entries in
    // ValidEntries form.
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_NOT_A_LIST_ENTRY"),
                                          {text, set.GetItemCaption(id), ValidEntries(entries, !numbers.empty())}));
}

nlohmann::json SettingRowJson(const CParBase& set, int group, int id)
{
    const int kind = set.GetEditKind(id);
    // For headings, the id, value, unit and stored keys stay null and no valueText is added, so
    // readers of the row must allow for both shapes.
    const bool heading = id >= PAR_FIRST_HEADING_ID;
    nlohmann::json row{{"group", group},
                       {"id", heading ? nlohmann::json() : nlohmann::json(ItemKey(id))},
                       {"kind", KindName(heading ? PAR_KIND_HEADING : kind)},
                       {"value", nullptr},
                       {"unit", nullptr},
                       {"stored", nullptr},
                       {"sectionLabel", SectionName(group)},
                       {"captionLabel", set.GetItemCaption(id)}};
    if (heading)
        return row;
    // Lists get value and index from AddListValue. Other kinds parse the text FormatValue gives
    // with its second argument false.
    const int value = set.GetValue(id);
    if (kind == PAR_KIND_LIST)
        AddListValue(row, set, id, value);
    else
        AddTextValue(row, set.FormatValue(id, value, false));
    // The unit stays null when UnitCode gives an empty code.
    if (const std::string unit = UnitCode(UnitTextOf(set, id)); !unit.empty())
        row["unit"] = unit;
    row["stored"] = set.GetValueText(id);
    row["valueText"] = set.FormatValue(id, value, true);
    return row;
}
