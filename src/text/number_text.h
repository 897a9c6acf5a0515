#pragma once

#include <optional>
#include <string>
#include <string_view>

// Physical values are ints holding the number × 10000. Temperature units: 0 °C, 1 °F, 2 K.

// Text of a fixed-point value with 0…4 decimals; the fraction is truncated.
std::string FormatFixed(int value, int decimals);

// The line carries physical values with four decimals (× 10000).
inline constexpr int kLineDecimals = 4;

// FormatFixed with at least that many decimals, and more where the value holds more digits: the
// text keeps every digit the line carries, and a value without extra digits keeps its usual text.
std::string FormatFixedExact(int value, int decimals);

// Whether the number at the start of text has a non-zero digit after its first decimals decimals.
bool HasDigitsBeyond(std::string_view text, int decimals);

// Reads a number as an integer × 10^decimals. On a malformed text: with check throws
// "IDS_ERROR_INVALID_INPUT_VALUE", without check returns 0 and sets ok to false.
int ParseFixed(std::string_view text, bool check, int decimals, bool* ok = nullptr);

// Whole-number text; with check an empty text, overflow or trailing characters throw
// "IDS_ERROR_INVALID_INPUT_INT_VALUE".
int ParseInteger(std::string_view text, bool check);

// Decimal text of digits, "." and "-"; other characters always throw
// "IDS_ERROR_INVALID_INPUT_VALUE", and with check so do empty texts and leftovers.
double ParseReal(std::string_view text, bool check);

// The real number at the start of a text, as "%lf" reads it but independent of the locale:
// leading white space, an optional sign, then decimal digits with an optional point and
// exponent. Empty when the text does not begin with a finite number.
std::optional<double> ReadLeadingReal(std::string_view text);

int ToCelsius(int value, int unit);
int FromCelsius(int value, int unit);
