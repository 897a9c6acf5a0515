#include "text/outside_text.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideTextTest, BytesThatAreNotUtf8ReadAsLatin1)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain 1.00", "plain 1.00"},
        {"\xB0" "C", "\xC2\xB0" "C"},                              // a lone Latin-1 byte
        {"\xC2\xB0" "C", "\xC2\xB0" "C"},                          // already UTF-8
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // Japanese stays
        {"\xE6\x97", "\xC3\xA6\xC2\x97"},                          // a cut sequence
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
        {"\xFF\xFE", "\xC3\xBF\xC3\xBE"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, utf8] : cases)
        EXPECT_EQ(Utf8FromBytes(bytes), utf8) << bytes;
}

TEST(OutsideTextTest, AStreamHoldsBackOnlyASequenceItsEndCutsShort)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"1.00 \xC2\xB0" "C", 8},                  // whole
        {"1.00 \xC2", 5},                          // "°" cut after its lead byte
        {"\xE5\x85\xA5\xE5\x8A", 3},               // "入" whole, "力" cut after two bytes
        {"\xE5", 0},
        {"\xF0\x9F\x98", 0},                       // four bytes cut after three
        {"\xF0\x9F\x98\x80", 4},
        {"a\x80\x80\x80", 4},                      // continuations without a lead byte
        {"a\xFF", 2},                              // never a lead byte
        {"a\xC2\xB0\xB0", 4},                      // one continuation too many
    };
    for (const auto& [text, whole] : cases)
        EXPECT_EQ(WholeUtf8Prefix(text), whole) << testing::PrintToString(text);
}

TEST(OutsideTextTest, ControlCharactersAreEscapedForTheTerminal)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Z9RXV 1.00", "Z9RXV 1.00"},
        {"\x1B[2J", "\\x1B[2J"},
        {"a\rb\nc\td", "a\\x0Db\\x0Ac\\x09d"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"del\x7F", "del\\x7F"},
        {"csi\xC2\x9B" "31m", "csi\\x9B31m"},  // U+009B, the one-character escape
        {"\xC2\xA0\xC2\xB0\xE6\x97\xA5", "\xC2\xA0\xC2\xB0\xE6\x97\xA5"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapeControls(text), shown) << text;
}

} // namespace
