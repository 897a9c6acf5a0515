/*
 * Tests ParseLoopTestEntry, which reads a typed percentage into a kind and a value scaled by
 * 10000. It keeps two decimals and drops any further digits, so 7.456 becomes 74500 and 12.345
 * becomes 123400.
 */
#include "maintenance/loop_test_entry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

struct EntryCase {
    const char* text;
    LoopTestEntry::Kind kind;
    int value;
};

// 999999 × 10000 exceeds int and saturates to its maximum. -99999 gives -999990000, which fits.
// Empty text and a lone minus both read as 0.
const EntryCase kEntries[] = {
    {"50", LoopTestEntry::Value, 500000},
    {"12.345", LoopTestEntry::Value, 123400},
    {"7.456", LoopTestEntry::Value, 74500},
    {".5", LoopTestEntry::Value, 5000},
    {"-5", LoopTestEntry::Value, -50000},
    {"-0.01", LoopTestEntry::Value, -100},
    {"", LoopTestEntry::Value, 0},
    {"-", LoopTestEntry::Value, 0},
    {"105.01", LoopTestEntry::Value, 1050100},
    {"999999", LoopTestEntry::Value, std::numeric_limits<int>::max()},
    {"-99999", LoopTestEntry::Value, -999990000},
    {"1.2.3", LoopTestEntry::NoNumber, 0},
    {"5-", LoopTestEntry::NoNumber, 0},
    {"5.", LoopTestEntry::NoNumber, 0},
    {"--1", LoopTestEntry::NoNumber, 0},
    {"abc", LoopTestEntry::BadCharacter, 0},
    {"5,5", LoopTestEntry::BadCharacter, 0},
    {" 5", LoopTestEntry::BadCharacter, 0},
    {"+5", LoopTestEntry::BadCharacter, 0},
};

TEST(LoopTestEntryTest, ReadsPercentWithTwoDecimalsKept)
{
    for (const EntryCase& c : kEntries) {
        const LoopTestEntry entry = ParseLoopTestEntry(c.text);
        EXPECT_EQ(entry.kind, c.kind) << c.text;
        if (c.kind == LoopTestEntry::Value) {
            EXPECT_EQ(entry.value, c.value) << c.text;
        }
    }
}

TEST(LoopTestEntryTest, ADecimalCommaLocaleChangesNothing)
{
    // Where the machine lacks the locale, the C locale stays and the test still holds.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(ParseLoopTestEntry("12.5").value, 125000);
    EXPECT_EQ(ParseLoopTestEntry("12,5").kind, LoopTestEntry::BadCharacter);
    // Restores the C locale so later tests in the same process see the usual setting.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
