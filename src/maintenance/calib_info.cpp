/*
 * Parses the device's two-number range replies into the calibration record. Input values are
 * converted from Celsius for thermocouple and RTD models. Like scanf, the first number is stored
 * even if the second cannot be read, and the result then reports failure.
 */
#include "maintenance/calib_info.h"

#include "text/number_text.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace {

constexpr int kThermocoupleType = 1;
constexpr int kRtdType = 2;

// One "%d" conversion: skips white space, takes an optional sign and digits.
std::optional<int> ScanInt(std::string_view& text)
{
    // Leading white space is skipped before the sign, as "%d" does.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    // std::from_chars rejects a leading '+', so it is removed here first; a '-' is left for
    // from_chars to read.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    // Consumes only the digits that were read, so the next ScanInt starts right after this number.
    text.remove_prefix(static_cast<std::size_t>(next - text.data()));
    return value;
}

// "%d %d" as the C library reads it: the second number is tried only after the first.
template <typename Convert>
bool StoreRange(std::string_view reply, int& zeroPercent, int& fullPercent, Convert convert)
{
    const std::optional<int> first = ScanInt(reply);
    if (!first)
        return false;
    // Stored before the second number is tried, so a reply like "12 x" updates zeroPercent and
    // still returns false.
    zeroPercent = convert(*first);
    const std::optional<int> second = ScanInt(reply);
    if (!second)
        return false;
    fullPercent = convert(*second);
    return true;
}

}  // namespace

bool CCalibInfo::StoreInputRange(int channel, std::string_view reply, int temperatureUnit)
{
    // Only thermocouple and RTD inputs report in Celsius; other models pass values through
    // unchanged.
    const bool inCelsius = m_nModelType == kThermocoupleType || m_nModelType == kRtdType;
    return StoreRange(reply, m_nInput0[channel], m_nInput100[channel],
                      [&](int value) { return inCelsius ? FromCelsius(value, temperatureUnit) : value; });
}

bool CCalibInfo::StoreOutputRange(int channel, std::string_view reply)
{
    return StoreRange(reply, m_nOutput0[channel], m_nOutput100[channel], [](int value) { return value; });
}
