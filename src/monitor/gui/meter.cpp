/*
 * Draws one bar meter from its CMeterModel through a CPictureCache keyed by the model's revision,
 * so a paint redraws the picture only after a model setter or a size change. DrawPicture asks the
 * model for a MeterFrame measured with the painter's font metrics, then paints its fills, tick
 * lines and texts in that order. ValueText reads the same model for screen readers.
 */
#include "monitor/gui/meter.h"

#include "monitor/gui/chart_accessible.h"
#include "views/qt_text.h"

#include <QPainter>
#include <QStringList>

namespace {

// Pen for every text the model marks MeterInk::Value, which AddCentred uses for the title and both
// value lines; tick labels use m_textColour.
const QColor kValueInk(50, 50, 255);

}  // namespace

CMeter::CMeter(QWidget* parent)
    : QWidget(parent),
      m_backgroundColour(palette().color(QPalette::Button)),
      m_textColour(palette().color(QPalette::ButtonText))
{
    // Qt skips erasing the background because the cached pixmap is drawn over the whole widget on
    // every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallChartAccessibility();
}

bool CMeter::IsPictureCurrent() const { return m_cache.IsCurrent(*this, m_model.Revision()); }

QString CMeter::ValueText() const
{
    QStringList lines;
    // Without a value no line is added, so the result is "—"; a blank first line (" " from
    // SplitValueText) trims to empty and is dropped, e.g. "12.34 mA" and "52.1 %" give "12.34 mA,
    // 52.1 %".
    if (m_model.HasValue())
        for (const std::string& line : {m_model.FirstText(), m_model.SecondText()})
            if (const QString text = ToQString(line).trimmed(); !text.isEmpty())
                lines.append(text);
    return lines.isEmpty() ? QStringLiteral("\u2014") : lines.join(QStringLiteral(", "));
}

void CMeter::paintEvent(QPaintEvent*)
{
    m_cache.Paint(*this, m_model.Revision(), [this](QPainter& painter, const QSize& size) { DrawPicture(painter, size); });
}

QColor CMeter::FillColour(MeterFill fill) const
{
    switch (fill) {
    case MeterFill::Bar: return m_barColour;
    case MeterFill::BarBackground: return m_barBackgroundColour;
    case MeterFill::White: return Qt::white;
    // Background, and any value outside the enum, falls through to the background colour after the
    // switch.
    case MeterFill::Background: break;
    }
    return m_backgroundColour;
}

void CMeter::DrawPicture(QPainter& painter, const QSize& size) const
{
    // The layout is in logical pixels; the cache's pixmap carries the device pixel ratio.
    const MeterFrame frame = m_model.Layout(size.width(), size.height(), MeasureWith(painter.fontMetrics()));
    for (const MeterFillRect& fill : frame.fills) {
        const GraphRect& r = fill.rect;
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), FillColour(fill.fill));
    }
    painter.setPen(m_textColour);
    for (const GraphLine& tick : frame.ticks)
        painter.drawLine(tick.from.x, tick.from.y, tick.to.x, tick.to.y);
    for (const MeterText& text : frame.texts) {
        painter.setPen(text.ink == MeterInk::Value ? kValueInk : m_textColour);
        DrawTextAt(painter, text.text.x, text.text.y, text.text.text);
    }
}
