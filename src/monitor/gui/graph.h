#pragma once

#include "monitor/graph_model.h"
#include "monitor/gui/picture_cache.h"

#include <QColor>
#include <QWidget>

// The self-drawn x/y chart on the base colour of lists. The host works on Model() (range,
// points, switches) and calls update(); the picture is redrawn only when the model or the size
// changed.
class CGraph : public QWidget {
    Q_OBJECT
public:
    explicit CGraph(QWidget* parent = nullptr);

    CGraphModel& Model() { return m_model; }
    const CGraphModel& Model() const { return m_model; }
    // True when a repaint would copy the picture without redrawing it.
    bool IsPictureCurrent() const;
    // What a screen reader says of the curve: how many points and the last one's value.
    QString ValueText() const;

    QColor m_backgroundColour;
    QColor m_textColour;
    QColor m_gridColour;
    QColor m_curveColour{255, 50, 50};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter, const QSize& size) const;

    CGraphModel m_model;
    CPictureCache m_cache;
};
