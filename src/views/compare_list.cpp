#include "views/compare_list.h"

#include "model/par_compare.h"
#include "text/resource_database.h"
#include "views/qt_text.h"

namespace {

const QColor kLightGreen(100, 255, 150);
const QColor kDarkGreen(80, 235, 130);
const QColor kDiffering(255, 150, 150);

constexpr int kDiffersRole = Qt::UserRole;

struct ColumnSpec {
    const char* captionKey;
    int width;
};

constexpr ColumnSpec kColumns[] = {
    {"IDS_LIST_COL5", 80}, {"IDS_LIST_COL6", 100}, {"IDS_LIST_COL4", 150}, {"IDS_LIST_COL3", 150}};

}  // namespace

CCompareList::CCompareList(QWidget* parent) : CReportListCtrl(ColumnCount, parent)
{
    QStringList captions;
    for (int column = 0; column < ColumnCount; ++column) {
        captions.append(ToQString(g_pResourceDatabase->GetText(kColumns[column].captionKey)));
        setColumnWidth(column, kColumns[column].width);
    }
    setHorizontalHeaderLabels(captions);
}

void CCompareList::Fill(const std::vector<CCompareRow>& rows)
{
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const CCompareRow& r = rows[static_cast<std::size_t>(row)];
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

void CCompareList::ShowDifferencesOnly(bool only)
{
    for (int row = 0; row < rowCount(); ++row)
        setRowHidden(row, only && !RowDiffers(row));
}

bool CCompareList::RowDiffers(int row) const
{
    return item(row, SectionColumn)->data(kDiffersRole).toBool();
}

QString CCompareList::VisibleRowsText() const
{
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowHidden(row))
            continue;
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(item(row, column)->text());
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void CCompareList::FitColumns()
{
    const int width = viewport()->width();
    const int quarter = width / 4;
    setColumnWidth(SectionColumn, width - 3 * quarter);
    for (int column = CaptionColumn; column < ColumnCount; ++column)
        setColumnWidth(column, quarter);
}
