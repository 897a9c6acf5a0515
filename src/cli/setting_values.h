#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

class CParBase;

// The numbers a list's entries show ("1 (dimmest)", "2", …), when every entry is a whole number
// of its own, alone or with a note in parentheses; empty for lists of texts.
std::vector<int> DisplayedNumbers(const std::vector<std::string>& entries);

// The value of the list setting id that the user named by an entry's text (as shown, ASCII
// case ignored), by the number an entry shows, or, in lists without shown numbers, by its
// 0-based position. Throws "IDS_CLI_NOT_A_LIST_ENTRY" listing what is valid.
int ListValueForText(const CParBase& set, int id, const std::string& text);

// One row of a set for --json: fixed keys and codes, the localised texts in *Label/*Text fields.
nlohmann::json SettingRowJson(const CParBase& set, int group, int id);
