// The parameter list and its in-place editors, driven as a user would: clicks, typing, Enter,
// Up, Down and Escape on real widgets, found by their control ids.

#include "views_test_support.h"

#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/device_summary_page.h"
#include "views/input_setting_page.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <future>
#include <thread>

using namespace ViewsTest;

namespace {

// Drives the parameter list control of the file-side and device-side pages through clicks, keys
// and scrolling, then checks the cell texts, painted colours, open editors, values stored in the
// parameter set and commands sent to the simulated device. The helpers in the anonymous namespace
// build the expectations: Expected and CheckColours sample painted pixels against a colour rule,
// Stored and Entered format values through the model, and Messages captures message box texts for
// as long as it lives. Each slot builds its own FileSide or DeviceSide and requires ShowActive to
// succeed before it sends input. Device-side slots clear the device log first, so Commands then
// lists only the writes of the edit under test.
const QColor kGreen(100, 255, 150);
const QColor kYellow(255, 255, 180);
constexpr int kFilterTime = 8;  // a text item of channel 1, 0 or 1 … 30

// Collects the texts of the message boxes that would have been shown.
struct Messages {
    // Installs a hook that records each message text and answers Ok, so a test can compare the
    // texts afterwards.
    Messages()
    {
        SetMessageBoxHook([this](const std::string& text, MessageIcon) {
            texts.push_back(text);
            return int(QMessageBox::Ok);
        });
    }
    // Clears the hook, because the installed lambda captures this and must not be called once the
    // object is gone.
    ~Messages() { SetMessageBoxHook(nullptr); }

    std::vector<std::string> texts;
};

// Types text into the device-side filter time with an empty exchange log.
void StartEntry(DeviceSide& side, const char* text)
{
    // Clearing first means the device's Commands afterwards hold only what this entry and its
    // commit write.
    side.device.ClearLog();
    SelectRow(*side.list, RowOfItem(*side.list, kFilterTime));
    Type(*side.list, text);
}

// Counts the notifications of the list after applied edits.
struct Counter : CObserver {
    // Called once per notification; the Enter test expects exactly one notification for one
    // committed edit.
    void Update(CObservable*) override { ++count; }
    int count = 0;
};

// Colour rule: the caption column and every heading row (id at or above PAR_FIRST_HEADING_ID) are
// green. Value cells of a locked list or of a read-only item keep the window colour, and every
// other value cell is yellow. For example, an editable item's row in a locked list gives the
// window colour in column 2 but still green in column 1.
QColor Expected(const CParameterListCtrl& list, int row, int column, const QColor& window)
{
    const int id = list.ItemIdOfRow(row);
    if (column == 1 || id >= PAR_FIRST_HEADING_ID)
        return kGreen;
    if (list.IsLocked() || list.ParameterSet()->GetEditKind(id) == PAR_KIND_READ_ONLY)
        return window;
    return kYellow;
}

// Every visible row's caption and value cell, as painted, against the colour rules.
void CheckColours(CParameterListCtrl& list)
{
    // Unselects first so that no selection highlight is painted over the colours being sampled.
    Unselect(list);
    const QColor window = list.palette().color(QPalette::Base);
    const QImage image = list.viewport()->grab().toImage();
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column : {1, 2}) {
            const QRect cell = list.visualRect(list.model()->index(row, column));
            // Skips cells not wholly inside the viewport, since the grabbed image covers only the
            // visible area.
            if (!list.viewport()->rect().contains(cell))
                continue;
            // Samples 3 logical pixels inside the cell's right edge at its vertical centre, scaled
            // by devicePixelRatio because the grabbed image is in device pixels: at ratio 2 the
            // logical point (100, 20) is read at (200, 40).
            const QColor painted = image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * image.devicePixelRatio());
            QVERIFY2(painted == Expected(list, row, column, window),
                     qPrintable(QStringLiteral("group %1 row %2 column %3 painted %4")
                                    .arg(list.Group()).arg(row).arg(column).arg(painted.name())));
        }
    }
}

std::string Stored(const CParBase& set, int id)
{
    // Formats the current value with the flag set to true, the same form the list shows in column
    // 2.
    return set.FormatValue(id, set.GetValue(id), true);
}

// What a fresh set of the model shows for text entered into an item.
std::string Entered(const CParBase& like, int id, const std::string& text)
{
    // Works on a clone so the set under test is not changed; the result is what the model itself
    // would store and show for the text, independent of the list.
    std::unique_ptr<CParBase> reference = like.Clone();
    reference->SetValueText(id, text, true);
    return Stored(*reference, id);
}

}  // namespace

class ParameterListTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot, so each test starts in English whatever a previous slot chose.
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }

    void showsEveryGroupOfEveryModel_data();
    void showsEveryGroupOfEveryModel();
    void refreshWritesOnlyChangedTexts();
    void typedTextCommitsWithEnter();
    void downCommitsAndEditsTheNextRow();
    void downOnTheLastRowStaysThere();
    void upCommitsAndEditsThePreviousRow();
    void rejectedValueShowsTheMessageAndTheStoredValue();
    void clickingElsewhereDiscardsTheEntry();
    void dropDownChoiceCommits();
    void dropDownClosedWithoutChoiceCancels();
    void typingOnADropDownRowOpensItWithoutTheCharacter();
    void scrollingClosesTheEditor();
    void onlyEditableValueCellsOpen();
    void lockingClosesTheEditorWithoutResult();
    void toolTipsAreCutAt79Characters();
    void deviceSideCommitWritesTheItemAtOnce();
    void deviceSideRejectionWritesNothing();
    void aDeviceSideEditorWaitsForTheWorkerRatherThanBlocking();
    void emptyingADeviceListClosesItsEditor();
};

// One data row per model id, named after the model, so the next slot runs once for every model.
void ParameterListTest::showsEveryGroupOfEveryModel_data()
{
    QTest::addColumn<int>("model");
    for (int model : ModelIds())
        QTest::newRow(CDeviceType::ModelNameForId(model).c_str()) << model;
}

void ParameterListTest::showsEveryGroupOfEveryModel()
{
    QFETCH(int, model);
    FileSide side(model);
    QVERIFY(ShowActive(side.page));
    // For each of these groups, checks the row count, item ids, empty first column, caption and
    // value texts, then the colours both unlocked and locked; unlocking again leaves the next
    // group starting unlocked.
    for (int group : {0, 1, 2, 3, 4, 10}) {
        side.page.ShowGroup(side.set.get(), group);
        CParameterListCtrl& list = *side.list;
        QCOMPARE(list.rowCount(), side.set->GetItemCount(group));
        for (int row = 0; row < list.rowCount(); ++row) {
            const int id = side.set->GetItemId(group, row);
            QCOMPARE(list.ItemIdOfRow(row), id);
            QCOMPARE(CellText(list, row, 0), QString());
            QCOMPARE(CellText(list, row, 1), ToQString(side.set->GetItemCaption(id)));
            QCOMPARE(CellText(list, row, 2), ToQString(Stored(*side.set, id)));
        }
        CheckColours(list);
        list.SetLocked(true);
        CheckColours(list);
        list.SetLocked(false);
    }
}

void ParameterListTest::refreshWritesOnlyChangedTexts()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    // The spies are attached before the first Refresh, so they also prove that a Refresh with
    // nothing changed emits no dataChanged.
    QSignalSpy changed(side.list->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(side.list->model(), &QAbstractItemModel::rowsInserted);
    side.list->Refresh();
    QCOMPARE(changed.count(), 0);

    const int row = RowOfItem(*side.list, kFilterTime);
    const QString shown = CellText(*side.list, row, 2);
    side.set->SetValueText(kFilterTime, "12", true);
    QCOMPARE(CellText(*side.list, row, 2), shown);  // the list shows its own copy until refreshed
    side.list->Refresh();
    // One changed value gives exactly one dataChanged, pointing at that row's value column, and no
    // inserted rows, so Refresh updates cells in place rather than rebuilding the list.
    QCOMPARE(changed.count(), 1);
    const QModelIndex cell = changed.first().first().value<QModelIndex>();
    QCOMPARE(cell.row(), row);
    QCOMPARE(cell.column(), 2);
    QCOMPARE(inserted.count(), 0);
}

void ParameterListTest::typedTextCommitsWithEnter()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = RowOfItem(list, kFilterTime);
    SelectRow(list, row);
    // Attached before typing and detached before the count is read, so only the notification of
    // this commit is counted.
    Counter applied;
    list.Attach(&applied);
    Type(list, "1");
    CEditText& editor = TextEditor(list);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.text(), QStringLiteral("1"));  // the typed character replaced the whole text
    QCOMPARE(editor.geometry(), EditorCell(list, editor, row));
    QCOMPARE(editor.accessibleName(), CellText(list, row, 1));  // named after the item for screen readers
    QCOMPARE(list.accessibleName(), ToQString(g_pResourceDatabase->GetText("IDS_SEC1")));
    // The second key goes to the open editor, so the text committed by Enter is "12".
    QTest::keyClicks(&editor, "2");
    QTest::keyClick(&editor, Qt::Key_Return);
    // After Enter the editor is hidden and the focus is back on the list.
    QVERIFY(!editor.isVisible());
    QVERIFY(list.hasFocus());
    list.Detach(&applied);
    QCOMPARE(applied.count, 1);
    // The expected text comes from a fresh set of the same model, so formatting is checked against
    // the model rather than against the list itself.
    QCOMPARE(CellText(list, row, 2), ToQString(Entered(*NewSet(DEVICE_TYPE_V), kFilterTime, "12")));
    QCOMPARE(Stored(*side.set, kFilterTime), Entered(*NewSet(DEVICE_TYPE_V), kFilterTime, "12"));
}

void ParameterListTest::downCommitsAndEditsTheNextRow()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = RowOfItem(list, kFilterTime);
    SelectRow(list, row);
    // Enter on a selected text row opens the editor with its whole text selected.
    QTest::keyClick(&list, Qt::Key_Return);
    CEditText& editor = TextEditor(list);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.selectedText(), editor.text());
    editor.setText("3");
    // Down commits "3" to the set, moves the current row one down and reopens the same editor over
    // that row with the next item's edit text.
    QTest::keyClick(&editor, Qt::Key_Down);
    QCOMPARE(Stored(*side.set, kFilterTime), Entered(*side.set, kFilterTime, "3"));
    QCOMPARE(list.currentRow(), row + 1);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.geometry(), EditorCell(list, editor, row + 1));
    QCOMPARE(editor.text(), ToQString(side.set->GetEditText(list.ItemIdOfRow(row + 1))));
}

void ParameterListTest::downOnTheLastRowStaysThere()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int last = list.rowCount() - 1;
    // A precondition of the test: the last row must be a text item, otherwise Enter would open the
    // drop-down editor instead.
    QCOMPARE(side.set->GetEditKind(list.ItemIdOfRow(last)), int(PAR_KIND_TEXT));
    SelectRow(list, last);
    QTest::keyClick(&list, Qt::Key_Return);
    CEditText& editor = TextEditor(list);
    const QString unchanged = editor.text();
    QTest::keyClick(&editor, Qt::Key_Down);  // commits the unchanged text, then reopens on the same row
    QCOMPARE(list.currentRow(), last);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.text(), unchanged);
    QCOMPARE(editor.selectedText(), unchanged);
}

void ParameterListTest::upCommitsAndEditsThePreviousRow()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    // The row chosen is the first text item, and the row above it must be a drop-down item, so Up
    // is expected to switch editors.
    const int row = FirstRowOfKind(list, PAR_KIND_TEXT);
    const int id = list.ItemIdOfRow(row);
    QCOMPARE(side.set->GetEditKind(list.ItemIdOfRow(row - 1)), int(PAR_KIND_LIST));
    SelectRow(list, row);
    Type(list, "4");
    // Up commits "4" and then opens the previous row's drop-down with its list already showing,
    // while the text editor is hidden.
    QTest::keyClick(&TextEditor(list), Qt::Key_Up);
    QCOMPARE(Stored(*side.set, id), Entered(*side.set, id, "4"));
    QCOMPARE(list.currentRow(), row - 1);
    QVERIFY(!TextEditor(list).isVisible());
    QVERIFY(ChoiceEditor(list).isVisible());  // the previous row is a drop-down item
    QVERIFY(ChoiceEditor(list).view()->isVisible());
}

void ParameterListTest::rejectedValueShowsTheMessageAndTheStoredValue()
{
    // Constructed before the page so the hook is in place for the whole test and is removed only
    // after the page is destroyed.
    Messages messages;
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = RowOfItem(list, kFilterTime);
    const QString before = CellText(list, row, 2);
    SelectRow(list, row);
    // "45" lies outside the item's range, so Enter is expected to produce exactly the over-range
    // message, keep the old cell text and end editing.
    Type(list, "45");
    QTest::keyClick(&TextEditor(list), Qt::Key_Return);
    QCOMPARE(messages.texts, std::vector<std::string>{g_pResourceDatabase->GetMessageText("IDS_MSG_OVER_RANGE_FILTER")});
    QCOMPARE(CellText(list, row, 2), before);
    QVERIFY(!list.IsEditing());
}

void ParameterListTest::clickingElsewhereDiscardsTheEntry()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = RowOfItem(list, kFilterTime);
    const QString before = CellText(list, row, 2);
    SelectRow(list, row);
    Type(list, "9");
    // Clicking another row's caption ends the entry without committing: neither the cell nor the
    // stored value changes.
    ClickCell(list, row + 1, 1);
    QVERIFY(!TextEditor(list).isVisible());
    QCOMPARE(CellText(list, row, 2), before);
    QCOMPARE(ToQString(Stored(*side.set, kFilterTime)), before);
}

void ParameterListTest::dropDownChoiceCommits()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = FirstRowOfKind(list, PAR_KIND_LIST);
    const int id = list.ItemIdOfRow(row);
    const int before = side.set->GetValue(id);
    // The combo opens with its current index equal to the stored value, so indexes map one to one
    // onto values, and entry 0 is the formatted value 0.
    CEditComboBox& combo = ClickDropDown(list, row);
    QCOMPARE(combo.currentIndex(), before);
    QCOMPARE(combo.itemText(0), ToQString(side.set->FormatValue(id, 0, false)));
    // Makes sure an entry after the current one exists, so Down has something to move to.
    QVERIFY(combo.count() > before + 1);
    // Down then Return picks the entry after the current one, so the stored value becomes before +
    // 1.
    QTest::keyClick(combo.view(), Qt::Key_Down);
    QTest::keyClick(combo.view(), Qt::Key_Return);
    // Lets queued events run before the checks on the combo, the cell and the focus.
    QCoreApplication::processEvents();
    QVERIFY(!combo.isVisible());
    QCOMPARE(side.set->GetValue(id), before + 1);
    QCOMPARE(CellText(list, row, 2), ToQString(Stored(*side.set, id)));
    QCOMPARE(side.page.focusWidget(), &list);
}

void ParameterListTest::dropDownClosedWithoutChoiceCancels()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int id = list.ItemIdOfRow(FirstRowOfKind(list, PAR_KIND_LIST));
    const int before = side.set->GetValue(id);
    // Opening its own list (which takes the focus) leaves the editor open.
    CEditComboBox& combo = ClickDropDown(list, FirstRowOfKind(list, PAR_KIND_LIST));
    // Down only moves the highlight; Escape closes the popup without a choice, so the value stays
    // and the focus returns to the list.
    QTest::keyClick(combo.view(), Qt::Key_Down);
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!combo.view()->isVisible());
    QVERIFY(!combo.isVisible());
    QCOMPARE(side.set->GetValue(id), before);
    QCOMPARE(side.page.focusWidget(), &list);
}

void ParameterListTest::typingOnADropDownRowOpensItWithoutTheCharacter()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = FirstRowOfKind(list, PAR_KIND_LIST);
    const int id = list.ItemIdOfRow(row);
    const int before = side.set->GetValue(id);
    SelectRow(list, row);
    // Typing a character on a drop-down row opens the combo with its popup, keeps the current
    // index at the stored value and leaves the text editor hidden.
    Type(list, "1");
    CEditComboBox& combo = ChoiceEditor(list);
    QVERIFY(combo.isVisible());
    QVERIFY(combo.view()->isVisible());
    QCOMPARE(combo.currentIndex(), before);
    QVERIFY(!TextEditor(list).isVisible());
    GuiTest::SaveShot(&side.page, "list-drop-down");
    // Escape closes the popup without choosing, which the final check confirms by the unchanged
    // value.
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(side.set->GetValue(id), before);
}

void ParameterListTest::scrollingClosesTheEditor()
{
    FileSide side;
    // The page is cut to a third of its height so the list needs a scroll bar, which is checked
    // before editing starts.
    side.page.resize(side.page.width(), side.page.height() / 3);
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    QVERIFY(list.verticalScrollBar()->maximum() > 0);
    const int row = FirstRowOfKind(list, PAR_KIND_TEXT);
    const int id = list.ItemIdOfRow(row);
    const std::string before = Stored(*side.set, id);
    SelectRow(list, row);
    Type(list, "7");
    QVERIFY(list.IsEditing());
    // One scroll step ends editing without committing the typed "7"; the stored value is
    // unchanged.
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(!list.IsEditing());
    QCOMPARE(Stored(*side.set, id), before);
}

void ParameterListTest::onlyEditableValueCellsOpen()
{
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_TABLE1);  // linearisation off: the table size is read-only
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int readOnly = FirstRowOfKind(list, PAR_KIND_READ_ONLY);
    QVERIFY(readOnly >= 0);
    // A read-only value cell, the first row's value cell and the caption cells of the first two
    // rows; none of these clicks may open an editor.
    for (auto [row, column] : {std::pair{readOnly, 2}, {0, 2}, {0, 1}, {1, 1}}) {
        ClickCell(list, row, column);
        QVERIFY2(!list.IsEditing(), qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
    }
    // A click near the bottom-left corner of the viewport must not open an editor either.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.viewport()->rect().bottomLeft() - QPoint(-2, 2));
    QVERIFY(!list.IsEditing());

    // With nothing selected, neither Enter nor typing opens an editor.
    list.clearSelection();
    QTest::keyClick(&list, Qt::Key_Return);
    Type(list, "5");
    QVERIFY(!list.IsEditing());  // nothing selected

    // Once locked, clicking, selecting, Enter and typing on an editable drop-down row all leave
    // the list without an editor.
    list.SetLocked(true);
    const int editable = FirstRowOfKind(list, PAR_KIND_LIST);
    ClickCell(list, editable, 2);
    SelectRow(list, editable);
    QTest::keyClick(&list, Qt::Key_Return);
    Type(list, "5");
    QVERIFY(!list.IsEditing());
}

void ParameterListTest::lockingClosesTheEditorWithoutResult()
{
    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    const int row = RowOfItem(list, kFilterTime);
    const std::string before = Stored(*side.set, kFilterTime);
    SelectRow(list, row);
    Type(list, "7");
    CEditText& editor = TextEditor(list);
    QVERIFY(editor.isVisible());
    // Locking hides the open editor at once.
    list.SetLocked(true);
    QVERIFY(!editor.isVisible());
    QTest::keyClick(&editor, Qt::Key_Return);  // a late Enter reaches no editor that could commit
    QCOMPARE(Stored(*side.set, kFilterTime), before);
    Unselect(list);
    // A locked list paints a value cell in the window colour, matching the rule in Expected.
    QCOMPARE(PaintedBackground(list, row, 2), list.palette().color(QPalette::Base));
}

void ParameterListTest::toolTipsAreCutAt79Characters()
{
    // ToolTipText keeps 79 characters: the 78 letters and the multi-byte character after them make
    // 79, so only the trailing "bc" is cut.
    const QString wide = QString(78, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("bc");
    QCOMPARE(CReportListCtrl::ToolTipText(wide), QString(78, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80"));
    // 100 copies of one character are cut to 79, and a short text is returned unchanged.
    const QString cjk = QString(100, QChar(0x8A2D));
    QCOMPARE(CReportListCtrl::ToolTipText(cjk), QString(79, QChar(0x8A2D)));
    QCOMPARE(CReportListCtrl::ToolTipText(QStringLiteral("short")), QStringLiteral("short"));

    FileSide side;
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = *side.list;
    // The caption cell gets the long text directly, then a ToolTip help event at the cell's centre
    // is sent to the viewport; the tip shown must be the cut text.
    list.item(1, 1)->setText(cjk);
    const QPoint at = CellCentre(list, 1, 1);
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    QCOMPARE(QToolTip::text(), QString(79, QChar(0x8A2D)));
    QToolTip::hideText();
}

void ParameterListTest::deviceSideCommitWritesTheItemAtOnce()
{
    DeviceSide side(PAR_GROUP_CHANNEL1);
    CSimDevice& device = side.device;
    CParameterListCtrl& list = *side.list;
    QVERIFY(ShowActive(side.page));

    // Typing "7" and Enter on the device side; Settle waits for the write, after which exactly
    // these two commands were sent in this order and the link holds 7.
    StartEntry(side, "7");
    QTest::keyClick(&TextEditor(list), Qt::Key_Return);
    side.Settle();
    QCOMPARE(device.Commands(), (std::vector<std::string>{"I79", "D7"}));
    QCOMPARE(device.Link().Numbers(0, 79), std::vector<int>{7});
    QCOMPARE(CellText(list, RowOfItem(list, kFilterTime), 2), ToQString(Stored(*side.set, kFilterTime)));

    // Enter on the list opens the entry again; Enter with the text unchanged writes it again.
    device.ClearLog();
    QTest::keyClick(&list, Qt::Key_Return);
    QVERIFY(TextEditor(list).isVisible());
    GuiTest::SaveShot(&side.page, "list-editing");
    QTest::keyClick(&TextEditor(list), Qt::Key_Return);
    side.Settle();
    QCOMPARE(device.Commands(), (std::vector<std::string>{"I79", "D7"}));
}

void ParameterListTest::deviceSideRejectionWritesNothing()
{
    Messages messages;
    DeviceSide side(PAR_GROUP_CHANNEL1);
    CSimDevice& device = side.device;
    CParameterListCtrl& list = *side.list;
    QVERIFY(ShowActive(side.page));

    // A snapshot of the link's numbers before the entry, to show afterwards that the rejected
    // value left them as they were.
    const std::vector<int> stored = device.Link().Numbers(0, 79);
    // "31" lies just above the item's range, so one message is expected and no command at all is
    // sent.
    StartEntry(side, "31");
    QTest::keyClick(&TextEditor(list), Qt::Key_Return);
    side.Settle();
    QCOMPARE(messages.texts.size(), std::size_t{1});
    QVERIFY(device.Commands().empty());
    QCOMPARE(device.Link().Numbers(0, 79), stored);
}

void ParameterListTest::emptyingADeviceListClosesItsEditor()
{
    DeviceSide side(PAR_GROUP_CHANNEL1);
    CSimDevice& device = side.device;
    CParameterListCtrl& list = *side.list;
    QVERIFY(ShowActive(side.page));

    StartEntry(side, "7");
    CEditText& editor = TextEditor(list);
    QVERIFY(editor.isVisible());
    // Clear empties the list and hides its editor; later Enter on the hidden editor or on the list
    // sends nothing to the device.
    list.Clear();
    QVERIFY(!editor.isVisible());
    QCOMPARE(list.rowCount(), 0);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Return);
    QVERIFY(device.Commands().empty());
}

void ParameterListTest::aDeviceSideEditorWaitsForTheWorkerRatherThanBlocking()
{
    DeviceSide side(PAR_GROUP_CHANNEL1);
    CParameterListCtrl& list = *side.list;
    QVERIFY(ShowActive(side.page));
    std::promise<void> held;
    std::promise<void> release;
    // The worker takes the communication lock and keeps it until release is set; waiting on held
    // guarantees the lock is taken before Enter is pressed.
    std::thread worker([&] {
        auto lock = side.device.Comm().Lock();  // a poll reading the device's set
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    SelectRow(list, RowOfItem(list, kFilterTime));
    QTest::keyClick(&list, Qt::Key_Return);
    // Both results are read while the lock is still held, since releasing it could change them.
    const bool editingWhileHeld = list.IsEditing();
    const bool waitCursor = QApplication::overrideCursor() != nullptr;
    release.set_value();
    worker.join();
    // While the worker held the lock, Enter opened no editor and set an override cursor instead of
    // blocking the GUI thread.
    QVERIFY(!editingWhileHeld);
    QVERIFY(waitCursor);
    // After the worker has been joined and the lock freed, OpenPendingEditor opens the editor and
    // removes the override cursor.
    list.OpenPendingEditor();
    QVERIFY(list.IsEditing());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(ParameterListTest)
#include "parameter_list_test.moc"
