#pragma once

#include "monitor/graph_scale.h"

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>

class QFontMetrics;
class QPainter;

// The off-screen picture of a self-drawn control: redrawn only when the model's revision or
// the widget's size (or screen scale) changed since the last drawing, otherwise copied as is.
class CPictureCache {
public:
    using Draw = std::function<void(QPainter&, const QSize&)>;

    // Paints the widget from the picture, first redrawing the picture when it is stale.
    void Paint(QWidget& widget, unsigned revision, const Draw& draw);
    // True when the last painted picture still shows this revision at the widget's size.
    bool IsCurrent(const QWidget& widget, unsigned revision) const;

private:
    QPixmap m_picture;
    unsigned m_nRevision = 0;
    bool m_bDrawn = false;
};

// The text measure of the core's layouts, answered by a font's metrics.
MeasureText MeasureWith(const QFontMetrics& metrics);
// Writes a text with its top left corner at (x, y), as the layouts place them.
void DrawTextAt(QPainter& painter, int x, int y, const std::string& text);
