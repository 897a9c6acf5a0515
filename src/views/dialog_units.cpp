/*
 * Converts dialog units to pixels from the widget's current font metrics, rounding to the nearest
 * pixel.
 */
#include "views/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

#include <cmath>

namespace {
// The average width of the Latin letters, as the platform's dialog units measure it.
double AverageCharWidth(const QFontMetrics& metrics)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Example: 52 letters taking 364 px give 7 px, so 390 units become lround(390×7/4) = 683.
    return metrics.horizontalAdvance(letters) / 52.0;
}
}  // namespace

int DialogUnitsX(const QWidget* widget, int units)
{
    return static_cast<int>(std::lround(units * AverageCharWidth(widget->fontMetrics()) / 4.0));
}

int DialogUnitsY(const QWidget* widget, int units)
{
    // Example: a line height of 16 px turns 294 units into 294×16/8 = 588 px.
    return static_cast<int>(std::lround(units * widget->fontMetrics().height() / 8.0));
}

QSize DialogUnits(const QWidget* widget, int width, int height)
{
    return {DialogUnitsX(widget, width), DialogUnitsY(widget, height)};
}
