#pragma once

#include <QTableWidget>

class QColor;

// A grid in report style as the parameter and compare lists show it: grid lines, whole-row
// selection of one row, no in-place editing by the view itself, compact rows, and a tooltip on
// every cell with its full text cut to MaxToolTipChars characters.
class CReportListCtrl : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int MaxToolTipChars = 79;

    CReportListCtrl(int columns, QWidget* parent);

    // The first MaxToolTipChars characters (code points, never half a surrogate pair).
    static QString ToolTipText(const QString& cellText);

    // Sets the cell's text only when it differs; creates the cell when missing.
    void SetCellText(int row, int column, const QString& text);
    // Sets the cell's background only when it differs (an invalid colour is the window colour).
    void SetCellBackground(int row, int column, const QColor& colour);
    // Height of one row in pixels.
    int RowHeight() const;

protected:
    // Sets the column widths from the client (viewport) width; called whenever it changes.
    virtual void FitColumns() = 0;
    bool viewportEvent(QEvent* event) override;
};
