#pragma once

#include <functional>
#include <string>
#include <vector>

// Pixel geometry shared by the self-drawn graph and meters. Rectangles exclude their right
// and bottom edges, as window client rectangles do.
struct GraphPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GraphPoint&) const = default;
};

struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const GraphRect&) const = default;
};

struct GraphLine {
    GraphPoint from;
    GraphPoint to;
};

// A text written with its top left corner at (x, y).
struct GraphText {
    int x = 0;
    int y = 0;
    std::string text;
};

struct TextExtent {
    int width = 0;
    int height = 0;
};

// Size of a text in the font the picture is drawn with; the widget answers from its font
// metrics, tests and benchmarks from a fixed cell.
using MeasureText = std::function<TextExtent(const std::string&)>;

// About a fifth of the span as 1, 2, 5 or 10 times a power of ten. digits becomes the number
// of integer digits of span / 5 for steps of at least 1, otherwise the decimals the step
// needs; a span of 0 (or one that is not a positive finite number) gives 0 and leaves it.
double NiceStep(double span, int& digits);

// The meter's tick step: a fifth of |span| on the same 1-2-5 ladder, at least 0.0001, with the
// sign of span; 0 for a span of 0.
double MeterStep(double span);

// Grid values of an axis: from min / step truncated to whole steps, up by step while not past
// max (with a tolerance of a hundred-thousandth step). No values for a step of 0.
std::vector<double> AxisValues(double min, double max, double step);

// A label that prints as minus zero ("-0", " -0.00") loses its minus sign.
std::string WithoutMinusZero(std::string text);

// Pixels of values on an axis running from low to high across lowPixel … highPixel, truncated
// and kept within ±30000 so that far-off values still give a drawable line. The scale is taken
// once, so mapping a long recording costs a multiplication per value.
class CPixelAxis {
public:
    CPixelAxis(double low, double high, int lowPixel, int highPixel);
    int operator()(double value) const;

private:
    double m_low;
    double m_scale;
    int m_nLowPixel;
};

int MapToPixel(double value, double low, double high, int lowPixel, int highPixel);
