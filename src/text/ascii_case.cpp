/*
 * Letter case and blank trimming done by plain range tests instead of the C library, so the locale
 * never changes the result.
 */
#include "text/ascii_case.h"

#include <algorithm>

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::string_view TrimAsciiBlanks(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // first exists, so find_last_not_of finds a character and the length is at least 1; empty or
    // all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
