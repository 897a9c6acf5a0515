/*
 * Turns bytes from outside the program into UTF-8 that can be shown. Utf8FromBytes walks the input
 * with SequenceLength, copies each well-formed sequence as it is and re-encodes every other single
 * byte as a two-byte Latin-1 character, so its output is always valid UTF-8. WholeUtf8Prefix lets
 * a streaming caller hold back a sequence cut short at the end of a chunk. EscapeControls turns C0
 * and C1 control characters into "\xNN" text. No function keeps state between calls.
 */
#include "text/outside_text.h"

#include <fmt/format.h>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[pos]; 0 when there is none (overlong
// forms, surrogates and code points past U+10FFFF are not well formed).
std::size_t SequenceLength(std::string_view text, std::size_t pos)
{
    // Bytes are read as unsigned so the range comparisons below hold whatever the signedness of
    // char; byte(1) is read only after the size check on the same condition.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // low and high narrow the second byte: after 0xE0 it must be at least 0xA0, which rejects
        // overlong forms, and after 0xED at most 0x9F, which rejects surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 the second byte must be at least 0x90, which rejects overlong forms, and
        // after 0xF4 at most 0x8F, which keeps the code point at or below U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence that runs past the end of the text counts as not well formed, so its bytes are
    // converted one by one as Latin-1.
    if (pos + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!IsContinuation(byte(k)))
            return 0;
    return length;
}

} // namespace

std::string Utf8FromBytes(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = SequenceLength(bytes, pos);
        if (length > 0) {
            text.append(bytes.substr(pos, length));
            pos += length;
            continue;
        }
        // Example: 0xB0 gives 0xC0|2 = 0xC2 and 0x80|0x30 = 0xB0, the UTF-8 for "°"; any byte from
        // 0x80 to 0xFF gets lead byte 0xC2 or 0xC3.
        const auto latin1 = static_cast<unsigned char>(bytes[pos++]);
        text += static_cast<char>(0xC0 | (latin1 >> 6));
        text += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
    return text;
}

std::size_t WholeUtf8Prefix(std::string_view utf8)
{
    // At most three bytes back, since a four-byte sequence can lack at most three; continuation
    // bytes are stepped over until a lead byte is found.
    for (std::size_t back = 1; back <= 3 && back <= utf8.size(); ++back) {
        const auto byte = static_cast<unsigned char>(utf8[utf8.size() - back]);
        if (IsContinuation(byte))
            continue;
        const std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xF0 && byte <= 0xF4 ? 4 : 1;
        // Example: a text ending in E2 82 finds E2 at back 2, which needs 3 bytes, so size-2 is
        // returned and both bytes wait. A run of three continuation bytes with no lead returns the
        // whole size.
        return length > back ? utf8.size() - back : utf8.size();
    }
    return utf8.size();
}

std::string EscapeControls(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        const bool c1 = byte == 0xC2 && pos + 1 < utf8.size()
            && static_cast<unsigned char>(utf8[pos + 1]) >= 0x80 && static_cast<unsigned char>(utf8[pos + 1]) <= 0x9F;
        // C0 controls and DEL are single bytes; C1 controls are encoded as C2 80 to C2 9F, so for
        // them the second byte is printed and skipped by ++pos. Example: C2 9B becomes "\x9B".
        if (byte < 0x20 || byte == 0x7F)
            text += fmt::format("\\x{:02X}", byte);
        else if (c1)
            text += fmt::format("\\x{:02X}", static_cast<unsigned char>(utf8[++pos]));
        else
            text += utf8[pos];
    }
    return text;
}
