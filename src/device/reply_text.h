#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Up to count numbers read from text the way the C library reads "%d %d …": each number may
// follow white space and carry a sign; reading stops at the first one that is missing.
std::vector<int> ScanNumbers(std::string_view text, std::size_t count);

// The text as one whole number that fits an int, white space around it allowed; nothing for
// any other text ("abc", "", "3 4", "99999999999").
std::optional<int> WholeNumber(std::string_view text);

// The text without its leading white space.
std::string_view WithoutLeadingSpace(std::string_view text);

// The text after its first count characters; empty when it is not longer.
std::string_view AfterCharacters(std::string_view text, std::size_t count);
