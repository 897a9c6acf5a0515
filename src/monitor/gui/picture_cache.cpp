/*
 * Keeps one off-screen pixmap per self-drawn widget and copies it to the widget on every paint,
 * redrawing it first only when the revision, device size or pixel ratio changed. MeasureWith and
 * DrawTextAt connect the core's layouts to Qt font metrics and text drawing.
 */
#include "monitor/gui/picture_cache.h"

#include "views/qt_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QSize DeviceSize(const QWidget& widget)
{
    // Size in device pixels, e.g. 100 by 50 at ratio 1.5 gives 150 by 75.
    return widget.size() * widget.devicePixelRatioF();
}

}  // namespace

bool CPictureCache::IsCurrent(const QWidget& widget, unsigned revision) const
{
    return m_bDrawn && m_nRevision == revision && m_picture.size() == DeviceSize(widget)
        && m_picture.devicePixelRatio() == widget.devicePixelRatioF();
}

void CPictureCache::Paint(QWidget& widget, unsigned revision, const Draw& draw)
{
    if (!IsCurrent(widget, revision)) {
        // A fresh, unfilled pixmap; the draw callback is expected to cover it.
        m_picture = QPixmap(DeviceSize(widget));
        m_picture.setDevicePixelRatio(widget.devicePixelRatioF());
        QPainter painter(&m_picture);
        // The painter's font decides the metrics the draw callback measures with, so it must match
        // the widget's.
        painter.setFont(widget.font());
        // The callback gets the logical size; the pixmap's ratio scales the drawing.
        draw(painter, widget.size());
        m_nRevision = revision;
        m_bDrawn = true;
    }
    QPainter(&widget).drawPixmap(0, 0, m_picture);
}

MeasureText MeasureWith(const QFontMetrics& metrics)
{
    return [metrics](const std::string& text) {
        // The height is the font's line height whatever the text, so every text of one font
        // measures equally tall.
        return TextExtent{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
    };
}

void DrawTextAt(QPainter& painter, int x, int y, const std::string& text)
{
    // drawText places the baseline at the point, so the ascent moves the text down to put its top
    // at y.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), ToQString(text));
}
