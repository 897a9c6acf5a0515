/*
 * Reads signed integers from device replies as a %d scan would, skipping leading whitespace and
 * stopping at the first text that is not a number.
 */
#include "device/reply_text.h"

#include <charconv>
#include <limits>
#include <optional>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d"; a number that does not fit an int counts as missing.
std::optional<int> ScanNumber(std::string_view& text)
{
    std::string_view rest = WithoutLeadingSpace(text);
    const bool negative = !rest.empty() && rest.front() == '-';
    // The sign is taken off by hand because from_chars rejects '+'; "--5" leaves "-5", which
    // parses negative and is refused.
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
        rest.remove_prefix(1);
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (error != std::errc() || magnitude < 0)
        return std::nullopt;
    const long long value = negative ? -magnitude : magnitude;
    // "-2147483648" fits and "2147483648" does not; any failure leaves text where it was.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return static_cast<int>(value);
}

}  // namespace

std::vector<int> ScanNumbers(std::string_view text, std::size_t count)
{
    std::vector<int> numbers;
    // Stops at count or the first failure: "12 -3 x 7" with count 4 gives {12, -3}.
    while (numbers.size() < count) {
        const std::optional<int> number = ScanNumber(text);
        if (!number)
            break;
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<int> WholeNumber(std::string_view text)
{
    const std::optional<int> number = ScanNumber(text);
    if (!number || !WithoutLeadingSpace(text).empty())
        return std::nullopt;
    return number;
}

std::string_view WithoutLeadingSpace(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view AfterCharacters(std::string_view text, std::size_t count)
{
    // A count at or past the end gives an empty view: "OK5" after 2 is "5", after 3 it is empty.
    return count < text.size() ? text.substr(count) : std::string_view();
}
