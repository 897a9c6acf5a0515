#pragma once

#include "monitor/graph_scale.h"

#include <string>
#include <string_view>
#include <vector>

// Colours a meter picture uses, by role; the widget owns the actual colours.
enum class MeterFill { Background, Bar, BarBackground, White };
enum class MeterInk { Text, Value };

struct MeterFillRect {
    GraphRect rect;
    MeterFill fill = MeterFill::Background;
};

struct MeterText {
    GraphText text;
    MeterInk ink = MeterInk::Text;
};

struct MeterTick {
    double value = 0.0;
    std::string label;
};

// Everything one picture of a meter shows, in pixels of a client area at (0, 0), painted in
// order: fills, tick lines, texts.
struct MeterFrame {
    GraphRect bar;
    std::vector<MeterFillRect> fills;
    std::vector<GraphLine> ticks;
    std::vector<MeterText> texts;
};

// One vertical bar meter: scale, value, the two value lines and the title, and the layout of
// its picture.
class CMeterModel {
public:
    // The scale runs 5 % of the span beyond both ends, at least 0.0001 wide.
    void SetScaleNumbers(double low, double high);
    // Numbers at the start of the texts; a low text without one reads 0, a high one low + 100.
    void SetScaleTexts(std::string_view low, std::string_view high);
    // A live text "value unit, percent": the number at its start, split at the first comma
    // into the two lines under the bar. hasValue false shows only the grey bar and the title; a
    // text without a number shows its lines over an empty bar.
    void ShowValue(std::string_view text, bool hasValue);
    void SetDecimals(int decimals);
    void SetTitle(std::string title);

    double ScaleMin() const { return m_scaleMin; }
    double ScaleMax() const { return m_scaleMax; }
    double TickStep() const { return m_tickStep; }
    double Value() const { return m_value; }
    bool HasValue() const { return m_bHasValue; }
    bool HasNumber() const { return m_bHasNumber; }
    const std::string& FirstText() const { return m_strFirst; }
    const std::string& SecondText() const { return m_strSecond; }
    const std::string& Title() const { return m_strTitle; }
    unsigned Revision() const { return m_nRevision; }

    std::vector<MeterTick> Ticks() const;
    MeterFrame Layout(int width, int height, const MeasureText& measure) const;

private:
    void LayoutScale(MeterFrame& frame, int width, int h, const MeasureText& measure) const;
    void AddCentred(MeterFrame& frame, int width, int y, const std::string& text, const MeasureText& measure) const;

    double m_scaleMin = 0.0;
    double m_scaleMax = 0.0;
    double m_tickStep = 0.0;
    double m_value = 0.0;
    bool m_bHasValue = false;
    bool m_bHasNumber = false;
    int m_nDecimals = 0;
    std::string m_strFirst;
    std::string m_strSecond;
    std::string m_strTitle;
    unsigned m_nRevision = 0;
};

// The two lines of a live text: split at the first comma when it is not the first character,
// both trimmed; otherwise a blank first line and the whole text.
std::pair<std::string, std::string> SplitValueText(std::string_view text);
