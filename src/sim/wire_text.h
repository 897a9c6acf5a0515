#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace z9sim {

// A decimal int with an optional minus sign and nothing else.
std::optional<int> ParseNumber(std::string_view text);
// Exactly count numbers separated by single blanks.
std::optional<std::vector<int>> ParseNumbers(std::string_view text, std::size_t count);
std::string JoinNumbers(const std::vector<int>& numbers);
// A reply whose payload shows another value: its first number is raised by one, or, without
// a number, a character is appended.
std::string Corrupted(std::string reply);
// Control and non-ASCII bytes as \xNN, for log lines.
std::string Printable(std::string_view bytes);

}  // namespace z9sim
