#include "monitor/gui/graph.h"

#include <QPainter>
#include <QPolygon>

#include <vector>

CGraph::CGraph(QWidget* parent)
    : QWidget(parent),
      m_backgroundColour(palette().color(QPalette::Window)),
      m_textColour(palette().color(QPalette::WindowText)),
      m_gridColour(palette().color(QPalette::WindowText))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CGraph::IsPictureCurrent() const { return m_cache.IsCurrent(*this, m_model.Revision()); }

void CGraph::paintEvent(QPaintEvent*)
{
    m_cache.Paint(*this, m_model.Revision(), [this](QPainter& painter, const QSize& size) { DrawPicture(painter, size); });
}

void CGraph::DrawPicture(QPainter& painter, const QSize& size) const
{
    const GraphFrame frame = m_model.Layout(size.width(), size.height(), MeasureWith(painter.fontMetrics()));
    painter.fillRect(QRect(QPoint(0, 0), size), m_backgroundColour);
    painter.setPen(QPen(m_gridColour, frame.gridPenWidth, Qt::SolidLine, Qt::FlatCap));
    for (const GraphLine& line : frame.grid)
        painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    painter.setPen(m_textColour);
    for (const GraphText& label : frame.labels)
        DrawTextAt(painter, label.x, label.y, label.text);
    QPolygon curve;
    curve.reserve(static_cast<qsizetype>(frame.curve.size()));
    for (const GraphPoint& point : frame.curve)
        curve.append(QPoint(point.x, point.y));
    painter.setPen(QPen(m_curveColour, frame.curvePenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(curve);
}
