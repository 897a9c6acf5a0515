#pragma once

#include "monitor/gui/picture_cache.h"
#include "monitor/meter_model.h"

#include <QColor>
#include <QWidget>

// One self-drawn vertical bar meter. The host changes Model() and calls update(); the picture
// is redrawn only when the model or the size changed.
class CMeter : public QWidget {
    Q_OBJECT
public:
    explicit CMeter(QWidget* parent = nullptr);

    CMeterModel& Model() { return m_model; }
    const CMeterModel& Model() const { return m_model; }
    bool IsPictureCurrent() const;
    // The value lines as a screen reader says them ("12.34 mA, 52.1 %"), "—" without a value.
    QString ValueText() const;

    QColor m_backgroundColour;
    QColor m_textColour;
    QColor m_barColour{50, 220, 110};
    QColor m_barBackgroundColour{150, 150, 150};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter, const QSize& size) const;
    QColor FillColour(MeterFill fill) const;

    CMeterModel m_model;
    CPictureCache m_cache;
};
