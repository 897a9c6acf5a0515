#pragma once

#include <fmt/printf.h>

#include <initializer_list>
#include <string>
#include <string_view>

// Texts from the language files are outside input: a hostile or mistyped
// pattern must never reach an unchecked formatter.

// Fills the numbered inserts %1 … %9 of a message text. "%%" gives "%", "%n" a
// line break; an insert with no argument, and any other "%" sequence, stays as written.
std::string FormatInserts(std::string_view pattern, std::initializer_list<std::string_view> inserts);

// True when a printf conversion of the pattern asks for a width or precision of more than
// three digits: no message needs one, and a hostile language file could ask for gigabytes.
bool HasOversizedField(std::string_view pattern);

// printf-style formatting of a looked-up text, type-checked at run time.
// A malformed pattern, one that does not fit the arguments, or one with an oversized
// field yields the raw pattern.
template <typename... Args>
std::string FormatPrintf(std::string_view pattern, const Args&... args)
{
    if (HasOversizedField(pattern))
        return std::string(pattern);
    try {
        return fmt::sprintf(fmt::basic_string_view<char>(pattern.data(), pattern.size()), args...);
    } catch (const std::exception&) {
        return std::string(pattern);
    }
}
