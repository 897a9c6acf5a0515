// The window as a screen reader and a keyboard user meet it: accessibility actions act as
// clicks do, controls without visible text have names and tell their values, the in-place
// editors are in the accessibility tree, focused buttons take Enter and Space, the smallest
// window shows every control whole, Qt's own texts follow the language, and the window
// carries the icon of its menu entry.
#include "gui_test_support.h"
#include "views_test_support.h"
#include "sim_device.h"
#include "views/device_jobs.h"
#include "window_run.h"

#include "maintenance/gui/calib_input_page.h"
#include "maintenance/gui/page_controls.h"
#include "records/gui/loop_check_dialog.h"
#include "records/gui/loop_output.h"
#include "model/par_compare.h"
#include "monitor/gui/graph.h"
#include "text/resource_database.h"
#include "views/file_prompt.h"
#include "views/qt_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QMessageBox>
#include <QProgressBar>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

using namespace ViewsTest;

namespace {

QAccessibleInterface* Face(QObject* object)
{
    // Qt's accessibility interface for the object; names, values and descriptions are read from it
    // as a screen reader reads them.
    return QAccessible::queryAccessibleInterface(object);
}

// Whether an assistive tool walking down from the interface finds the object.
bool Reaches(QAccessibleInterface* from, const QObject* target)
{
    // Walks the accessibility tree depth-first, comparing each node's object with the target, and
    // returns true as soon as one matches.
    if (from->object() == target)
        return true;
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface* child = from->child(i); child != nullptr && Reaches(child, target))
            return true;
    return false;
}

// The controls a user reads or operates, as laid out: their insides (a list's scroll bars, a
// tab bar's arrows) are theirs and not counted apart.
void CollectControls(QWidget* parent, std::vector<QWidget*>& controls)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Top-level windows and hidden widgets are skipped because they are not part of the
        // laid-out window under check.
        if (child->isWindow() || !child->isVisible())
            continue;
        // A recognised control is counted whole and not descended into. Any other widget, such as
        // a frame or a page, is searched for the controls inside it. CMeter is matched by its
        // class name.
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child) || qobject_cast<QTabBar*>(child) ||
            qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) || qobject_cast<QProgressBar*>(child) ||
            qobject_cast<QAbstractScrollArea*>(child) || child->inherits("CMeter"))
            controls.push_back(child);
        else
            CollectControls(child, controls);
    }
}

// Every control lies inside the window, whole (at least its minimum size, a tab bar all its
// tabs), and on no other.
void CheckLayoutHolds(QWidget& window)
{
    std::vector<QWidget*> controls;
    CollectControls(&window, controls);
    // More than ten controls are required, so the check cannot pass because it found nothing.
    QVERIFY(controls.size() > 10);
    std::vector<QRect> rects;
    for (QWidget* control : controls) {
        const QRect rect(control->mapTo(&window, QPoint()), control->size());
        // The failure text names the class, the ctrlId property and the accessible name, so a
        // failure points at the control.
        const QString name = QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
                             control->property("ctrlId").toString() + QLatin1Char(' ') + control->accessibleName();
        QVERIFY2(window.rect().contains(rect), qPrintable(name));
        // A tab bar must reach its size hint, which fits every tab; any other control needs only
        // its minimum size hint.
        const QSize needed = qobject_cast<QTabBar*>(control) ? control->sizeHint() : control->minimumSizeHint();
        QVERIFY2(control->width() >= needed.width() && control->height() >= needed.height(), qPrintable(name));
        // Each control is compared with all earlier ones, so every pair is checked once: n
        // controls give n(n-1)/2 tests.
        for (std::size_t i = 0; i < rects.size(); ++i)
            QVERIFY2(!rects[i].intersects(rect),
                     qPrintable(name + QStringLiteral(" overlaps ") + controls[i]->metaObject()->className() +
                                QLatin1Char(' ') + controls[i]->property("ctrlId").toString()));
        rects.push_back(rect);
    }
}

// Runs check on the modal dialog that action opens, then closes that dialog.
void OnModal(const std::function<void()>& action, const std::function<void(QDialog&)>& check)
{
    bool seen = false;
    // The zero-delay timer fires inside the modal dialog's own event loop, after action has opened
    // it. A check placed after action would run only once the dialog had closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        check(*dialog);
        // Rejecting closes the dialog, so action returns and the test continues.
        dialog->reject();
    });
    action();
    // Fails when no modal dialog was active as the timer fired.
    QVERIFY(seen);
}

const QString kToggle = QAccessibleActionInterface::toggleAction();

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Every test starts in English; a data row may switch to another language after this.
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    // An empty hook is set after each test, so no test's message box hook carries over to the
    // next.
    void cleanup() { SetMessageBoxHook({}); }

    void editingBoxFollowsAnAccessibilityToggle()
    {
        CWindowRun run("sim:Z9RXV");
        QVERIFY(run.ConnectAndWaitOnline());
        auto* box = run.Ctrl<QCheckBox>(IDC_EDIT_CHECK);
        // The accessibility toggle must act like a click: it checks the box and enables Download,
        // and a second toggle reverses both.
        QVERIFY(GuiTest::DoAccessibleAction(box, kToggle));
        QVERIFY(box->isChecked());
        QVERIFY(run.Ctrl(IDC_DOWNLOAD)->isEnabled());
        QVERIFY(GuiTest::DoAccessibleAction(box, kToggle));
        QVERIFY(!box->isChecked());
        QVERIFY(!run.Ctrl(IDC_DOWNLOAD)->isEnabled());
    }

    void channelRadiosReportEveryWayOfChoosing()
    {
        QWidget page;
        const ChannelRadios radios = MakeChannelRadios(&page, 1, 2);
        std::vector<int> chosen;
        OnChannelChosen(radios, &page, [&chosen](int channel) { chosen.push_back(channel); });
        QVERIFY(ShowActive(page));
        QVERIFY(GuiTest::DoAccessibleAction(radios.ch2, kToggle));
        radios.ch1->click();
        // Space acts on the focused radio, so the focus moves to ch2 first.
        radios.ch2->setFocus();
        QTest::keyClick(radios.ch2, Qt::Key_Space);
        // A toggle on ch2, a click on ch1 and Space on ch2 report zero-based indexes, so the three
        // ways of choosing give 1, 0, 1 in that order.
        QCOMPARE(chosen, (std::vector<int>{1, 0, 1}));
    }

    void focusedButtonTakesEnterAndSpace_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void focusedButtonTakesEnterAndSpace()
    {
        // Each data row sends one of Return, Enter and Space to the focused Connect button: the
        // first press connects, the second disconnects.
        QFETCH(int, key);
        CWindowRun run("sim:Z9RXV");
        QVERIFY(ShowActive(run.Window()));
        auto* connect = run.Ctrl<QPushButton>(IDC_CONNECT);
        connect->setFocus();
        QTest::keyClick(connect, Qt::Key(key));
        QVERIFY(run.Window().IsConnected());
        QTest::keyClick(connect, Qt::Key(key));
        QVERIFY(!run.Window().IsConnected());
        // Enter on anything else, and Escape, still leave the window as it is.
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setFocus();
        for (Qt::Key other : {Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(run.Ctrl<QTabBar>(IDC_DEVICE_TABS), other);
        QVERIFY(run.Window().isVisible());
        QVERIFY(!run.Window().IsConnected());
    }

    void pageKeysKeepTheTypedEntry_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("PageUp") << int(Qt::Key_PageUp);
        QTest::newRow("PageDown") << int(Qt::Key_PageDown);
    }
    void pageKeysKeepTheTypedEntry()
    {
        QFETCH(int, key);
        FileSide side;
        CParameterListCtrl& list = *side.list;
        side.page.resize(side.page.width(), 8 * list.RowHeight());  // a list with rows to page through
        QVERIFY(ShowActive(side.page));
        // A text row at the end the key moves away from, so that the key would scroll the list.
        const bool up = key == Qt::Key_PageUp;
        // From the last row for Page Up, or the first row for Page Down, the loop walks inward
        // past heading rows (ids from PAR_FIRST_HEADING_ID) and past rows that are not edited as
        // text.
        int row = up ? list.rowCount() - 1 : 0;
        while (list.ItemIdOfRow(row) >= PAR_FIRST_HEADING_ID || list.ParameterSet()->GetEditKind(list.ItemIdOfRow(row)) != PAR_KIND_TEXT)
            row += up ? -1 : 1;
        SelectRow(list, row);
        // Typing opens the text editor with the typed characters as its first content.
        Type(list, "12");
        CEditText& editor = TextEditor(list);
        // The key goes to the editor itself, which must stay open and focused with its text kept.
        QTest::keyClick(&editor, Qt::Key(key));
        QVERIFY(editor.isVisible());
        QVERIFY(editor.hasFocus());
        QCOMPARE(editor.text(), QStringLiteral("12"));
    }

    void windowNamesItsUnlabelledControls_data() { AddLanguageRows(); }
    void windowNamesItsUnlabelledControls()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        // The window starts in the row's language, matching UseLanguage above, so expected texts
        // come from the same database as the window's.
        CWindowRun run("sim:Z9RXV", 0, {}, language);
        // Named before any connection.
        QCOMPARE(Face(run.Ctrl(IDC_PROGRESS))->text(QAccessible::Name),
                 ToQString(g_pResourceDatabase->GetText("IDS_A11Y_PROGRESS")));
        QVERIFY(!run.Ctrl(IDC_PROGRESS)->accessibleName().isEmpty());
        std::vector<CParameterListCtrl*> lists;
        for (auto* list : run.Window().findChildren<CParameterListCtrl*>())
            lists.push_back(list);
        QCOMPARE(lists.size(), std::size_t(4));  // three device-side pages and the file side
        for (CParameterListCtrl* list : lists)
            QVERIFY(!Face(list)->text(QAccessible::Name).isEmpty());
        const QString summary = ToQString(SectionName(PAR_GROUP_DEVICE_INFO));
        // At least one list must be named after the device-information section.
        QVERIFY(std::any_of(lists.begin(), lists.end(), [&](auto* list) { return list->accessibleName() == summary; }));

        // The blinking indicator keeps its name through its blank phase.
        auto* indicator = run.Ctrl<QLabel>(IDC_COM_INDICATOR);
        const QString open = ToQString(g_pResourceDatabase->GetText("IDS_COM_STATE2"));
        // Before connecting, the indicator is named by IDS_COM_STATE1; after the click, the label
        // shows IDS_COM_STATE2 at once.
        QCOMPARE(Face(indicator)->text(QAccessible::Name), ToQString(g_pResourceDatabase->GetText("IDS_COM_STATE1")));
        run.Click(IDC_CONNECT);
        QCOMPARE(indicator->text(), open);  // at once, not at the next blink
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        // The indicator blinks between its text and an empty label. Each phase is awaited in turn,
        // and the accessible name must stay the open-state text in both.
        for (bool blank : {true, false}) {
            QVERIFY(QTest::qWaitFor([&] { return indicator->text().isEmpty() == blank; }, 3000));
            QCOMPARE(Face(indicator)->text(QAccessible::Name), open);
        }
    }

    // What a screen reader cannot take from a picture: the loop check's changing status line
    // tells each new text as its description; the recent-files arrow
    // opens its list by its accessibility action; the empty calibration values have names of
    // their own, not their group's.
    void statusLineArrowAndCalibrationValuesReachAScreenReader()
    {
        CWindowRun run("sim:Z9RXV");
        auto* arrow = run.Ctrl<QToolButton>(IDC_RECENT_FILES);
        // The recent-files list is the menu owned by the arrow button.
        auto* list = arrow->findChild<QMenu*>();
        QVERIFY(list != nullptr);
        // The press action alone must open the menu, which then has two seconds to become visible.
        QVERIFY(GuiTest::DoAccessibleAction(arrow, QAccessibleActionInterface::pressAction()));
        QVERIFY(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
        list->close();

        auto* page = run.Window().findChild<CCalibInputPage*>();
        QSet<QString> names;
        for (QLabel* value : page->findChildren<QLabel*>()) {
            // Only empty labels with a sunken panel frame are checked, because these value fields
            // have no text a screen reader could read.
            if (!value->text().isEmpty() || value->frameStyle() != (QFrame::Panel | QFrame::Sunken))
                continue;
            const QString name = Face(value)->text(QAccessible::Name);
            const auto* group = qobject_cast<QGroupBox*>(value->parentWidget());
            QVERIFY(group != nullptr);
            // Each name must extend its group box's title, so that two values in one group can be
            // told apart.
            QVERIFY2(name.startsWith(group->title()) && name != group->title(), qPrintable(name));
            names.insert(name);
        }
        QCOMPARE(names.size(), 4);  // 0 % and 100 % of the input and the output

        // A simulated device with its own jobs drives the loop check outside the main window.
        CSimDevice sim("Z9RXV");
        CDeviceJobs jobs(sim.Comm());
        CLoopOutputWorker output(jobs);
        // One range of 4 to 20 mA, with no second range.
        CLoopCheckDialog dialog(output, {}, {LoopRange{4, 20, "mA"}, std::nullopt}, nullptr);
        QSignalSpy ready(&dialog, &CLoopCheckDialog::stepReady);
        dialog.StartFoundButton()->click();
        // Waits up to five seconds for the first step to report that it is ready before its status
        // is read.
        QVERIFY(ready.wait(5000));
        QLabel* status = nullptr;
        // The status label is whichever label currently shows the dialog's status text.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == dialog.Status())
                status = label;
        QVERIFY(status != nullptr);
        // The status text is also the label's accessible description, so a screen reader announces
        // each new text.
        QCOMPARE(Face(status)->text(QAccessible::Description), dialog.Status());
        dialog.CancelButton()->click();
        // Cancelling must bring the simulated link back to mode 0 within five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(sim.Link().Mode(), 0, 5000);
    }

    void graphTellsItsPoints_data() { AddLanguageRows(); }
    void graphTellsItsPoints()
    {
        UseLanguageOfRow();
        CGraph graph;
        graph.setAccessibleName(QStringLiteral("Input"));
        // A view range is set before any point is added, so the value reports the empty-graph
        // text.
        graph.Model().SetViewRange(0, 10, 0, 100);
        QAccessibleInterface* face = Face(&graph);
        QCOMPARE(face->role(), QAccessible::Chart);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Input"));
        // With no points, the value is the current language's empty-graph text.
        QCOMPARE(face->text(QAccessible::Value), ToQString(g_pResourceDatabase->GetText("IDS_A11Y_GRAPH_EMPTY")));
        graph.Model().SetUnitText("mA");
        for (double x : {1.0, 2.0, 3.0})
            graph.Model().AddPoint(x, 10.0 * x);
        const QString value = face->text(QAccessible::Value);
        QVERIFY2(value.startsWith(QLatin1Char('3')) && value.contains(QStringLiteral("30")) && value.endsWith(QStringLiteral(" mA")),
                 qPrintable(value));
        // The description repeats the value.
        QCOMPARE(face->text(QAccessible::Description), value);
    }

    void graphIsDrawnOnTheListsBaseColour()
    {
        CGraph graph;
        graph.resize(300, 200);
        graph.Model().SetViewRange(0, 10, 0, 100);
        const QImage picture = graph.grab().toImage();
        // A pixel just inside the top-right corner, two from the right edge and one from the top,
        // must be the palette's Base colour.
        QCOMPARE(picture.pixelColor(picture.width() - 2, 1), graph.palette().color(QPalette::Base));
    }

    void inPlaceEditorsAreInTheTreeByName_data() { AddLanguageRows(); }
    void inPlaceEditorsAreInTheTreeByName()
    {
        UseLanguageOfRow();
        FileSide side;
        QVERIFY(ShowActive(side.page));
        CParameterListCtrl& list = *side.list;
        QAccessibleInterface* page = Face(&side.page);

        // The first row edited as text; typing one character opens its editor.
        const int textRow = FirstRowOfKind(list, PAR_KIND_TEXT);
        SelectRow(list, textRow);
        Type(list, "1");
        CEditText& text = TextEditor(list);
        QVERIFY(text.isVisible());
        // Walking down from the page must reach the editor, so the shown editor is part of the
        // accessibility tree.
        QVERIFY(Reaches(page, &text));
        // The editor is named by the row's caption in column 1.
        QCOMPARE(Face(&text)->text(QAccessible::Name), CellText(list, textRow, 1));
        QTest::keyClick(&text, Qt::Key_Escape);
        QVERIFY(!text.isVisible());

        const int listRow = FirstRowOfKind(list, PAR_KIND_LIST);
        // Clicking the drop-down of the first row edited from a list opens the combo box with its
        // list showing.
        CEditComboBox& choice = ClickDropDown(list, listRow);
        const QString caption = CellText(list, listRow, 1);
        QVERIFY(Reaches(page, &choice));
        QVERIFY(Reaches(Face(&choice), choice.view()));  // the open list, through its drop-down
        // The caption serves as the combo box's name and description, and as the name of its open
        // list.
        QCOMPARE(choice.accessibleName(), caption);
        QCOMPARE(Face(&choice)->text(QAccessible::Description), caption);
        QCOMPARE(Face(choice.view())->text(QAccessible::Name), caption);
        choice.hidePopup();
    }

    void qtTextsFollowTheLanguage_data() { AddLanguageRows(); }
    void qtTextsFollowTheLanguage()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        CWindowRun run("sim:Z9RXV", 0, {}, language);
        SetMessageBoxHook({});
        const bool japanese = GuiTest::Lang(language) == GuiTest::Lang::Japanese;
        // Qt's own button text in English. Translating it changes it only in Japanese.
        const QString english = QStringLiteral("&Yes");
        // translate() returns the source text when no installed translator covers it, so a
        // different text shows that Qt's translation is loaded; this is expected only for
        // Japanese.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes") != english, japanese);

        // A Yes/No/Cancel question box. Its Yes button must follow the same rule, and the box is
        // saved as a screenshot.
        OnModal([&] { ShowMessage(&run.Window(), g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_ERROR"),
                                  MessageIcon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); },
                [&](QDialog& box) {
                    auto* yes = static_cast<QMessageBox&>(box).button(QMessageBox::Yes);
                    QCOMPARE(yes->text() != english, japanese);
                    GuiTest::SaveShot(&box, "message-box");
                });
        // The Cancel button of the save-file prompt is checked the same way.
        OnModal([&] {
                    std::string path;
                    PromptSaveFile("Save File", "cfg", g_pResourceDatabase->GetMessageText("IDS_FILTER"), &run.Window(), path);
                },
                [&](QDialog& dialog) {
#ifdef _WIN32
                    if (QGuiApplication::platformName() == QLatin1String("windows"))
                        return;  // Windows' own chooser, in Windows' language: none of Qt's texts
#endif
                    auto& chooser = static_cast<QFileDialog&>(dialog);
                    const QDialogButtonBox* buttons = chooser.findChild<QDialogButtonBox*>();
                    QVERIFY(buttons != nullptr);
                    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text() != QStringLiteral("Cancel"), japanese);
                    chooser.resize(640, 400);
                    GuiTest::SaveShot(&chooser, "file-chooser");
                });
        // Back in English, Qt's texts are English again.
        run.App().ApplyLanguage(0);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), english);
    }

    void windowCarriesTheMenuEntrysIcon()
    {
        CWindowRun run("sim:Z9RXV");
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!run.Window().windowIcon().isNull());
        // QIcon::pixmap returns no more than the requested size, and less when no image is large
        // enough, so equal sizes show that the icon covers both 16 and 256 pixels.
        for (int side : {16, 256})
            QCOMPARE(QApplication::windowIcon().pixmap(side, side).size(), QSize(side, side));
        // The menu entry is found by the desktop file's name and the window class it names.
        const QString entryPath = QStringLiteral(Z9_SOURCE_DIR "/packaging/z9rcfg.desktop");
        // desktopFileName plus ".desktop" must be the file name of the packaged menu entry.
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entryPath).fileName());
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        // The entry must name the window class and use the desktop file name as its icon name.
        QVERIFY(lines.contains(QStringLiteral("StartupWMClass=Z9RCFG")));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + QGuiApplication::desktopFileName()));
    }

    void smallestWindowShowsEveryControlWhole_data() { AddLanguageRows(); }
    void smallestWindowShowsEveryControlWhole()
    {
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        CWindowRun run("sim:Z9RXV", 0, {}, language);
        CKivraDlg& window = run.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize minimum = window.minimumSize();
        // The minimum size must fit within 1024x768.
        QVERIFY2(minimum.width() <= 1024 && minimum.height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
        // The layout is checked both before and after connecting.
        for (bool online : {false, true}) {
            if (online)
                QVERIFY(run.ConnectAndWaitOnline());
            for (const QSize& size : {QSize(320, 200), QSize(800, 600), QSize(1024, 768)}) {
                window.resize(size);
                QCoreApplication::processEvents();
                // A requested size is raised to the minimum in any dimension where it falls short,
                // so the 320x200 request checks the smallest allowed layout wherever the minimum
                // is larger.
                QCOMPARE(window.size(), size.expandedTo(minimum));
                CheckLayoutHolds(window);
                // A failed QVERIFY inside CheckLayoutHolds returns only from that helper, so the
                // failure flag is checked here to stop the test.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // A screenshot at the largest size checked, taken while online.
        GuiTest::SaveShot(&window, "main-1024x768");
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot as a
// test.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
