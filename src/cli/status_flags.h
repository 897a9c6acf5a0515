#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The bits of a channel's status word by name: fixed English names for JSON, the loaded
// language's labels for people.

// {"name": true/false, ...} for every known bit; null for an unread word.
nlohmann::json StatusFlagsJson(int word);

// The labels of the bits set in word, comma-separated; "" when none is set or the word is unread.
std::string StatusFlagLabels(int word);
