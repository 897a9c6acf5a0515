/*
 * Paints the graph model's frame: the model lays out grid, labels and curve for the widget size,
 * and the picture cache uses the model's revision to decide whether DrawPicture runs or a kept
 * picture is copied.
 */
#include "monitor/gui/graph.h"

#include "monitor/gui/chart_accessible.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/qt_text.h"

#include <QPainter>
#include <QLine>

#include <vector>

CGraph::CGraph(QWidget* parent)
    : QWidget(parent),
      m_backgroundColour(palette().color(QPalette::Base)),
      m_textColour(palette().color(QPalette::Text)),
      m_gridColour(palette().color(QPalette::Text))
{
    // The picture fills every pixel of the widget, so Qt need not clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallChartAccessibility();
}

bool CGraph::IsPictureCurrent() const { return m_cache.IsCurrent(*this, m_model.Revision()); }

QString CGraph::ValueText() const
{
    const std::vector<GraphSample>& samples = m_model.Samples();
    if (samples.empty())
        return ToQString(g_pResourceDatabase->GetText("IDS_A11Y_GRAPH_EMPTY"));
    // With samples, the text inserts the sample count and the last y as the axis would label it,
    // followed by the unit when one is set.
    std::string last = m_model.YLabel(samples.back().y);
    if (!m_model.UnitText().empty())
        last += ' ' + m_model.UnitText();
    return ToQString(FormatInserts(g_pResourceDatabase->GetText("IDS_A11Y_GRAPH_VALUE"),
                                   {std::to_string(samples.size()), last}));
}

void CGraph::paintEvent(QPaintEvent*)
{
    m_cache.Paint(*this, m_model.Revision(), [this](QPainter& painter, const QSize& size) { DrawPicture(painter, size); });
}

void CGraph::DrawPicture(QPainter& painter, const QSize& size) const
{
    // Layout measures labels with this painter's font, so the frame fits the text drawn below.
    const GraphFrame frame = m_model.Layout(size.width(), size.height(), MeasureWith(painter.fontMetrics()));
    // Drawn as background, grid, labels, curve, so the curve lies on top of everything else.
    painter.fillRect(QRect(QPoint(0, 0), size), m_backgroundColour);
    painter.setPen(QPen(m_gridColour, frame.gridPenWidth, Qt::SolidLine, Qt::FlatCap));
    for (const GraphLine& line : frame.grid)
        painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
    painter.setPen(m_textColour);
    for (const GraphText& label : frame.labels)
        DrawTextAt(painter, label.x, label.y, label.text);
    // Segment by segment with square caps: one wide polyline that doubles back in every pixel
    // column makes the rasteriser's outline fill take hundreds of milliseconds, and round caps
    // cost a curve per segment; square caps still close the corners.
    std::vector<QLine> curve;
    curve.reserve(frame.curve.size());
    // Starting at 1 pairs each point with its predecessor; a curve of fewer than two points draws
    // no line.
    for (std::size_t i = 1; i < frame.curve.size(); ++i)
        curve.emplace_back(frame.curve[i - 1].x, frame.curve[i - 1].y, frame.curve[i].x, frame.curve[i].y);
    painter.setPen(QPen(m_curveColour, frame.curvePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawLines(curve.data(), static_cast<int>(curve.size()));
}
