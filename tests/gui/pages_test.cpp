// The pages that host parameter lists and the fixed-I/O notice: what they show in each
// language, the group command button's rules, and that hiding or Escape closes an entry.

#include "views_test_support.h"

#include "text/resource_database.h"
#include "views/ctrl_id.h"
#include "views/dialog_units.h"
#include "views/device_summary_page.h"
#include "views/input_setting_page.h"
#include "views/message_page.h"
#include "views/qt_text.h"

#include <QLabel>
#include <QPushButton>

using namespace ViewsTest;

namespace {

constexpr int kLinearisation1 = 20000;
constexpr int kTableSize1 = 20001;

// Any character at or above U+3000 counts, which covers kana and kanji but no Latin text.
bool HasJapanese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

// Every caption of the list is in the language chosen (Japanese ones carry Japanese characters).
void CheckCaptionsLanguage(const CParameterListCtrl& list)
{
    // Requiring at least one row keeps an empty list from passing both language branches.
    QVERIFY(list.rowCount() > 0);
    int japanese = 0;
    for (int row = 0; row < list.rowCount(); ++row)
        japanese += HasJapanese(CellText(list, row, 1)) ? 1 : 0;
    // Japanese needs at least one Japanese caption, while any other language must have none at
    // all.
    if (GuiTest::CurrentLanguage() == GuiTest::Lang::Japanese)
        QVERIFY(japanese > 0);
    else
        QCOMPARE(japanese, 0);
}

bool ShowsWholeRows(const CParameterListCtrl& list)
{
    // The inner height must be a whole multiple of the row height; for example, a frame of 1, a
    // height of 202 and rows of 20 give 200 % 20 == 0.
    return (list.height() - 2 * list.frameWidth()) % list.RowHeight() == 0;
}

// Stands in for the table dialog: records the call and answers with three points.
struct FakeTableDialog : ITableDialogHook {
    // The method fills both point lists and returns true, as an accepted dialog would, and records
    // the parent so the test can check which window owns it.
    bool EditTable(void* pParent, std::vector<double>& x, std::vector<double>& y) override
    {
        ++calls;
        parent = pParent;
        x = {0.0, 50.0, 100.0};
        y = {0.0, 40.0, 100.0};
        return true;
    }
    int calls = 0;
    void* parent = nullptr;
};

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void summaryPageShowsTheDeviceInformation_data() { AddLanguageRows(); }
    void summaryPageShowsTheDeviceInformation();
    void channelPageShowsTheDevicesSettings_data() { AddLanguageRows(); }
    void channelPageShowsTheDevicesSettings();
    void filePageShowsEachGroup_data() { AddLanguageRows(); }
    void filePageShowsEachGroup();
    void tableButtonFollowsTheGroup();
    void switchingLinearisationOnEnablesTheButtonAtOnce();
    void tableButtonRunsTheTableDialog();
    void hidingADevicePageClosesItsEditor();
    void escapeClosesTheEditorAndKeepsThePage();
    void messagePageReadsTheLanguageFile_data() { AddLanguageRows(); }
    void messagePageReadsTheLanguageFile();
};

void PagesTest::summaryPageShowsTheDeviceInformation()
{
    UseLanguageOfRow();
    DeviceSide side(PAR_GROUP_DEVICE_INFO);
    QVERIFY(ShowActive(side.page));
    CParameterListCtrl& list = side.page.List();
    // The list shows exactly one row per item of the device-information group.
    QCOMPARE(list.rowCount(), side.set->GetItemCount(PAR_GROUP_DEVICE_INFO));
    CheckCaptionsLanguage(list);
    QCOMPARE(list.accessibleName(), ToQString(g_pResourceDatabase->GetText("IDS_SEC4")));
    GuiTest::SaveShot(&side.page, "summary");
}

void PagesTest::channelPageShowsTheDevicesSettings()
{
    UseLanguageOfRow();
    DeviceSide side(PAR_GROUP_CHANNEL1);
    QVERIFY(ShowActive(side.page));
    CheckCaptionsLanguage(side.page.List());
    GuiTest::SaveShot(&side.page, "list-device");
}

void PagesTest::filePageShowsEachGroup()
{
    UseLanguageOfRow();
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_CHANNEL1);
    CInputSettingPage& page = side.page;
    CParBase* set = side.set.get();
    QVERIFY(ShowActive(page));
    CParameterListCtrl& list = *FindCtrl<CParameterListCtrl>(&page, CInputSettingPage::ListId);
    CheckCaptionsLanguage(list);
    GuiTest::SaveShot(&page, "list-file");

    // Linearisation 1 is switched on before the table group is shown, so the button is enabled in
    // the screenshot.
    set->SetValue(kLinearisation1, 1, true);
    page.ShowGroup(set, PAR_GROUP_TABLE1);
    CheckCaptionsLanguage(list);
    auto* button = FindCtrl<QPushButton>(&page, CInputSettingPage::GroupButtonId);
    QCOMPARE(button->text(), ToQString(g_pResourceDatabase->GetText("IDS_UTILITY_TABLE_FILE")));
    // The button must be at least as wide as its size hint, so its caption is not clipped in
    // either language.
    QVERIFY(button->width() >= button->sizeHint().width());
    GuiTest::SaveShot(&page, "list-table");
}

void PagesTest::tableButtonFollowsTheGroup()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_CHANNEL1);
    CInputSettingPage& page = side.page;
    CParBase* set = side.set.get();
    QVERIFY(ShowActive(page));
    CParameterListCtrl& list = page.List();
    auto* button = FindCtrl<QPushButton>(&page, CInputSettingPage::GroupButtonId);
    QVERIFY(button->isHidden());
    // The list's bottom with the button hidden is kept so the test can confirm the list returns to
    // it once the button hides again.
    const int fullBottom = list.geometry().bottom();

    page.ShowGroup(set, PAR_GROUP_TABLE1);
    QVERIFY(button->isVisible());
    QVERIFY(!button->isEnabled());  // linearisation is off
    // With the button shown, the list ends more than 4 px above it, but by less than one row, and
    // still shows whole rows.
    QVERIFY(list.geometry().bottom() < button->y() - 4);
    QVERIFY(list.geometry().bottom() + list.RowHeight() >= button->y() - 4);
    QVERIFY(ShowsWholeRows(list));
    // The button's bottom sits 3 vertical dialog units above the page's bottom edge.
    QCOMPARE(button->geometry().bottom(), page.height() - 1 - DialogUnitsY(&page, 3));

    page.ShowGroup(set, PAR_GROUP_CHANNEL2);
    QVERIFY(button->isHidden());
    QVERIFY(ShowsWholeRows(list));
    // Without the button, the list reaches down to within one row of where the button's bottom
    // would be.
    QVERIFY(list.geometry().bottom() <= button->geometry().bottom());
    QVERIFY(list.geometry().bottom() + list.RowHeight() > button->geometry().bottom());
    QCOMPARE(list.geometry().bottom(), fullBottom);

    // Setting the item 1000 above kLinearisation1 is what enables the button on PAR_GROUP_TABLE2.
    set->SetValue(kLinearisation1 + 1000, 1, true);
    page.ShowGroup(set, PAR_GROUP_TABLE2);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
}

void PagesTest::switchingLinearisationOnEnablesTheButtonAtOnce()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_TABLE1);
    CInputSettingPage& page = side.page;
    CParBase* set = side.set.get();
    QVERIFY(ShowActive(page));
    CParameterListCtrl& list = page.List();
    auto* button = FindCtrl<QPushButton>(&page, CInputSettingPage::GroupButtonId);
    QVERIFY(!button->isEnabled());
    // Row 1 of the drop-down is picked and committed with Return, and the test expects the button
    // to follow at once, with no further ShowGroup call.
    CEditComboBox& combo = ClickDropDown(list, RowOfItem(list, kLinearisation1));
    combo.view()->setCurrentIndex(combo.model()->index(1, 0));
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QCOMPARE(set->GetValue(kLinearisation1), 1);
    QVERIFY(button->isEnabled());
    // The table size row became editable and is painted so.
    QCOMPARE(PaintedBackground(list, RowOfItem(list, kTableSize1), 2), QColor(255, 255, 180));
}

void PagesTest::tableButtonRunsTheTableDialog()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    FakeTableDialog dialog;
    // The hook is removed straight after the click, before any check, because a failing QCOMPARE
    // returns early and would otherwise leave a pointer to this local object installed.
    CParBase::SetTableDialogHook(&dialog);
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_CHANNEL1);
    CInputSettingPage& page = side.page;
    CParBase* set = side.set.get();
    set->SetValue(kLinearisation1, 1, true);
    page.ShowGroup(set, PAR_GROUP_TABLE1);
    QVERIFY(ShowActive(page));
    QTest::mouseClick(FindCtrl<QPushButton>(&page, CInputSettingPage::GroupButtonId), Qt::LeftButton);
    CParBase::SetTableDialogHook(nullptr);
    QCOMPARE(dialog.calls, 1);
    // The dialog must be parented to the page's top-level window, not to the page or the button.
    QCOMPARE(dialog.parent, static_cast<void*>(page.window()));
    const CParameterListCtrl& list = page.List();
    // After the fake answers with three points, the table-size cell and the row count must both
    // show the set's new state.
    QCOMPARE(CellText(list, RowOfItem(list, kTableSize1), 2), ToQString(set->FormatValue(kTableSize1, 3, true)));
    QCOMPARE(list.rowCount(), set->GetItemCount(PAR_GROUP_TABLE1));
}

void PagesTest::hidingADevicePageClosesItsEditor()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    QWidget window;
    window.resize(600, 500);
    DeviceSide side(PAR_GROUP_CHANNEL1);
    // The page sits inside an outer window, so hiding the page leaves that window shown.
    side.page.setParent(&window);
    QVERIFY(ShowActive(window));
    CParameterListCtrl& list = side.page.List();
    SelectRow(list, FirstRowOfKind(list, PAR_KIND_TEXT));
    QTest::keyClick(&list, Qt::Key_Return);
    QVERIFY(list.IsEditing());
    // The log is cleared after editing starts, so only what hiding and showing send is checked:
    // nothing at all.
    side.device.ClearLog();
    side.page.hide();
    QVERIFY(!list.IsEditing());
    side.page.show();
    QVERIFY(!list.IsEditing());
    QVERIFY(side.device.Commands().empty());
}

void PagesTest::escapeClosesTheEditorAndKeepsThePage()
{
    GuiTest::UseLanguage(GuiTest::Lang::English);
    FileSide side(DEVICE_TYPE_V, PAR_GROUP_CHANNEL1);
    CInputSettingPage& page = side.page;
    CParBase* set = side.set.get();
    QVERIFY(ShowActive(page));
    CParameterListCtrl& list = page.List();
    const int row = FirstRowOfKind(list, PAR_KIND_TEXT);
    const std::string before = set->GetValueText(list.ItemIdOfRow(row));
    SelectRow(list, row);
    // After "7" is typed, Escape must drop the edit: the stored text is unchanged and the page
    // stays visible.
    Type(list, "7");
    QTest::keyClick(&TextEditor(list), Qt::Key_Escape);
    QVERIFY(!list.IsEditing());
    QVERIFY(page.isVisible());
    QCOMPARE(set->GetValueText(list.ItemIdOfRow(row)), before);
}

void PagesTest::messagePageReadsTheLanguageFile()
{
    UseLanguageOfRow();
    QWidget window;
    CMessagePage page(&window);
    // The page is given its size hint inside a window 20 px larger, placed 10 px in, so its whole
    // text area is shown.
    page.resize(page.sizeHint());
    window.resize(page.sizeHint() + QSize(20, 20));
    page.move(10, 10);
    QVERIFY(ShowActive(window));
    auto* text = FindCtrl<QLabel>(&page, CMessagePage::TextId);
    QCOMPARE(text->text(), ToQString(g_pResourceDatabase->GetGuiText(CMessagePage::DialogId, CMessagePage::TextId)));
    // Japanese characters must appear exactly when the row's language is Japanese.
    QCOMPARE(HasJapanese(text->text()), GuiTest::CurrentLanguage() == GuiTest::Lang::Japanese);
    // The label must be at least as wide as its size hint, so its text is not clipped.
    QVERIFY(text->width() >= text->sizeHint().width());
    GuiTest::SaveShot(&page, "message");
}

QTEST_MAIN(PagesTest)
#include "pages_test.moc"
