// The compare dialog over two sets with known differences: rows, section names, colours,
// the summary message, the first difference in view, the "differences only" filter and copying.

#include "gui_test_support.h"
#include "views_test_support.h"

#include "model/par_compare.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/compare_dialog.h"
#include "views/compare_list.h"
#include "views/ctrl_id.h"
#include "views/qt_text.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace ViewsTest;

namespace {

// The section and caption columns alternate between the two greens by group parity. Red marks the
// value cells of an item that differs.
const QColor kLightGreen(100, 255, 150);
const QColor kDarkGreen(80, 235, 130);
const QColor kRed(255, 150, 150);

// Ids changed in the file-side set: the last items of the display group and one of channel 2,
// so that the first difference lies far below the top.
const int kChangedIds[] = {23004, 58};

// Two sets of the same device type. The file side differs at item 23004 (set to "30") and item 58
// (set to "5"), giving exactly two differences.
struct Sets {
    Sets() : device(NewSet(DEVICE_TYPE_V)), file(NewSet(DEVICE_TYPE_V))
    {
        file->SetValueText(23004, "30", true);
        file->SetValueText(58, "5", true);
    }
    std::unique_ptr<CParBase> device;
    std::unique_ptr<CParBase> file;
};

// Uncoloured cells have no brush and return an invalid QColor, so they compare equal to QColor().
QColor Background(const QTableWidget& list, int row, int column)
{
    const QBrush brush = list.item(row, column)->background();
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

// Scans every row and returns the first match on both section and caption, or -1.
int RowOfCaption(const QTableWidget& list, const std::string& section, const std::string& caption)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (CellText(list, row, 0) == ToQString(section) && CellText(list, row, 1) == ToQString(caption))
            return row;
    return -1;
}

// Every cell and header shows its whole text: no column is narrower than its longest text.
void CheckEveryTextFits(const CCompareList& list)
{
    // The comparison is strict, so a text exactly as wide as its column fails.
    const QFontMetrics metrics = list.fontMetrics();
    for (int column = 0; column < CCompareList::ColumnCount; ++column) {
        QVERIFY(list.columnWidth(column) > metrics.horizontalAdvance(list.horizontalHeaderItem(column)->text()));
        for (int row = 0; row < list.rowCount(); ++row)
            QVERIFY2(list.columnWidth(column) > metrics.horizontalAdvance(CellText(list, row, column)),
                     qPrintable(CellText(list, row, column)));
    }
}

}  // namespace

// Each test builds real parameter sets with NewSet and shows the dialog active before checking the
// list.
class CompareDialogTest : public QObject {
    Q_OBJECT

private slots:
    // One row per language; UseLanguageOfRow applies it.
    void showsEveryItemWithItsDifferences_data() { AddLanguageRows(); }
    void showsEveryItemWithItsDifferences();
    void identicalSetsShowNoDifference();
    void differencesOnlyHidesAgreeingRowsAndCopyTakesTheVisibleOnes();
    void longCaptionsShowWholeInAResizableDialog_data() { AddLanguageRows(); }
    void longCaptionsShowWholeInAResizableDialog();
};

// The list must follow CompareSets row for row in the same order. Column 2 shows the device value
// under IDS_LIST_COL4, and column 3 the file value under IDS_LIST_COL3.
void CompareDialogTest::showsEveryItemWithItsDifferences()
{
    UseLanguageOfRow();
    Sets sets;
    CCompareDialog dialog(*sets.device, *sets.file);
    QVERIFY(ShowActive(dialog));
    auto& list = *FindCtrl<CCompareList>(&dialog, CCompareDialog::ListId);
    const std::vector<CCompareRow> rows = CompareSets(*sets.device, *sets.file);
    QCOMPARE(list.rowCount(), static_cast<int>(rows.size()));
    QCOMPARE(list.horizontalHeaderItem(2)->text(), ToQString(g_pResourceDatabase->GetText("IDS_LIST_COL4")));
    QCOMPARE(list.horizontalHeaderItem(3)->text(), ToQString(g_pResourceDatabase->GetText("IDS_LIST_COL3")));
    QCOMPARE(dialog.windowTitle(), ToQString(g_pResourceDatabase->GetGuiText(CCompareDialog::DialogId, 0)));
    QCOMPARE(list.accessibleName(), dialog.windowTitle());
    QCOMPARE(FindCtrl<QCheckBox>(&dialog, CCompareDialog::DifferencesOnlyId)->text(),
             ToQString(g_pResourceDatabase->GetGuiText(CCompareDialog::DialogId, CCompareDialog::DifferencesOnlyId)));

    int differing = 0;
    for (int row = 0; row < list.rowCount(); ++row) {
        const CCompareRow& r = rows[static_cast<std::size_t>(row)];
        QCOMPARE(CellText(list, row, 0), ToQString(SectionName(r.nGroup)));
        QCOMPARE(CellText(list, row, 1), ToQString(sets.device->GetItemCaption(r.nId)));
        QCOMPARE(CellText(list, row, 2), ToQString(sets.device->FormatValue(r.nId, sets.device->GetValue(r.nId), true)));
        QCOMPARE(CellText(list, row, 3), ToQString(sets.file->FormatValue(r.nId, sets.file->GetValue(r.nId), true)));
        // Even groups show light then dark green across the first two columns; odd groups show the
        // reverse.
        const bool even = r.nGroup % 2 == 0;
        QCOMPARE(Background(list, row, 0), even ? kLightGreen : kDarkGreen);
        QCOMPARE(Background(list, row, 1), even ? kDarkGreen : kLightGreen);
        const bool changed = std::find(std::begin(kChangedIds), std::end(kChangedIds), r.nId) != std::end(kChangedIds);
        QCOMPARE(Background(list, row, 2), changed ? kRed : QColor());
        QCOMPARE(Background(list, row, 3), changed ? kRed : QColor());
        differing += changed ? 1 : 0;
    }
    // Only the two changed ids may differ.
    QCOMPARE(differing, 2);
    auto* message = FindCtrl<QLabel>(&dialog, CCompareDialog::MessageId);
    // The summary message is IDS_CMP_MSG02 with the count of differences, here 2.
    QCOMPARE(message->text(), ToQString(FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_CMP_MSG02"), 2)));

    // The first difference (channel 2's filter time) is in view although it lies below the first page.
    const int first = RowOfCaption(list, SectionName(PAR_GROUP_CHANNEL2), sets.device->GetItemCaption(58));
    // The first difference is item 58, found by its section and caption.
    QCOMPARE(dialog.FirstDifference(), first);
    const QRect firstRect = list.visualRect(list.model()->index(first, 1));
    QVERIFY(list.viewport()->rect().contains(firstRect));
    // Row 0 being out of view proves the list scrolled to the difference rather than starting at
    // the top.
    QVERIFY(!list.viewport()->rect().contains(list.visualRect(list.model()->index(0, 1))));

    CheckEveryTextFits(list);
    QVERIFY(!FindCtrl<QCheckBox>(&dialog, CCompareDialog::DifferencesOnlyId)->isChecked());
    GuiTest::SaveShot(&dialog, "compare");
}

void CompareDialogTest::identicalSetsShowNoDifference()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    const std::unique_ptr<CParBase> set = NewSet(DEVICE_TYPE_R);
    // A set against its own clone must give no differences at all.
    CCompareDialog dialog(*set, *set->Clone());
    QVERIFY(ShowActive(dialog));
    auto& list = *FindCtrl<CCompareList>(&dialog, CCompareDialog::ListId);
    QVERIFY(list.rowCount() > 0);
    for (int row = 0; row < list.rowCount(); ++row) {
        QVERIFY(!list.RowDiffers(row));
        QCOMPARE(Background(list, row, 2), QColor());
    }
    QCOMPARE(FindCtrl<QLabel>(&dialog, CCompareDialog::MessageId)->text(),
             ToQString(g_pResourceDatabase->GetMessageText("IDS_CMP_MSG01")));
    // With no difference, FirstDifference is -1 and the list stays at the top.
    QCOMPARE(dialog.FirstDifference(), -1);
    QCOMPARE(list.verticalScrollBar()->value(), 0);
}

void CompareDialogTest::differencesOnlyHidesAgreeingRowsAndCopyTakesTheVisibleOnes()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    Sets sets;
    CCompareDialog dialog(*sets.device, *sets.file);
    QVERIFY(ShowActive(dialog));
    auto& list = *FindCtrl<CCompareList>(&dialog, CCompareDialog::ListId);
    auto* only = FindCtrl<QCheckBox>(&dialog, CCompareDialog::DifferencesOnlyId);
    const int allRows = list.rowCount();
    QStringList expected;
    // The expected clipboard is taken before filtering: the four cells of each differing row
    // joined by tabs.
    for (int row = 0; row < allRows; ++row)
        if (list.RowDiffers(row))
            expected.append(QStringList{CellText(list, row, 0), CellText(list, row, 1), CellText(list, row, 2),
                                        CellText(list, row, 3)}
                                .join('\t'));
    QCOMPARE(expected.size(), 2);
    QTest::mouseClick(only, Qt::LeftButton);
    QVERIFY(only->isChecked());
    // The rows left out are gone from the list, for screen readers too.
    QCOMPARE(list.rowCount(), 2);
    // The accessible table must report the filtered row count as well.
    QCOMPARE(QAccessible::queryAccessibleInterface(&list)->tableInterface()->rowCount(), 2);
    // After filtering, the first differing row is the top row.
    QCOMPARE(list.FirstDifferingRow(), 0);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    // Copy takes the visible rows, one line each, each ending in a newline.
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.join('\n') + '\n');
    GuiTest::SaveShot(&dialog, "compare-differences");

    QTest::mouseClick(only, Qt::LeftButton);
    QCOMPARE(list.rowCount(), allRows);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    // With the filter off again, copy takes every row: one newline per row.
    QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), allRows);
}

// A thermocouple set has the longest captions ("Cold junction compensation"): the dialog opens
// wide enough for them, and a user can make it larger or smaller.
void CompareDialogTest::longCaptionsShowWholeInAResizableDialog()
{
    // A thermocouple set compared with its clone: no differences, just the longest captions.
    UseLanguageOfRow();
    const std::unique_ptr<CParBase> device = NewSet(DEVICE_TYPE_T);
    const std::unique_ptr<CParBase> file = device->Clone();
    CCompareDialog dialog(*device, *file);
    QVERIFY(ShowActive(dialog));
    auto& list = *FindCtrl<CCompareList>(&dialog, CCompareDialog::ListId);
    CheckEveryTextFits(list);
    QVERIFY(dialog.isSizeGripEnabled());
    // The dialog opens with room both to grow and to shrink.
    QVERIFY(dialog.maximumWidth() > dialog.width() && dialog.minimumWidth() < dialog.width());
    dialog.resize(dialog.size() + QSize(200, 0));
    // The resize only reaches the columns once events are processed, so the check must come after
    // this.
    QCoreApplication::processEvents();
    CheckEveryTextFits(list);
    GuiTest::SaveShot(&dialog, "compare-thermocouple");
}

QTEST_MAIN(CompareDialogTest)
#include "compare_dialog_test.moc"
