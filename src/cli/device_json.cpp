/*
 * Turns a parameter set's values into JSON for reporting. DeviceInfoRowJson picks a row's fields
 * by the id's range, LiveRowsJson collects the live rows, and StatusJson builds both channels'
 * status words. Numbers come either from raw values or from the front of a value text. Unit texts
 * come from a live channel or from the value text, and are then mapped to fixed codes through the
 * loaded language's unit lists.
 */
#include "cli/device_json.h"

#include "cli/status_flags.h"
#include "model/device_info_ids.h"
#include "model/par_base.h"
#include "text/number_text.h"
#include "text/resource_database.h"

#include <array>

namespace {

// Codes match the language file's list entries by position; unused slots are null and end the
// search.
struct CUnitList {
    const char* pParameter;
    const char* pList;
    std::array<const char*, 16> codes;
};

// The unit lists of the language files, entry by entry.
constexpr CUnitList kUnitLists[] = {
    {"PARAMETER", "UNIT", {"uA", "A", "uV", "kV", "mA", "mV", "V", "%", "ohm", "kohm", "s", "ms", "min", "Hz", "deg", "s"}},
    {"TEMPSENSOR", "UNIT", {"degC", "degF", "K"}},
};

// Raw values carry four decimals, so 45000 gives 4.5; an unknown value gives null.
nlohmann::json FixedNumber(int value)
{
    if (value == PAR_VALUE_UNKNOWN)
        return nullptr;
    return value / 10000.0;
}

// A channel that is switched off shows no value; neither is one reported then.
nlohmann::json LiveValue(const CParBase& set, int id, int value)
{
    // Only the emptiness of the text is tested. The number comes from the value passed in, so
    // value and percent go through the same test.
    return set.FormatValue(id, set.GetValue(id), true).empty() ? nlohmann::json(nullptr) : FixedNumber(value);
}

nlohmann::json MeasuredValue(const CParBase& set, int id)
{
    // The number is read from the front of the text without its unit; text with no leading number
    // gives null.
    const std::optional<double> number = ReadLeadingReal(set.FormatValue(id, set.GetValue(id), false));
    return number ? nlohmann::json(*number) : nlohmann::json(nullptr);
}

} // namespace

std::string LiveUnitText(const CParBase& set, int id)
{
    const int channel = LiveValueChannel(id);
    return IsLiveInput(id) ? set.GetInputUnitText(channel) : set.GetOutputUnitText(channel);
}

std::string UnitTextOf(const CParBase& set, int id)
{
    const int value = set.GetValue(id);
    const std::string withUnit = set.FormatValue(id, value, true);
    // For "4.50 (mA)" the last " (" is at 4, and the unit is the 2 characters from 6, "mA".
    const std::size_t opening = withUnit.rfind(" (");
    // Equal texts with and without unit mean any parentheses belong to the value itself, not to a
    // unit.
    if (withUnit == set.FormatValue(id, value, false) || opening == std::string::npos || !withUnit.ends_with(')'))
        return {};
    return withUnit.substr(opening + 2, withUnit.size() - opening - 3);
}

std::string UnitCode(const std::string& unitText)
{
    if (unitText.empty())
        return {};
    // Lists and entries are searched in order, and the first entry equal to the text wins; an
    // unmatched text is returned unchanged.
    for (const CUnitList& list : kUnitLists)
        for (std::size_t entry = 0; entry < list.codes.size() && list.codes[entry] != nullptr; ++entry)
            if (g_pResourceDatabase->GetParameterListText(list.pParameter, list.pList, static_cast<int>(entry)) == unitText)
                return list.codes[entry];
    return unitText;
}

nlohmann::json DeviceInfoRowJson(const CParBase& set, int id)
{
    nlohmann::json row{{"id", "P" + std::to_string(id)},
                       {"captionLabel", set.GetItemCaption(id)},
                       {"valueText", set.FormatValue(id, set.GetValue(id), true)}};
    if (IsLiveValueId(id)) {
        row["value"] = LiveValue(set, id, set.GetValue(id));
        row["unit"] = UnitCode(LiveUnitText(set, id));
        row["percent"] = LiveValue(set, id, set.GetLivePercent(id));
    } else if (id > kLastLiveValueId && id <= kLastMeasuredValueId) {
        row["value"] = MeasuredValue(set, id);
        row["unit"] = UnitCode(UnitTextOf(set, id));
    } else if (id == kModelCodeId || id == kSoftVersionId) {
        row["value"] = set.GetValueText(id);
    }
    // An id of none of these kinds keeps only id, caption and value text.
    return row;
}

nlohmann::json LiveRowsJson(const CParBase& set)
{
    nlohmann::json rows = nlohmann::json::array();
    for (int id = kFirstLiveValueId; id <= kLastLiveValueId; ++id)
        rows.push_back(DeviceInfoRowJson(set, id));
    return rows;
}

nlohmann::json StatusJson(const CParBase& set)
{
    nlohmann::json status = nlohmann::json::array();
    // Two channels are read, numbered 1 and 2 in the output.
    for (int channel = 0; channel < 2; ++channel) {
        const int word = set.GetStatus(channel);
        status.push_back({{"channel", channel + 1},
                          {"word", word == PAR_VALUE_UNKNOWN ? nlohmann::json(nullptr) : nlohmann::json(word)},
                          {"flags", StatusFlagsJson(word)}});
    }
    return status;
}
