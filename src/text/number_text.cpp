/*
 * Converts between text and fixed-point integers with four decimals (value × 10000), and converts
 * temperatures in that form between Celsius, Fahrenheit and Kelvin. ParseFixed and ParseInteger
 * both end in ConvertLong, which clamps to the 32-bit range and reports overflow. FormatFixed and
 * FormatFixedExact write the values back. The parsers throw through ThrowMessage when check is
 * set; ParseReal also throws on any character other than digits, point and minus, whatever check
 * says.
 */
#include "text/number_text.h"

#include "text/private_exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int64_t kFixedOne = 10000;
constexpr std::int64_t kFahrenheitZero = 320000;  // 32 °F
constexpr std::int64_t kKelvinZero = 2731500;     // 273.15 K

// White space as the C library's isspace sees it in the "C" locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Conversion of a digit string as the C library does for a 32-bit long: an
// optional sign, then digits; no digits converts nothing and leaves the text over.
struct LongConversion {
    std::int64_t value = 0;
    std::size_t used = 0;
    bool overflow = false;
};

LongConversion ConvertLong(std::string_view text, bool skipBlanks)
{
    LongConversion result;
    std::size_t pos = 0;
    if (skipBlanks)
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    const std::size_t firstDigit = pos;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Once the magnitude passes INT32_MAX + 1, further digits are not added, so the int64
        // cannot overflow however long the digit run is; it only has to show that the limit is
        // exceeded.
        if (magnitude <= std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            magnitude = magnitude * 10 + (text[pos] - '0');
    }
    // With no digits, used stays 0 and value 0, even if blanks or a sign were read.
    if (pos == firstDigit)
        return result;
    result.used = pos;
    // A negative value may reach 2147483648, so INT32_MIN converts without overflow; "-2147483649"
    // clamps to -2147483648 and sets overflow.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    if (magnitude > limit) {
        result.overflow = true;
        magnitude = limit;
    }
    result.value = negative ? -magnitude : magnitude;
    return result;
}

int RoundHalfAway(double value)
{
    const double rounded = std::round(value);
    if (rounded >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (rounded <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int ClampToInt(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string FormatFixed(int value, int decimals)
{
    // Works on the magnitude and adds the sign last, so -5 (-0.0005) shows as "0.00", not "-0.00".
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
    const std::int64_t whole = magnitude / kFixedOne;
    std::int64_t fraction = magnitude % kFixedOne;
    std::string text = std::to_string(whole);
    // kDivisor[d] is 10 to the power 4 - d and keeps d of the four decimals by truncation; a
    // decimals value outside 1 to 4 prints the whole part alone.
    static constexpr std::int64_t kDivisor[] = {0, 1000, 100, 10, 1};
    if (decimals >= 1 && decimals <= 4) {
        fraction /= kDivisor[decimals];
        std::string digits = std::to_string(fraction);
        text += '.';
        // Pads leading zeros: 12050 at 2 decimals is whole 1 and fraction 20, giving "1.20"; 10005
        // at 4 decimals gives "1.0005".
        text.append(static_cast<std::size_t>(decimals) - digits.size(), '0');
        text += digits;
    }
    if (value < 0 && (whole != 0 || fraction != 0))
        text.insert(text.begin(), '-');
    return text;
}

std::string FormatFixedExact(int value, int decimals)
{
    std::int64_t fraction = std::llabs(static_cast<std::int64_t>(value)) % kFixedOne;
    // Strips the fraction's trailing zeros to find how many decimals it needs: 2500 needs 2 and
    // 2505 needs 4; the result is never fewer than decimals.
    int needed = fraction == 0 ? 0 : kLineDecimals;
    for (; needed > 0 && fraction % 10 == 0; --needed)
        fraction /= 10;
    return FormatFixed(value, std::max(decimals, needed));
}

// Only non-zero digits past decimals count, and only in the digit run right after the first point:
// at 2 decimals, "1.2300" gives false and "1.231" true.
bool HasDigitsBeyond(std::string_view text, int decimals)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return false;
    std::size_t pos = point + 1;
    for (int digit = 0; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digit)
        if (digit >= decimals && text[pos] != '0')
            return true;
    return false;
}

int ParseFixed(std::string_view text, bool check, int decimals, bool* ok)
{
    auto fail = [&]() {
        if (check)
            ThrowMessage("IDS_ERROR_INVALID_INPUT_VALUE");
        if (ok)
            *ok = false;
        return 0;
    };
    std::string digits;
    std::size_t pos = 0;
    // Only spaces are skipped, not tabs, and a plus sign is not taken.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && text[pos] == '-')
        digits += text[pos++];
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        digits += text[pos++];
    int fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // A point must be followed by a digit: "5." fails, while ".5" parses as 0.5.
        if (pos == text.size() || text[pos] < '0' || text[pos] > '9')
            return fail();
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            // Digits past decimals are read but dropped, so "1.23456" at 4 decimals gives 12345.
            if (fractionDigits < decimals) {
                digits += text[pos];
                ++fractionDigits;
            }
        }
    }
    // Pads the fraction, so the digit string is the value in units: "1.5" at 4 decimals becomes
    // "15000".
    for (; fractionDigits < decimals; ++fractionDigits)
        digits += '0';
    // Parsing stops at the first space after the number, and nothing beyond it is examined.
    if (pos < text.size() && text[pos] != ' ')
        return fail();
    const LongConversion converted = ConvertLong(digits, false);
    // Padding fills in zeros, so blank text parses as 0 with ok set; a value past the 32-bit range
    // fails, e.g. "300000" at 4 decimals, which is 3000000000 units.
    if (!digits.empty() && (converted.overflow || converted.used != digits.size()))
        return fail();
    if (ok)
        *ok = true;
    return static_cast<int>(converted.value);
}

int ParseInteger(std::string_view text, bool check)
{
    // Leading white space is skipped and a plus sign is taken; with check off, trailing text is
    // ignored and overflow clamps, so "99999999999" gives 2147483647.
    const LongConversion converted = ConvertLong(text, true);
    if (check && (text.empty() || converted.overflow || converted.used != text.size()))
        ThrowMessage("IDS_ERROR_INVALID_INPUT_INT_VALUE");
    return static_cast<int>(converted.value);
}

double ParseReal(std::string_view text, bool check)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Thrown even when check is false: after the blanks, only digits, points and minus may remain,
    // so exponents and plus signs are refused.
    if (text.find_first_not_of("0123456789.-") != std::string_view::npos)
        ThrowMessage("IDS_ERROR_INVALID_INPUT_VALUE");
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool converted = error == std::errc();
    // from_chars reads the longest number it can, so "1.2.3" is refused only under check;
    // unchecked, it gives 1.2.
    if (check && (text.empty() || !converted || end != text.data() + text.size() || !std::isfinite(value)))
        ThrowMessage("IDS_ERROR_INVALID_INPUT_VALUE");
    return converted ? value : 0.0;
}

std::optional<double> ReadLeadingReal(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    // from_chars takes a minus sign but not a plus sign.
    if (pos + 1 < text.size() && text[pos] == '+' && text[pos + 1] != '-')
        ++pos;
    double value = 0.0;
    // Text after the number is ignored: " 2.5 mm" gives 2.5, while "+-5" keeps its plus and fails.
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan"; they are refused here.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int ToCelsius(int value, int unit)
{
    switch (unit) {
    // Unit 1 uses the Fahrenheit offset, both sides in fixed units: 2120000 (212 °F) gives 1800000
    // / 1.8 = 1000000, i.e. 100 °C.
    case 1: return RoundHalfAway(static_cast<double>(value - kFahrenheitZero) / 1.8);
    // value - kKelvinZero is computed in 64 bits, so it cannot wrap before the clamp.
    case 2: return ClampToInt(value - kKelvinZero);
    // Any other unit leaves the value unchanged.
    default: return value;
    }
}

int FromCelsius(int value, int unit)
{
    switch (unit) {
    // RoundHalfAway saturates the product, and the 64-bit sum is clamped again.
    case 1: return ClampToInt(RoundHalfAway(value * 1.8) + kFahrenheitZero);
    case 2: return ClampToInt(value + kKelvinZero);
    default: return value;
    }
}
