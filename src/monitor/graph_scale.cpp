/*
 * Turns spans into grid and tick steps on a 1-2-5 ladder, lists an axis's grid values, drops the
 * minus of minus-zero labels and maps values to clamped pixels. NiceStep and MeterStep share
 * OnLadder, and AxisValues walks the step they give.
 */
#include "monitor/graph_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Indexed by the leading digit 1 … 9 that OnLadder leaves in q; index 0 is not reached for a
// positive finite q.
constexpr std::array<double, 10> kLadder = {1, 1, 2, 5, 5, 5, 10, 10, 10, 10};
constexpr double kPixelLimit = 30000.0;
// Far more than any axis shows; only a range at the edge of double precision gets near it.
constexpr std::size_t kMaxAxisValues = 10000;

struct LadderStep {
    double step = 0.0;
    int digits = 0;
};

// q on the ladder: scaled into 1 … 9.99 by powers of ten, digits counting the scalings.
LadderStep OnLadder(double q)
{
    LadderStep result;
    double m = 1.0;
    if (q >= 1.0) {
        result.digits = 1;
        while (std::trunc(q) >= 10.0) {
            ++result.digits;
            q /= 10.0;
            m *= 10.0;
        }
    } else {
        while (std::trunc(q) <= 0.0) {
            ++result.digits;
            q *= 10.0;
            m /= 10.0;
        }
    }
    // Example: span 0.17 gives q 0.034, two scalings to 3.4 with m 0.01, then kLadder[3] = 5, a
    // step of 0.05 with 2 digits.
    result.step = kLadder[static_cast<std::size_t>(std::trunc(q))] * m;
    return result;
}

bool IsPositiveFinite(double span) { return std::isfinite(span) && span > 0.0; }

}  // namespace

double NiceStep(double span, int& digits)
{
    if (!IsPositiveFinite(span))
        return 0.0;
    const LadderStep ladder = OnLadder(span / 5.0);
    digits = ladder.digits;
    return ladder.step;
}

double MeterStep(double span)
{
    const double magnitude = std::fabs(span);
    if (!IsPositiveFinite(magnitude))
        return 0.0;
    // The floor matters for tiny spans: 0.00002 gives a ladder step of 0.000005, raised to 0.0001.
    const double step = std::max(OnLadder(magnitude / 5.0).step, 0.0001);
    return span < 0 ? -step : step;
}

std::vector<double> AxisValues(double min, double max, double step)
{
    std::vector<double> values;
    if (!(step > 0.0) || !std::isfinite(min) || !std::isfinite(max))
        return values;
    // Truncation goes toward zero, so for min -0.11 and step 0.05 the start is -0.1, inside the
    // range; for a positive min it is at or below min.
    const double start = std::trunc(min / step) * step;
    const double end = max + step * 0.00001;
    // Multiples of the step rather than a running sum: no drift across the axis.
    for (std::size_t k = 0; k < kMaxAxisValues; ++k) {
        const double value = start + static_cast<double>(k) * step;
        if (value > end)
            break;
        values.push_back(value);
    }
    return values;
}

std::string WithoutMinusZero(std::string text)
{
    const std::size_t sign = text.find_first_not_of(' ');
    if (sign == std::string::npos || text[sign] != '-' || sign + 1 == text.size())
        return text;
    // Only zeros and points may follow the minus: " -0.00" becomes " 0.00", while "-0.01" keeps
    // its sign.
    if (text.find_first_not_of("0.", sign + 1) == std::string::npos)
        text.erase(sign, 1);
    return text;
}

CPixelAxis::CPixelAxis(double low, double high, int lowPixel, int highPixel)
    : m_low(low), m_scale(static_cast<double>(highPixel - lowPixel) / (high - low)), m_nLowPixel(lowPixel)
{
}

int CPixelAxis::operator()(double value) const
{
    const double pixel = m_nLowPixel + (value - m_low) * m_scale;
    // A NaN value, or a value equal to low when high equals low (zero times an infinite scale),
    // lands on lowPixel.
    if (std::isnan(pixel))
        return m_nLowPixel;
    // The conversion truncates; the limits keep it defined.
    return static_cast<int>(std::clamp(pixel, -kPixelLimit, kPixelLimit));
}

int MapToPixel(double value, double low, double high, int lowPixel, int highPixel)
{
    return CPixelAxis(low, high, lowPixel, highPixel)(value);
}
