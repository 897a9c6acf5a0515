/*
 * Text helpers for the simulator's replies and log. They parse and join blank-separated decimal
 * numbers, make a reply show another value, and escape bytes for log lines. ParseNumbers is built
 * on ParseNumber; the other functions stand alone.
 */
#include "sim/wire_text.h"

#include <charconv>
#include <cstdio>

namespace z9sim {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> ParseNumber(std::string_view text)
{
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters and values outside int's range both refuse the whole text, e.g. "12a" or
    // "99999999999".
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::vector<int>> ParseNumbers(std::string_view text, std::size_t count)
{
    std::vector<int> numbers;
    // Each round takes the text up to the next blank. A blank must follow every number except the
    // last, and none may follow the last: with count 2, "1 2" passes, "1 2 3" fails at the blank
    // after 2, and "1" fails. With count 0 the loop never runs and any text gives an empty vector.
    while (numbers.size() < count) {
        std::size_t blank = text.find(' ');
        bool last = numbers.size() + 1 == count;
        if (last != (blank == std::string_view::npos))
            return std::nullopt;
        auto number = ParseNumber(text.substr(0, blank));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        text = last ? std::string_view() : text.substr(blank + 1);
    }
    return numbers;
}

std::string JoinNumbers(const std::vector<int>& numbers)
{
    std::string text;
    for (int number : numbers) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(number);
    }
    return text;
}

std::string Corrupted(std::string reply)
{
    // The search starts at 1, so the reply's first character never counts as a digit: "A12,5"
    // becomes "A13,5", while "OK" becomes "OK~".
    std::size_t first = 1;
    while (first < reply.size() && !IsDigit(reply[first]))
        ++first;
    if (first >= reply.size())
        return reply + '~';
    std::size_t last = first;
    while (last < reply.size() && IsDigit(reply[last]))
        ++last;
    // Raise the magnitude: a negative number becomes more negative, which still differs.
    long long magnitude = std::stoll(reply.substr(first, last - first)) + 1;
    return reply.substr(0, first) + std::to_string(magnitude) + reply.substr(last);
}

std::string Printable(std::string_view bytes)
{
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // The backslash itself is escaped, so a literal "\x41" in the data cannot be mistaken for
        // an escape in the log.
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            char escaped[8];
            // Eight bytes hold "\xFF" and the terminator.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace z9sim
