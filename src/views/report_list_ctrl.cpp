/*
 * Configures a QTableWidget as a read-only report grid and adds the cell helpers and tooltip
 * handling that the list views build on. The constructor fixes row height, column resizing,
 * selection and scrolling once. Subclasses then fill cells through SetCellText and
 * SetCellBackground, which change an item only when its value differs, so a refresh that writes
 * the same texts again leaves the items untouched. viewportEvent handles two viewport events: each
 * resize asks the subclass to refit its columns, and each tooltip request shows the hovered cell's
 * text as cut by ToolTipText.
 */
#include "views/report_list_ctrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// Rows are selected whole, so no cell gets a focus frame of its own.
class CRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing the focus flag after the base class fills the option keeps the current cell
        // from drawing its own focus rectangle inside the selected row.
        option->state &= ~QStyle::State_HasFocus;
    }
};

}  // namespace

CReportListCtrl::CReportListCtrl(int columns, QWidget* parent) : QTableWidget(0, columns, parent)
{
    setItemDelegate(new CRowDelegate(this));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Each row is one line of text plus 6 pixels. Fixed mode keeps every row at this height, and
    // RowHeight returns it, so callers can size the view in whole rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString CReportListCtrl::ToolTipText(const QString& cellText)
{
    // Counting UCS-4 code points keeps a surrogate pair together. For example, 80 characters
    // outside the BMP are 160 UTF-16 units but 80 entries here, and the text is cut after the 79th
    // whole character.
    const QList<uint> chars = cellText.toUcs4();
    if (chars.size() <= MaxToolTipChars)
        return cellText;
    // QList<uint> holds each code point as a 32-bit value, so its data can be read as char32_t for
    // fromUcs4.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), MaxToolTipChars);
}

void CReportListCtrl::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr)
        setItem(row, column, new QTableWidgetItem(text));
    else if (cell->text() != text)
        cell->setText(text);
}

void CReportListCtrl::SetCellBackground(int row, int column, const QColor& colour)
{
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    // An invalid colour becomes the default brush, so the view paints its normal background. The
    // comparison below avoids an item change when the brush is already the same.
    const QBrush brush = colour.isValid() ? QBrush(colour) : QBrush();
    if (cell->background() != brush)
        cell->setBackground(brush);
}

int CReportListCtrl::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

bool CReportListCtrl::viewportEvent(QEvent* event)
{
    // After the columns are refitted, a resize still falls through to the base class, because it
    // is not a tooltip event.
    if (event->type() == QEvent::Resize)
        FitColumns();
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? ToolTipText(index.data(Qt::DisplayRole).toString()) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    // Returning true marks the tooltip as handled, so the base class shows none of its own. A
    // position outside any cell, or an empty cell, hides a tooltip that is still showing.
    return true;
}
