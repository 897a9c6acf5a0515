/*
 * Keeps the compared rows in m_rows and rebuilds the table cells from them with ShowRows, either
 * all rows or only the differing ones, so the filter can switch back and forth without losing
 * rows. Each listed row's section cell carries a differs flag under a user role, which RowDiffers
 * and FirstDifferingRow read back. Fill measures column widths once, over all rows. FullWidth and
 * FitColumns use those widths, which stay zero until Fill has run.
 */
#include "views/compare_list.h"

#include "model/par_compare.h"
#include "text/resource_database.h"
#include "views/qt_text.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

namespace {

const QColor kLightGreen(100, 255, 150);
// Group parity decides which green goes to the section column and which to the item column.
const QColor kDarkGreen(80, 235, 130);
const QColor kDiffering(255, 150, 150);

// Kept on the cell's item, so the flag belongs to the listed row rather than to an index into
// m_rows.
constexpr int kDiffersRole = Qt::UserRole;

// The order of the keys follows the column enum: section, item, first value, second value.
constexpr const char* kColumnKeys[] = {"IDS_LIST_COL5", "IDS_LIST_COL6", "IDS_LIST_COL4", "IDS_LIST_COL3"};

}  // namespace

CCompareList::CCompareList(QWidget* parent) : CReportListCtrl(ColumnCount, parent)
{
    QStringList captions;
    for (const char* key : kColumnKeys)
        captions.append(ToQString(g_pResourceDatabase->GetText(key)));
    setHorizontalHeaderLabels(captions);
    // Narrowed below its texts, the list scrolls rather than cutting them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CCompareList::Fill(std::vector<CCompareRow> rows)
{
    // m_rows owns the rows; ShowRows keeps pointers into it, which stay valid only while m_rows is
    // unchanged.
    m_rows = std::move(rows);
    ShowRows(false);
    // Measured over every row, so that the columns keep their widths when rows are left out.
    for (int column = 0; column < ColumnCount; ++column)
        m_contentWidths[static_cast<std::size_t>(column)] =
            std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
    FitColumns();
}

void CCompareList::ShowDifferencesOnly(bool only)
{
    ShowRows(only);
}

void CCompareList::ShowRows(bool differencesOnly)
{
    std::vector<const CCompareRow*> shown;
    for (const CCompareRow& r : m_rows)
        if (!differencesOnly || r.bDiffers)
            shown.push_back(&r);
    // Every listed cell is written again, so rows kept from the previous count show the new
    // content.
    setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const CCompareRow& r = *shown[static_cast<std::size_t>(row)];
        // Example: group 3 is odd, giving a dark section beside a light item; group 4 reverses the
        // two shades.
        const bool even = r.nGroup % 2 == 0;
        SetCellText(row, SectionColumn, ToQString(r.strSection));
        SetCellText(row, CaptionColumn, ToQString(r.strCaption));
        SetCellText(row, FirstColumn, ToQString(r.strFirst));
        SetCellText(row, SecondColumn, ToQString(r.strSecond));
        SetCellBackground(row, SectionColumn, even ? kLightGreen : kDarkGreen);
        SetCellBackground(row, CaptionColumn, even ? kDarkGreen : kLightGreen);
        SetCellBackground(row, FirstColumn, r.bDiffers ? kDiffering : QColor());
        SetCellBackground(row, SecondColumn, r.bDiffers ? kDiffering : QColor());
        item(row, SectionColumn)->setData(kDiffersRole, r.bDiffers);
    }
}

bool CCompareList::RowDiffers(int row) const
{
    // The row must be in range: item returns nullptr outside the table.
    return item(row, SectionColumn)->data(kDiffersRole).toBool();
}

int CCompareList::FirstDifferingRow() const
{
    for (int row = 0; row < rowCount(); ++row)
        if (RowDiffers(row))
            return row;
    // The result is -1 both for an empty list and for a list with no differing row.
    return -1;
}

QString CCompareList::VisibleRowsText() const
{
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(item(row, column)->text());
        // Every line ends in '\n', the last one too, so an empty list gives an empty string.
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

int CCompareList::FullWidth() const
{
    // The vertical scroll bar's width is reserved even while it is hidden, so this width never
    // falls short.
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // Example: a frame of 2×1+17 = 19 plus widths 80, 120, 60 and 60 gives 339.
    return std::accumulate(m_contentWidths.begin(), m_contentWidths.end(), frame);
}

void CCompareList::FitColumns()
{
    // Section and item take their longest texts; the values share the rest, never less than theirs.
    int rest = viewport()->width();
    for (int column : {SectionColumn, CaptionColumn}) {
        setColumnWidth(column, m_contentWidths[static_cast<std::size_t>(column)]);
        rest -= columnWidth(column);
    }
    for (int column : {FirstColumn, SecondColumn})
        setColumnWidth(column, std::max(m_contentWidths[static_cast<std::size_t>(column)], rest / 2));
}
