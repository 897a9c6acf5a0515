// The file side never loses work: the save question before every action that drops a modified
// set, the modified marker in the title, recent files, files given at start-up or dropped.
#include "gui_test_support.h"
#include "views_test_support.h"
#include "window_run.h"

#include "app/recent_files.h"
#include "sim/sim_link.h"
#include "sim_cable.h"
#include "model/device_type.h"
#include "table/gui/table_file_dialog.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "views/qt_text.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

namespace {

// Action lists the ways the file side's set can be dropped. Answer is the button given to the save
// question; Unmodified makes no edit first, so no question may appear at all.
enum class Action { OpenFile, Select, Upload, Close, Drop, Recent };
enum class Answer { Unmodified, Cancel, Discard, Save };

constexpr int kEditedItem = 8;  // channel 1's filter time, a text item of the DC-input set
// The test checks that a.cfg's stored value differs from this one, so a Save can be told apart
// from a Discard or Cancel by reading the file back.
const std::string kEditedValue = "12";

// Reads a saved file into a fresh set of the given device type and returns the edited item's text.
// This checks what is on disk, independently of what the window shows.
std::string Saved(const std::string& path, int deviceId)
{
    std::unique_ptr<CParBase> set = ViewsTest::NewSet(deviceId);
    set->LoadFromFile(path);
    return set->GetValueText(kEditedItem);
}

// The window hands out its file-side set only as const, hence the cast. Edits made through it
// bypass the list control and its typing.
CParBase& FileSet(CWindowRun& run)
{
    return const_cast<CParBase&>(run.Window().FileParameters());
}

// Builds the expected window title: the file name, a "*" only when modified, then the fixed
// program suffix. For example, Title("a.cfg", true) gives "a.cfg*" followed by the suffix.
QString Title(const std::string& name, bool modified)
{
    return ToQString(name) + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" \u2014 Z9RCFG");
}

// Types a value for the edited item into the file side's list, as a user does.
void TypeInFileList(CWindowRun& run, const QString& text)
{
    // On failure QVERIFY returns from this helper only; the failure is still recorded for the
    // calling test.
    QVERIFY(ViewsTest::ShowActive(run.Window()));
    CParameterListCtrl& list = run.Window().findChild<CInputSettingPage*>()->List();
    // The row is looked up by item number, because the row position of item 8 depends on the
    // list's layout.
    ViewsTest::SelectRow(list, ViewsTest::RowOfItem(list, kEditedItem));
    ViewsTest::Type(list, text);
    // Return commits the typed text; without it the edit would stay in the editor and the set
    // would not change.
    QTest::keyClick(&ViewsTest::TextEditor(list), Qt::Key_Return);
}

QMenu& RecentMenu(CWindowRun& run)
{
    // The recent list is the QMenu owned by the recent-files tool button.
    QMenu& menu = *run.Ctrl<QToolButton>(IDC_RECENT_FILES)->findChild<QMenu*>();
    emit menu.aboutToShow();  // fills it as opening it does
    return menu;
}

void ChooseRecent(CWindowRun& run, const std::string& path)
{
    // Matches on the full path kept in the action's data, not on the shown text. If no entry
    // matches, nothing is triggered and the test's later checks catch it.
    for (QAction* action : RecentMenu(run).actions())
        if (action->data().toString() == ToQString(path))
            action->trigger();
}

void ChooseModel(CWindowRun& run, int deviceId)
{
    run.Click(IDC_SELECT_MODEL);
    auto* menu = run.Window().findChild<QMenu*>();
    for (QAction* action : menu->actions())
        if (action->text().toStdString() == CDeviceType::ModelNameForId(deviceId))
            action->trigger();
    // The menu is closed whether or not an entry matched, so no popup remains open for the steps
    // that follow.
    menu->close();
}

// Drops local files on a widget as a file manager does: enter, then drop. True when accepted.
bool DropFiles(QWidget& target, const QStringList& paths)
{
    // The mime data lives on this stack frame and both events point at it, so it must outlive
    // them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint centre = target.rect().center();
    // As with a real drag, the drop is sent only if the enter event was accepted. A refusal on
    // enter returns false without any drop.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QCoreApplication::sendPostedEvents();  // the opening waits until the drag has ended
    // Reports the drop event's own acceptance; a window can accept the enter yet still refuse the
    // drop.
    return drop.isAccepted();
}

// The window as a desktop shows it: its title bar above its contents.
void SaveShotWithTitle(QWidget& window, const std::string& name)
{
    const QPixmap contents = window.grab();
    // The drawn title bar is twice the font's line height: the title text is centred in it, drawn
    // with the highlight colours.
    const int bar = window.fontMetrics().height() * 2;
    QPixmap picture(contents.width(), contents.height() + bar);
    QPainter painter(&picture);
    painter.fillRect(0, 0, contents.width(), bar, window.palette().color(QPalette::Highlight));
    painter.setPen(window.palette().color(QPalette::HighlightedText));
    painter.drawText(QRect(0, 0, contents.width(), bar), Qt::AlignCenter, window.windowTitle());
    painter.drawPixmap(0, bar, contents);
    painter.end();
    // SaveShot takes a widget, so the composed picture is shown in a label sized to it.
    QLabel label;
    label.setPixmap(picture);
    label.resize(picture.size());
    GuiTest::SaveShot(&label, name);
}

}  // namespace

// Runs with a single QTemporaryDir for all slots and data rows. Files therefore persist between
// tests, and tests that reuse a name rewrite or remove it first.
class FileSideTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts in English; the language-row tests switch afterwards through
        // UseLanguageOfRow.
        GuiTest::UseLanguage(GuiTest::Lang::English);
        QVERIFY(m_dir.isValid());
    }
    // Clears the file prompt hook, so a chooser answer left by one test cannot answer a later
    // test's prompt.
    void cleanup() { SetFilePromptHook({}); }

    void guardedActions_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<Answer>("answer");
        const std::pair<Action, const char*> actions[] = {{Action::OpenFile, "open"}, {Action::Select, "select"},
                                                          {Action::Upload, "upload"}, {Action::Close, "close"},
                                                          {Action::Drop, "drop"},     {Action::Recent, "recent"}};
        const std::pair<Answer, const char*> answers[] = {{Answer::Unmodified, "unmodified"},
                                                          {Answer::Cancel, "cancel"},
                                                          {Answer::Discard, "discard"},
                                                          {Answer::Save, "save"}};
        // Crosses six actions with four answers, giving 24 rows named such as "open-cancel" or
        // "drop-save".
        for (const auto& [action, actionName] : actions)
            for (const auto& [answer, answerName] : answers)
                QTest::addRow("%s-%s", actionName, answerName) << action << answer;
    }

    // The file side holds a.cfg (opened at start-up), edited or not; the action would replace it
    // with b.cfg (or a new, uploaded set, or close the window).
    void guardedActions()
    {
        QFETCH(Action, action);
        QFETCH(Answer, answer);
        const std::string a = Path("a.cfg");
        const std::string b = Path("b.cfg");
        // a.cfg and b.cfg hold sets of different device types, so a replacement shows up as a
        // change of DeviceId.
        ViewsTest::NewSet(DEVICE_TYPE_V)->SaveToFile(a);
        ViewsTest::NewSet(DEVICE_TYPE_T)->SaveToFile(b);
        const std::string original = Saved(a, DEVICE_TYPE_V);
        QVERIFY(original != kEditedValue);

        // The last argument opens a.cfg at start-up. An upload needs a device whose set is of
        // another type, so that row connects through a different simulated port.
        CWindowRun run(action == Action::Upload ? "sim:Z9RXR" : "sim:Z9RXV", DEVICE_TYPE_V, {}, 0, a);
        // The start-up file opens after construction, so the title is awaited rather than compared
        // at once.
        QVERIFY(QTest::qWaitFor([&] { return run.Window().windowTitle() == Title("a.cfg", false); }));
        // Puts b.cfg into the recent files, so the Recent row has an entry to choose.
        CRecentFiles(run.Store()).Add(b);
        if (action == Action::Upload)
            QVERIFY(run.ConnectAndWaitOnline());
        // Every answer except Unmodified first edits the set, so the guard has something to
        // protect.
        const bool modified = answer != Answer::Unmodified;
        if (modified)
            TypeInFileList(run, ToQString(kEditedValue));
        QCOMPARE(run.Window().IsFileSideModified(), modified);
        QVERIFY(QTest::qWaitFor([&] { return run.Window().windowTitle() == Title("a.cfg", modified); }));

        // Unmodified rows also get Cancel, but since no question is asked that button is never
        // used.
        const auto button = answer == Answer::Save      ? QMessageBox::Save
                            : answer == Answer::Discard ? QMessageBox::Discard
                                                        : QMessageBox::Cancel;
        // The answerer stays alive until the end of the test and records every question shown
        // while it lives.
        const CQuestionAnswerer answerer(button);
        switch (action) {
        case Action::OpenFile:
            // The chooser answer is set before the click, so Open File receives b.cfg without a
            // real dialog.
            AnswerPromptWith(b);
            run.Click(IDC_OPEN_FILE);
            break;
        case Action::Select:
            ChooseModel(run, DEVICE_TYPE_T);
            break;
        case Action::Upload:
            run.Click(IDC_UPLOAD);
            // Uploading leaves the online state for a time, so the test waits for it to come back
            // before checking.
            QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
            break;
        case Action::Close:
            run.Window().close();
            break;
        case Action::Drop:
            QVERIFY(DropFiles(run.Window(), {ToQString(b)}));
            break;
        case Action::Recent:
            ChooseRecent(run, b);
            break;
        }

        // Exactly one question, naming the file side's current file, when an edit was made; none
        // otherwise.
        const std::vector<QString> expectedQuestions =
            modified ? std::vector<QString>{QStringLiteral("Save changes to a.cfg?")} : std::vector<QString>{};
        QCOMPARE(answerer.Questions(), expectedQuestions);
        QVERIFY(run.ShownMessages().empty());
        // a.cfg changes on disk only with Save. Discard and Cancel both leave the value read
        // before the run.
        QCOMPARE(Saved(a, DEVICE_TYPE_V), answer == Answer::Save ? kEditedValue : original);
        CKivraDlg& window = run.Window();
        // Cancel must undo nothing and replace nothing: same device, the edit still present, the
        // title still marked.
        if (answer == Answer::Cancel) {  // everything as it was
            QVERIFY(window.isVisible());
            QCOMPARE(window.FileParameters().DeviceId(), int(DEVICE_TYPE_V));
            QCOMPARE(window.FileParameters().GetValueText(kEditedItem), kEditedValue);
            QCOMPARE(window.windowTitle(), Title("a.cfg", true));
            return;
        }
        switch (action) {
        case Action::OpenFile:
        case Action::Drop:
        case Action::Recent:
            QCOMPARE(window.FileParameters().DeviceId(), int(DEVICE_TYPE_T));
            QCOMPARE(window.windowTitle(), Title("b.cfg", false));
            break;
        case Action::Select:
            QCOMPARE(window.FileParameters().DeviceId(), int(DEVICE_TYPE_T));
            // Choosing a model makes a new set without a file, hence "Untitled" and no marker.
            QCOMPARE(window.windowTitle(), Title("Untitled", false));
            break;
        case Action::Upload:
            // The uploaded set comes from the simulated device, not from b.cfg.
            QCOMPARE(window.FileParameters().DeviceId(), int(DEVICE_TYPE_R));
            QCOMPARE(window.windowTitle(), Title("Untitled", false));
            break;
        case Action::Close:
            // After a close nothing more is checked, since the window is gone.
            QVERIFY(!window.isVisible());
            return;
        }
        // The set that replaced a.cfg, whether loaded, new or uploaded, starts unmodified.
        QVERIFY(!window.IsFileSideModified());
    }

    // Save for a set without a file asks where; leaving that chooser is a Cancel.
    void savingANewSetUsesTheChooser()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        QCOMPARE(run.Window().windowTitle(), Title("Untitled", false));
        FileSet(run).SetValueText(kEditedItem, kEditedValue, true);
        // A hook returning false acts as leaving the save chooser without picking a file.
        SetFilePromptHook([](bool, const std::string&, const std::string&, const std::string&, std::string&) {
            return false;
        });
        {
            // Save is pressed, but the chooser is left, so the whole action counts as cancelled.
            // The model stays V and the edit is kept.
            const CQuestionAnswerer save(QMessageBox::Save);
            ChooseModel(run, DEVICE_TYPE_M);
            QCOMPARE(save.Questions().size(), std::size_t(1));
        }
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_V));
        QVERIFY(run.Window().IsFileSideModified());

        const std::string chosen = Path("chosen.cfg");
        // With the chooser now answering chosen.cfg, the same Save writes the file and the model
        // switch goes ahead.
        AnswerPromptWith(chosen);
        {
            const CQuestionAnswerer save(QMessageBox::Save);
            ChooseModel(run, DEVICE_TYPE_M);
            QCOMPARE(save.Questions(), std::vector<QString>{QStringLiteral("Save changes to Untitled?")});
        }
        QCOMPARE(Saved(chosen, DEVICE_TYPE_V), kEditedValue);
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_M));
        // The save added chosen.cfg as the only recent file.
        QCOMPARE(CRecentFiles(run.Store()).Paths(), std::vector<std::string>{chosen});
    }

    // An edit typed back to the value the file holds leaves the file side unmodified; the
    // title shows the marker in the language of the window.
    void typedBackEditIsNoChange_data() { ViewsTest::AddLanguageRows(); }
    void typedBackEditIsNoChange()
    {
        ViewsTest::UseLanguageOfRow();
        const bool japanese = GuiTest::CurrentLanguage() == GuiTest::Lang::Japanese;
        // OpenOven returns null if oven.cfg never showed in the title; the QVERIFY below stops the
        // test in that case.
        const std::unique_ptr<CWindowRun> oven = OpenOven(japanese);
        QVERIFY(oven);
        CWindowRun& run = *oven;
        // Keeps the item's text as loaded from the file, so it can be typed back later.
        const QString old = ToQString(run.Window().FileParameters().GetEditText(kEditedItem));
        TypeInFileList(run, ToQString(kEditedValue));
        QVERIFY(QTest::qWaitFor([&] { return run.Window().windowTitle() == Title("oven.cfg", true); }));
        // Waits for the offline state before the screenshot, so the picture shows a settled
        // window.
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
        SaveShotWithTitle(run.Window(), "title-modified");
        // Typing the loaded text back must clear the modified state. The set is compared with its
        // file, not just flagged on each edit.
        TypeInFileList(run, old);
        QVERIFY(QTest::qWaitFor([&] { return run.Window().windowTitle() == Title("oven.cfg", false); }));
        QVERIFY(!run.Window().IsFileSideModified());

        ChooseModel(run, DEVICE_TYPE_S);
        // The untitled name comes from the resource database, so the title follows the window's
        // language.
        const std::string untitled = g_pResourceDatabase->GetText("IDS_FILE_UNTITLED");
        QCOMPARE(untitled, std::string(japanese ? "無題" : "Untitled"));
        QCOMPARE(run.Window().windowTitle(), Title(untitled, false));
    }

    // The question in each language, with its three buttons.
    void saveQuestionInEachLanguage_data() { ViewsTest::AddLanguageRows(); }
    void saveQuestionInEachLanguage()
    {
        ViewsTest::UseLanguageOfRow();
        const bool japanese = GuiTest::CurrentLanguage() == GuiTest::Lang::Japanese;
        const std::unique_ptr<CWindowRun> oven = OpenOven(japanese);
        QVERIFY(oven);
        CWindowRun& run = *oven;
        FileSet(run).SetValueText(kEditedItem, kEditedValue, true);
        // The Cancel answer keeps the window open; close() returning false below confirms it.
        const CQuestionAnswerer cancel(QMessageBox::Cancel, "save-changes");
        QVERIFY(!run.Window().close());
        QCOMPARE(cancel.Questions().size(), std::size_t(1));
        // The question is the resource message with the file name inserted, so each language's
        // wording is checked against its own resource text.
        QCOMPARE(cancel.Questions()[0],
                 ToQString(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_SAVE_CHANGES"), {"oven.cfg"})));
        QVERIFY(cancel.Questions()[0].contains(japanese ? QStringLiteral("変更を保存") : QStringLiteral("Save changes")));
        // Each of the three button captions must appear among the texts of the first question's
        // buttons.
        for (const char* key : {"IDS_BUTTON_SAVE", "IDS_BUTTON_DISCARD", "IDS_BUTTON_CANCEL"})
            QVERIFY2(cancel.ButtonTexts()[0].contains(ToQString(g_pResourceDatabase->GetText(key))), key);
    }

    // The language switch keeps the set, its file and its modified state: nothing to ask.
    void languageSwitchAsksNothing()
    {
        const std::unique_ptr<CWindowRun> oven = OpenOven(false);
        QVERIFY(oven);
        CWindowRun& run = *oven;
        FileSet(run).SetValueText(kEditedItem, kEditedValue, true);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
        const CQuestionAnswerer cancel(QMessageBox::Cancel);
        // Switching language ends this window with kRunAgain, and Open starts it again, as the
        // application would.
        run.Click(IDC_LANGUAGE);
        QCOMPARE(run.Window().result(), CKivraApp::kRunAgain);
        run.Open();
        QVERIFY(cancel.Questions().empty());
        // The reopened window still holds the edited set and its file name, so it is still marked
        // as modified.
        QVERIFY(run.Window().IsFileSideModified());
        QCOMPARE(run.Window().windowTitle(), Title("oven.cfg", true));
    }

    // Closing during a download asks about the download first; once it has stopped, about the
    // file side, and a Cancel then keeps the window open.
    void closingDuringATransferAsksAboutTheFileSideAfterwards()
    {
        z9sim::SimOptions options;
        options.faults.realTiming = true;  // a download long enough to close the window in
        z9sim::Link device(options);
        CSimCable cable(&device);
        // The window talks to the simulated device through the cable's line factory rather than
        // through a serial port.
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        TypeInFileList(run, ToQString(kEditedValue));
        // Editing is unlocked and the download's confirmation is answered Yes, so the transfer
        // actually starts.
        run.UnlockEditing();
        run.Click(IDC_DOWNLOAD);
        run.AnswerWith(QMessageBox::Yes);
        {
            const CQuestionAnswerer cancel(QMessageBox::Cancel);
            run.Window().close();
            // The save question only comes once the download has stopped, which can take up to the
            // online timeout under real timing.
            QVERIFY(QTest::qWaitFor([&] { return !cancel.Questions().empty(); }, kOnlineTimeoutMs));
            // The last message shown before the question is the close-during-download notice, so
            // that notice precedes the file-side question.
            QCOMPARE(run.ShownMessages().back().text,
                     g_pResourceDatabase->GetMessageText("IDS_MSG_CLOSE_DURING_DOWNLOAD"));
        }
        // The Cancel to the save question leaves the window open and back online after the
        // transfer ended.
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.Window().isVisible());
        QCOMPARE(device.Mode(), 0);
        const CQuestionAnswerer discard(QMessageBox::Discard);
        // Discard lets the close go through; it is still asked exactly once.
        QVERIFY(run.Window().close());
        QCOMPARE(discard.Questions().size(), std::size_t(1));
    }

    // The last eight files opened or saved, newest first; a vanished one is said and removed.
    void recentFiles()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        // With no recent files, the menu holds a single disabled entry.
        QVERIFY(RecentMenu(run).actions().size() == 1 && !RecentMenu(run).actions()[0]->isEnabled());
        std::vector<std::string> files;
        // Nine files are opened and the tenth is saved, alternating V and M sets. Both opening and
        // saving add to the recent list.
        for (int i = 0; i < 10; ++i) {
            files.push_back(Path(("set" + std::to_string(i) + ".cfg").c_str()));
            ViewsTest::NewSet(i % 2 == 0 ? DEVICE_TYPE_V : DEVICE_TYPE_M)->SaveToFile(files.back());
            AnswerPromptWith(files.back());
            run.Click(i < 9 ? IDC_OPEN_FILE : IDC_SAVE_FILE);
        }
        ChooseRecent(run, files[4]);  // moves to the front
        QCOMPARE(run.Window().windowTitle(), Title("set4.cfg", false));
        // After the loop the list runs set9 down to set2, and set0 and set1 have fallen off.
        // Choosing set4 moves it to the front and shifts the entries that were ahead of it.
        const std::vector<std::string> expected{files[4], files[9], files[8], files[7],
                                                files[6], files[5], files[3], files[2]};
        QCOMPARE(CRecentFiles(run.Store()).Paths(), expected);
        QMenu& menu = RecentMenu(run);
        QCOMPARE(menu.actions().size(), 8);
        // Each entry shows the file name, a tab, then its folder with native separators.
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("set4.cfg\t") + QDir::toNativeSeparators(m_dir.path()));
        menu.popup(run.Window().mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        GuiTest::SaveShot(&menu, "recent-files");
        menu.close();
        QWidget* open = run.Ctrl(IDC_OPEN_FILE);
        // A right click on Open File must show the same recent menu.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), open->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(open, &rightClick);
        QVERIFY(menu.isVisible());  // Open File's context menu is the same list
        menu.close();

        // The file is deleted while it is still listed. Choosing it reports the loss, drops it to
        // leave seven entries, and does not change the file side.
        std::filesystem::remove(files[7]);
        ChooseRecent(run, files[7]);
        QCOMPARE(run.ShownMessages().size(), std::size_t(1));
        QCOMPARE(run.ShownMessages()[0].text, files[7] + " no longer exists. It has been removed from the recent files.");
        QCOMPARE(CRecentFiles(run.Store()).Paths().size(), std::size_t(7));
        QCOMPARE(run.Window().windowTitle(), Title("set4.cfg", false));
    }

    // "Z9RCFG FILE.cfg": a good file opens, a bad or missing one is said and the window stays up.
    void startUpFile_data()
    {
        // content is empty for a good file, "-" for no file at all, and anything else is written
        // as the file's text.
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("messages");
        QTest::newRow("good") << QString() << 0;
        QTest::newRow("garbage") << QStringLiteral("\x01\x02 not a configuration file") << 2;
        QTest::newRow("missing") << QStringLiteral("-") << 2;
    }
    void startUpFile()
    {
        QFETCH(QString, content);
        QFETCH(int, messages);
        const std::string path = Path("start.cfg");
        // The temporary folder is shared between rows, so a previous row's start.cfg is removed
        // first.
        std::filesystem::remove(path);
        if (content.isEmpty())
            ViewsTest::NewSet(DEVICE_TYPE_R)->SaveToFile(path);
        else if (content != QStringLiteral("-"))
            std::ofstream(path) << content.toStdString();
        // The window is for a V device, but the good file holds an R set; its DeviceId shows the
        // file was loaded.
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, {}, 0, path);
        QVERIFY(QTest::qWaitFor([&] {
            return run.ShownMessages().size() == std::size_t(messages) &&
                   (messages > 0 || run.Window().windowTitle() == Title("start.cfg", false));
        }));
        QVERIFY(run.Window().isVisible());
        if (messages == 0) {
            QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_R));
        } else {
            // A missing file is reported by its path, while unreadable content gives the
            // different-model message. Both are followed by the load-error message.
            const std::string first = content == QStringLiteral("-") ? path + " does not exist."
                                                                      : g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL");
            QCOMPARE(run.ShownMessages()[0].text, first);
            QCOMPARE(run.ShownMessages()[1].text, g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_ERROR"));
            // After a failed load the window keeps its own new V set, untitled and unmodified.
            QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_V));
            QCOMPARE(run.Window().windowTitle(), Title("Untitled", false));
        }
    }

    // Only one local configuration file is taken by the window.
    void dropsTheWindowRefuses()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        const std::string cfg = Path("one.cfg");
        ViewsTest::NewSet(DEVICE_TYPE_V)->SaveToFile(cfg);
        // A dropped file that is not a .cfg is refused.
        QVERIFY(!DropFiles(run.Window(), {ToQString(Path("table.txt"))}));
        // Two files are refused even when both are configuration files.
        QVERIFY(!DropFiles(run.Window(), {ToQString(cfg), ToQString(cfg)}));
        QCOMPARE(run.Window().windowTitle(), Title("Untitled", false));
    }

    // A table text file dropped on the table dialog replaces its table; a bad one is said.
    void tableFileDroppedOnTheTableDialog()
    {
        CTableFileDialog dialog;
        // The dialog is given its point ranges before any table is loaded.
        dialog.SetPoints({-50000, 1050000}, {-50000, 1050000});
        dialog.show();
        const std::string table = Path("curve.txt");
        // Written as bytes: a text stream on Windows would make each \r\n a \r\r\n.
        std::ofstream(table, std::ios::binary) << "{\r\n0.00, 0.00\r\n50.00, 25.00\r\n100.00, 100.00\r\n}\r\n";
        QVERIFY(DropFiles(dialog, {ToQString(table)}));
        // The Y values are the file's second column times 10000: 25.00 becomes 250000.
        QCOMPARE(dialog.Table().Y, (std::vector<double>{0, 250000, 1000000}));

        std::vector<std::string> shown;
        // Collects each message box's text and answers Ok, so a bad file's error is recorded
        // instead of blocking the test.
        SetMessageBoxHook([&](const std::string& text, MessageIcon) {
            shown.push_back(text);
            return int(QMessageBox::Ok);
        });
        const std::string bad = Path("bad.txt");
        // A file holding only an opening brace has no points.
        std::ofstream(bad, std::ios::binary) << "{\r\n";
        QVERIFY(DropFiles(dialog, {ToQString(bad)}));
        SetMessageBoxHook({});
        QCOMPARE(shown, std::vector<std::string>{g_pResourceDatabase->GetMessageText("IDS_TFE_MSG03")});
        // A bad drop leaves the previous three-point table in place.
        QCOMPARE(dialog.Table().Y.size(), std::size_t(3));
    }

#ifndef _WIN32
    // The window saves through the atomic writer: a link stays a link, the file keeps its mode.
    // (POSIX links and modes; tests/unit/win32 tests the Windows writer.)
    void saveKeepsLinkAndMode()
    {
        const std::string target = Path("target.cfg");
        const std::string link = Path("link.cfg");
        ViewsTest::NewSet(DEVICE_TYPE_V)->SaveToFile(target);
        // A mode other than the usual default, so a writer that recreated the file would show it.
        QCOMPARE(::chmod(target.c_str(), 0640), 0);
        std::filesystem::create_symlink(target, link);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, {}, 0, link);
        QVERIFY(QTest::qWaitFor([&] { return run.Window().windowTitle() == Title("link.cfg", false); }));
        FileSet(run).SetValueText(kEditedItem, kEditedValue, true);
        // Save is aimed at the link's own path, which is the path the window holds.
        AnswerPromptWith(link);
        run.Click(IDC_SAVE_FILE);
        QVERIFY(std::filesystem::is_symlink(link));
        // The new content reached the target through the link.
        QCOMPARE(Saved(target, DEVICE_TYPE_V), kEditedValue);
        struct stat status {};
        QCOMPARE(::stat(target.c_str(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0640u);
        // After the save the title loses its marker and keeps the link's name.
        QCOMPARE(run.Window().windowTitle(), Title("link.cfg", false));
    }
#endif

private:
    // A window (Japanese or English) with a fresh oven.cfg open on its file side; null if it did not open.
    std::unique_ptr<CWindowRun> OpenOven(bool japanese) const
    {
        const std::string oven = Path("oven.cfg");
        // oven.cfg is rewritten on each call, since an earlier test may have left an edited copy
        // in the shared folder.
        ViewsTest::NewSet(DEVICE_TYPE_V)->SaveToFile(oven);
        // The fourth argument selects the language: 1 for Japanese, 0 for English.
        auto run = std::make_unique<CWindowRun>("sim:Z9RXV", DEVICE_TYPE_V, SerialLineFactory{}, japanese ? 1 : 0, oven);
        if (!QTest::qWaitFor([&] { return run->Window().windowTitle() == Title("oven.cfg", false); }))
            return nullptr;
        return run;
    }
    // In the form the window keeps a file's path in (on Windows with backslashes).
    std::string Path(const char* name) const
    {
        // Qt's temporary path is joined with '/'. lexically_normal then changes the separators to
        // the platform's preferred one, so paths compare equal to those the window keeps.
        const QString path = m_dir.path() + QLatin1Char('/') + QLatin1String(name);
        return std::filesystem::path(path.toStdString()).lexically_normal().string();
    }

    // Removed with its contents when the test object is destroyed, after all slots have run.
    QTemporaryDir m_dir;
};

// Creates the application object and runs every private slot, with init and cleanup around each.
QTEST_MAIN(FileSideTest)
#include "file_side_test.moc"
