/*
 * Tests conversion between integers and decimal text, with values held as fixed point with four
 * implied decimals. FormatFixed truncates to a given number of decimals, while FormatFixedExact
 * keeps any further nonzero digits. ParseFixed, ParseInteger and ParseReal accept text in an
 * unchecked mode that returns a best value, or a checked mode that throws CPrivateException. The
 * file also covers temperature unit conversion and ReadLeadingReal, which reads the number at the
 * start of a text.
 */
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct FormatCase { int value; int decimals; const char* text; };

// Truncation, not rounding: 19999 is 1.9999 and gives 1.99, and -12345 gives -1.234. INT_MIN
// formats without overflowing.
TEST(FormatFixed, TruncatesAndSigns)
{
    const FormatCase cases[] = {
        {19999, 2, "1.99"},        {-1, 2, "0.00"},          {-5000, 0, "-0"},
        {-10000000, 1, "-1000.0"}, {1050000, 3, "105.000"},  {40000, 4, "4.0000"},
        {-12345, 3, "-1.234"},     {5, 4, "0.0005"},         {0, 0, "0"},
        {123456, 5, "12"},         {INT_MIN, 2, "-214748.36"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

struct ParseCase { const char* text; int decimals; bool ok; int value; };

// The result is scaled by ten to the power of decimals, and extra digits are cut: 12.345 with 2
// gives 1234. Empty text gives 0 with ok set. 99999999 with 2 would need 9999999900, which
// overflows an int, so it fails, while INT_MAX and INT_MIN still parse.
TEST(ParseFixed, ReadsDigitsAndFractions)
{
    const ParseCase cases[] = {
        {"4.5", 2, true, 450},     {"-0.125", 2, true, -12},  {"", 2, true, 0},
        {".5", 2, true, 50},       {"12.345", 2, true, 1234}, {"- 5", 2, true, 0},
        {"  7", 1, true, 70},      {"3 ", 0, true, 3},        {"5.", 2, false, 0},
        {".", 2, false, 0},        {"1a", 2, false, 0},       {"-", 0, false, 0},
        {"99999999", 2, false, 0}, {"2147483647", 0, true, INT_MAX},
        {"-2147483648", 0, true, INT_MIN}, {"1.2.3", 1, false, 0},
    };
    for (const auto& c : cases) {
        // ok starts at the opposite of the expected value, so the check proves ParseFixed wrote
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(ParseFixed(c.text, false, c.decimals, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_THROW(ParseFixed(c.text, true, c.decimals), CPrivateException) << c.text;
        }
    }
}

TEST(ParseFixed, CheckedFailureCarriesLookedUpMessage)
{
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    g_pResourceDatabase->Load("English.lng");
    try {
        ParseFixed("x", true, 2);
        FAIL() << "no exception";
    } catch (const CPrivateException& e) {
        EXPECT_EQ(e.m_strMessage, g_pResourceDatabase->GetMessageText("IDS_ERROR_INVALID_INPUT_VALUE"));
        EXPECT_FALSE(e.m_strMessage.empty());
    }
}

// Unchecked parsing keeps the digits before the first unusable character. Checked parsing refuses
// trailing text, empty text, a fraction, and a value too large for an int.
TEST(ParseInteger, StopsAtFirstUnusableCharacter)
{
    EXPECT_EQ(ParseInteger("42abc", false), 42);
    EXPECT_EQ(ParseInteger(" -17", true), -17);
    EXPECT_EQ(ParseInteger("", false), 0);
    for (const char* bad : {"", "42abc", "99999999999", "1.5", "x"})
        EXPECT_THROW(ParseInteger(bad, true), CPrivateException) << bad;
}

TEST(ParseReal, AllowsOnlyNumberCharacters)
{
    EXPECT_DOUBLE_EQ(ParseReal(" 1.25 ", true), 1.25);
    EXPECT_DOUBLE_EQ(ParseReal("-.5", true), -0.5);
    EXPECT_DOUBLE_EQ(ParseReal("1-2", false), 1.0);
    EXPECT_DOUBLE_EQ(ParseReal("", false), 0.0);
    EXPECT_THROW(ParseReal("1e5", false), CPrivateException);  // never allowed, even unchecked
    for (const char* bad : {"", "1-2", "1..2", "-", "."})
        EXPECT_THROW(ParseReal(bad, true), CPrivateException) << bad;
}

// At least the requested decimals are shown, plus any nonzero digits the four stored decimals
// hold: 40004 with 2 gives 4.0004, while 999870 with 3 stops at 99.987.
TEST(FormatFixedExact, KeepsEveryDigitTheValueHolds)
{
    struct Case {
        int value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {40000, 2, "4.00"},      {40004, 2, "4.0004"},   {-1234, 3, "-0.1234"}, {999876, 3, "99.9876"},
        {999870, 3, "99.987"},   {-1230, 3, "-0.123"},   {12345, 0, "1.2345"},  {10000, 0, "1"},
        {1050000, 2, "105.00"},  {-50010, 2, "-5.001"},  {5, 3, "0.0005"},      {0, 3, "0.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixedExact(c.value, c.decimals), c.text) << c.value;
}

// Trailing zeros and any text after the number do not count as further digits.
TEST(HasDigitsBeyond, SeesOnlyNonZeroDigits)
{
    EXPECT_FALSE(HasDigitsBeyond("4.0004", 4));
    EXPECT_FALSE(HasDigitsBeyond("4.000400", 4));
    EXPECT_FALSE(HasDigitsBeyond("4", 4));
    EXPECT_FALSE(HasDigitsBeyond("-0.1234 (%)", 4));
    EXPECT_TRUE(HasDigitsBeyond("4.00041", 4));
    EXPECT_TRUE(HasDigitsBeyond("-0.123405", 4));
    EXPECT_TRUE(HasDigitsBeyond("4.001", 2));
}

// Unit 1 maps 320000 to 0 and 1000000 to 2120000, the Fahrenheit relation at four decimals; unit 2
// offsets by 2731500, as Kelvin does; unit 0 leaves the value unchanged.
TEST(Temperature, ConvertsBetweenUnits)
{
    EXPECT_EQ(ToCelsius(320000, 1), 0);
    EXPECT_EQ(FromCelsius(1000000, 1), 2120000);
    EXPECT_EQ(ToCelsius(2731500, 2), 0);
    EXPECT_EQ(FromCelsius(0, 2), 2731500);
    EXPECT_EQ(ToCelsius(123, 0), 123);
    EXPECT_EQ(ToCelsius(320009, 1), 5);   // 5.0 → halves away from zero
    EXPECT_EQ(ToCelsius(319991, 1), -5);
    EXPECT_EQ(FromCelsius(-400000, 1), -400000);
}

} // namespace

namespace {

struct LeadingRealCase { const char* text; bool found; double value; };

// Leading whitespace, a sign, an exponent and a trailing point are accepted, and reading stops at
// the first character that cannot continue the number, such as a comma. Text starting with a
// letter, a doubled sign, inf, nan, or a value too large for a double gives no value.
TEST(ReadLeadingReal, ReadsTheNumberAtTheStartOfALiveText)
{
    const LeadingRealCase cases[] = {
        {"12.345mA, 50.00%", true, 12.345}, {"  -0.5 V", true, -0.5},  {"+7", true, 7.0},
        {"\t3e2K", true, 300.0},            {".25%", true, 0.25},      {"5.", true, 5.0},
        {"", false, 0.0},                   {"mA 4", false, 0.0},      {"+-3", false, 0.0},
        {"-", false, 0.0},                  {"inf", false, 0.0},       {"nan", false, 0.0},
        {"1e999", false, 0.0},              {"1,5", true, 1.0},        {"-0", true, 0.0},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = ReadLeadingReal(c.text);
        EXPECT_EQ(value.has_value(), c.found) << c.text;
        // The value is dereferenced only when it exists, so an unexpected empty result fails only
        // the has_value check.
        if (value && c.found) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

}  // namespace
