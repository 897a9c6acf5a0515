/*
 * Checks that a width or precision of 1000 or more inside a printf conversion marks the pattern as
 * oversized, and that FormatPrintf then returns the pattern as written. Digits outside a
 * conversion, including those after %%, never count.
 */
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(TextFormatTest, OversizedFieldsAreFoundInConversionsOnly)
{
    // 999 passes while 1000 is flagged. "%-0001d" is expected to be flagged too, so the check goes
    // by the digits written, not their value.
    const std::pair<const char*, bool> cases[] = {
        {"plain text 123456", false},      {"%d of %s", false},           {"%999d", false},
        {"%.999f", false},                 {"%1$s", false},               {"%%12345 %d", false},
        {"%1000d", true},                  {"%.1000s", true},             {"%-0001d", true},
        {"rt%666666666?66665", true},      {"%l5555d", true},             {"%", false},
    };
    for (const auto& [pattern, oversized] : cases)
        EXPECT_EQ(HasOversizedField(pattern), oversized) << pattern;
}

TEST(TextFormatTest, PrintfTextsWithOversizedFieldsStayAsWritten)
{
    EXPECT_EQ(FormatPrintf("Cannot open %666666666s.", std::string("COM1")), "Cannot open %666666666s.");
    EXPECT_EQ(FormatPrintf("%.1000000d settings differ", 3), "%.1000000d settings differ");
    // 999 is still allowed, so the number is padded to the full width.
    EXPECT_EQ(FormatPrintf("%999d", 3).size(), 999u);
    EXPECT_EQ(FormatPrintf("%05d|%-3s|%.2f", 42, std::string("ab"), 1.5), "00042|ab |1.50");
    EXPECT_EQ(FormatPrintf("%%12345 %d", 7), "%12345 7");
}

} // namespace
