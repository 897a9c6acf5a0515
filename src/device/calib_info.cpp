/*
 * Fills a CCalibInfo's 0 % and 100 % range values from a device's two-number reply, converting
 * thermocouple and RTD inputs from °C into the chosen temperature unit first.
 */
#include "device/calib_info.h"

#include "device/reply_text.h"
#include "text/number_text.h"

#include <vector>

namespace {

constexpr int kThermocoupleType = 1;
constexpr int kRtdType = 2;

// A number missing from the reply leaves its value as it was.
template <typename Convert>
bool StoreRange(std::string_view reply, int& zeroPercent, int& fullPercent, Convert convert)
{
    // With a reply that gives only one number, only zeroPercent changes and the result is false;
    // with none, both stay as they were.
    const std::vector<int> numbers = ScanNumbers(reply, 2);
    if (numbers.size() > 0)
        zeroPercent = convert(numbers[0]);
    if (numbers.size() > 1)
        fullPercent = convert(numbers[1]);
    return numbers.size() == 2;
}

}  // namespace

bool CCalibInfo::StoreInputRange(int channel, std::string_view reply, int temperatureUnit)
{
    // channel must be 0 or 1, the size of the arrays. Models other than the two temperature types
    // pass their values through unchanged.
    const bool inCelsius = m_nModelType == kThermocoupleType || m_nModelType == kRtdType;
    return StoreRange(reply, m_nInput0[channel], m_nInput100[channel],
                      [&](int value) { return inCelsius ? FromCelsius(value, temperatureUnit) : value; });
}

bool CCalibInfo::StoreOutputRange(int channel, std::string_view reply)
{
    return StoreRange(reply, m_nOutput0[channel], m_nOutput100[channel], [](int value) { return value; });
}
