#pragma once

#include "views/report_list_ctrl.h"

#include <vector>

struct CCompareRow;

// The compare dialog's list (control 1004): section, item, device value and file value per row.
// The two left columns alternate two shades of green from group to group; differing values
// show on light red. Rows can be limited to the differing ones.
class CCompareList : public CReportListCtrl {
    Q_OBJECT
public:
    enum { SectionColumn, CaptionColumn, FirstColumn, SecondColumn, ColumnCount };

    explicit CCompareList(QWidget* parent);

    void Fill(const std::vector<CCompareRow>& rows);
    // Hides the rows whose values agree, or shows every row again.
    void ShowDifferencesOnly(bool only);
    bool RowDiffers(int row) const;
    // The rows not hidden, one line each, cells separated by tabs.
    QString VisibleRowsText() const;
protected:
    // The column widths follow the client width: a quarter each for item and values.
    void FitColumns() override;
};
