/*
 * Holds one meter's scale, value, value lines and title, and turns them into a MeterFrame with no
 * GUI dependency: text sizes come through the MeasureText callback. Every setter raises
 * m_nRevision, which the widget's picture cache compares to decide on a redraw. Layout builds
 * fills first (whole background, then bands and bar parts painted over it), then tick lines and
 * labels through LayoutScale and Ticks, then the centred value lines and title.
 */
#include "monitor/meter_model.h"

#include "text/ascii_case.h"
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kMinScaleSpan = 0.0001;
constexpr double kTickTolerance = 0.00001;
// A scale shows some ten ticks; this only ends a walk whose step vanishes against its values.
constexpr int kMaxTicks = 1000;

// Ten-thousandths of the value, rounded, e.g. 2.5 gives 25000; clamped to the int range first
// because converting an out-of-range double to int is undefined.
int FixedUnits(double value)
{
    const double units = std::round(value * 10000.0);
    return static_cast<int>(std::clamp(units, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

std::pair<std::string, std::string> SplitValueText(std::string_view text)
{
    const std::size_t comma = text.find(',');
    // E.g. "12.34 mA, 52.1 %" gives "12.34 mA" and "52.1 %"; "—" or ", x" gives " " and the whole
    // text.
    if (comma == std::string_view::npos || comma == 0)
        return {" ", std::string(text)};
    return {std::string(TrimAsciiBlanks(text.substr(0, comma))), std::string(TrimAsciiBlanks(text.substr(comma + 1)))};
}

void CMeterModel::SetScaleNumbers(double low, double high)
{
    // E.g. low 0, high 100: margin 5, scale -5 to 105; min and max keep the order right when high
    // is below low.
    const double margin = (high - low) * 0.05;
    const double a = low - margin;
    const double b = high + margin;
    m_scaleMin = std::min(a, b);
    m_scaleMax = std::max(a, b);
    if (m_scaleMax - m_scaleMin < kMinScaleSpan)
        m_scaleMax = m_scaleMin + kMinScaleSpan;
    m_tickStep = MeterStep(m_scaleMax - m_scaleMin);
    ++m_nRevision;
}

void CMeterModel::SetScaleTexts(std::string_view low, std::string_view high)
{
    const double lowValue = ReadLeadingReal(low).value_or(0.0);
    // The high default uses the parsed low, e.g. "20 V" and "n/a" give 20 to 120 before the
    // margin.
    SetScaleNumbers(lowValue, ReadLeadingReal(high).value_or(lowValue + 100.0));
}

void CMeterModel::ShowValue(std::string_view text, bool hasValue)
{
    const std::optional<double> number = ReadLeadingReal(text);
    // Without a number the value reads 0 but HasNumber is false, which Layout uses to draw no bar.
    m_value = number.value_or(0.0);
    m_bHasNumber = number.has_value();
    std::tie(m_strFirst, m_strSecond) = SplitValueText(text);
    m_bHasValue = hasValue;
    ++m_nRevision;
}

void CMeterModel::SetDecimals(int decimals)
{
    // At most four decimals, matching the ten-thousandths that FixedUnits produces.
    m_nDecimals = std::clamp(decimals, 0, 4);
    ++m_nRevision;
}

void CMeterModel::SetTitle(std::string title)
{
    m_strTitle = std::move(title);
    ++m_nRevision;
}

std::vector<MeterTick> CMeterModel::Ticks() const
{
    std::vector<MeterTick> ticks;
    // A zero, negative or NaN step or an infinite bound would make the loop useless, so no ticks
    // then.
    if (!(m_tickStep > 0.0) || !std::isfinite(m_scaleMin) || !std::isfinite(m_scaleMax))
        return ticks;
    // The first tick is the step multiple nearest the minimum and can lie below it, e.g. min -12,
    // step 20 gives -20; LayoutScale drops ticks below the bar.
    const double start = std::round(m_scaleMin / m_tickStep) * m_tickStep;
    for (int k = 0; k < kMaxTicks; ++k) {
        const double t = start + k * m_tickStep;
        // The tolerance keeps a last tick that equals the maximum but lands a rounding error above
        // it.
        if (t > m_scaleMax + kTickTolerance)
            break;
        ticks.push_back({t, FormatFixed(FixedUnits(t), m_nDecimals)});
    }
    return ticks;
}

MeterFrame CMeterModel::Layout(int width, int height, const MeasureText& measure) const
{
    MeterFrame frame;
    if (width <= 0 || height <= 0)
        return frame;
    // Two text lines are left above the bar and below it; the bar takes the left half, rounded up,
    // e.g. width 87 gives 44.
    const int h = measure("0").height;
    frame.bar = {0, 2 * h + 2, width - width / 2, height - 2 * h - 1};
    const GraphRect& bar = frame.bar;
    const GraphRect below{0, bar.bottom + 1, width, height};
    // Painted first so every later fill covers it.
    frame.fills.push_back({{0, 0, width, height}, MeterFill::Background});
    const auto titleBand = [&](int textHeight) {
        frame.fills.push_back({{0, 0, width, bar.top - textHeight}, MeterFill::White});
        AddCentred(frame, width, 1, m_strTitle, measure);
    };
    // Without a value only the grey bar, the white band below and the title are drawn: no scale
    // and no value lines.
    if (!m_bHasValue) {
        frame.fills.push_back({bar, MeterFill::BarBackground});
        frame.fills.push_back({below, MeterFill::White});
        titleBand(measure(m_strTitle).height);
        return frame;
    }
    frame.fills.push_back({below, MeterFill::White});
    // Both ends start at 0 and SetScaleNumbers keeps them at least 0.0001 apart, so this stops the
    // layout until a scale is set.
    if (m_scaleMin == m_scaleMax)
        return frame;
    // An unreadable value ("—") gets no bar: a bar at zero would pass for a measurement.
    const int level = m_bHasNumber ? std::max(0, MapToPixel(m_value, m_scaleMin, m_scaleMax, bar.bottom, bar.top))
                                   : bar.bottom + 1;
    // A level of bar.bottom + 1 adds no bar part; a level above the bar is clamped to its top.
    if (level <= bar.bottom)
        frame.fills.push_back({{bar.left, std::max(bar.top, level), bar.right, bar.bottom}, MeterFill::Bar});
    // The grey rest runs from the bar's top down to the level, clamped to the bottom.
    if (level > bar.top)
        frame.fills.push_back({{bar.left, bar.top, bar.right, std::min(bar.bottom, level)}, MeterFill::BarBackground});
    LayoutScale(frame, width, h, measure);
    // The second line sits one of its heights below the first, both starting just under the bar.
    const int secondHeight = measure(m_strSecond).height;
    AddCentred(frame, width, bar.bottom + 1, m_strFirst, measure);
    AddCentred(frame, width, bar.bottom + secondHeight + 1, m_strSecond, measure);
    // The title band is white from the top down to one second-line height above the bar.
    titleBand(secondHeight);
    return frame;
}

void CMeterModel::LayoutScale(MeterFrame& frame, int width, int h, const MeasureText& measure) const
{
    for (const MeterTick& tick : Ticks()) {
        const int y = MapToPixel(tick.value, m_scaleMin, m_scaleMax, frame.bar.bottom, frame.bar.top);
        // Skips ticks mapped below the bar, such as a first tick rounded below the minimum.
        if (y > frame.bar.bottom)
            continue;
        // Labels are right-aligned with one pixel to spare and raised one text height, so they sit
        // on their line.
        const int x = width - measure(tick.label).width - 1;
        frame.texts.push_back({{x, y - h, tick.label}, MeterInk::Text});
        frame.ticks.push_back({{0, y}, {width, y}});
    }
}

void CMeterModel::AddCentred(MeterFrame& frame, int width, int y, const std::string& text,
                             const MeasureText& measure) const
{
    // Integer centring; a text wider than the meter gets a negative x.
    frame.texts.push_back({{(width - measure(text).width) / 2, y, text}, MeterInk::Value});
}
