/*
 * Fills message patterns from language files without trusting them. FormatInserts replaces %1…%9
 * with string arguments and copies every other sequence literally. HasOversizedField scans a
 * printf pattern so FormatPrintf can refuse one that asks for a huge width or precision. Both walk
 * the pattern once, character by character.
 */
#include "text/text_format.h"

#include <vector>

namespace {

constexpr std::size_t kMaxFieldDigits = 3;
// What may stand between a "%" and its conversion letter.
constexpr std::string_view kSpecCharacters = "0123456789-+ #.*$hlLjzt";

// "%1!s!" carries a type note after the insert number; the note never changes
// how a text insert is written, so it is skipped.
std::size_t SkipTypeNote(std::string_view pattern, std::size_t pos)
{
    // An unclosed "!" is not skipped: pos comes back unchanged and the note is copied as text.
    if (pos < pattern.size() && pattern[pos] == '!') {
        const std::size_t close = pattern.find('!', pos + 1);
        if (close != std::string_view::npos)
            return close + 1;
    }
    return pos;
}

} // namespace

std::string FormatInserts(std::string_view pattern, std::initializer_list<std::string_view> inserts)
{
    const std::vector<std::string_view> args(inserts);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A "%" as the last character is copied as it is.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next == 'n') {
            out += '\n';
            ++i;
        } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += args[static_cast<std::size_t>(next - '1')];
            // Minus one because the loop's ++i steps onto the character after the note: in
            // "%1!s!x" the scan goes on at "x".
            i = SkipTypeNote(pattern, i + 2) - 1;
        } else {
            out += c;
        }
    }
    return out;
}

bool HasOversizedField(std::string_view pattern)
{
    bool inSpec = false;
    std::size_t digits = 0;
    for (const char c : pattern) {
        if (!inSpec) {
            // Every "%" opens a specification; "%%" closes it again at once because "%" is not
            // among the spec characters.
            inSpec = c == '%';
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > kMaxFieldDigits)
                return true;
        } else {
            digits = 0;
            // A spec character keeps the specification open and restarts the count, so "%999.999d"
            // passes while "%1000d" is caught; the conversion letter ends it.
            inSpec = kSpecCharacters.find(c) != std::string_view::npos;
        }
    }
    return false;
}
