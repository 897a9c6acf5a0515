#pragma once

#include "model/par_compare.h"
#include "views/report_list_ctrl.h"

#include <array>
#include <vector>

// The compare dialog's list (control 1004): section, item, device value and file value per row.
// The two left columns alternate two shades of green from group to group; differing values
// show on light red. Rows can be limited to the differing ones. Every column is at least as wide
// as its longest text; the values share what room is left.
class CCompareList : public CReportListCtrl {
    Q_OBJECT
public:
    enum { SectionColumn, CaptionColumn, FirstColumn, SecondColumn, ColumnCount };

    explicit CCompareList(QWidget* parent);

    void Fill(std::vector<CCompareRow> rows);
    // Lists only the rows whose values differ, or every row again. Rows left out are not in
    // the list at all, so assistive tools do not report them either.
    void ShowDifferencesOnly(bool only);
    bool RowDiffers(int row) const;
    // The first listed row that differs, -1 when none does.
    int FirstDifferingRow() const;
    // The listed rows, one line each, cells separated by tabs.
    QString VisibleRowsText() const;
    // The width that shows every column whole, frame and scroll bar included.
    int FullWidth() const;

protected:
    void FitColumns() override;

private:
    void ShowRows(bool differencesOnly);

    std::vector<CCompareRow> m_rows;
    std::array<int, ColumnCount> m_contentWidths{};
};
