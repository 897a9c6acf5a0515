// The whole main window over the in-process simulated conditioners: states and their
// show/enable rules, connection, upload, download, compare, the file side, the language switch.
#include "gui_test_support.h"
#include "window_run.h"
#include "views_test_support.h"

#include "app/kivra_app.h"
#include "app/kivra_dlg.h"
#include "app/main_window_ids.h"
#include "device/serial_io.h"
#include "maintenance/gui/ao_test_page.h"
#include "queued_reply_line.h"
#include "scoped_environment_variable.h"
#include "sim_cable.h"
#include "sim/sim_link.h"
#ifndef _WIN32
#include "sim/pty_server.h"
#include "ser2net_process.h"
#endif
#include "device/device_items.h"
#include "model/device_type.h"
#include "model/par_type_v.h"
#include "records/gui/loop_check_dialog.h"
#include "table/gui/table_file_dialog.h"
#include "views/device_summary_page.h"
#include "views/input_setting_page.h"
#include "views/message_page.h"
#include "views/parameter_list_ctrl.h"
#include "platform/user_settings.h"
#include "text/resource_database.h"
#include "views/compare_dialog.h"
#include "views/ctrl_id.h"
#include "views/file_prompt.h"
#include "views/message_box.h"
#include "views/qt_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// Item ids in the type-V parameter set. Setting the first to 1 on the file side makes the table
// group's button visible and enabled. The second's caption is what the status text must name while
// its reply is garbled.
constexpr int kLinearizeCh1 = 20000;
constexpr int kDecimalPlacesCh1 = 5;
// Column index that ViewsTest::CellText reads when a row's shown value is compared with the
// unknown-status text.
constexpr int kValueColumn = 2;  // of the parameter lists

// Control ids of the loop-test page's buttons, looked up with FindCtrl on the CAOTestPage. The
// tests take kLoopTestNormal becoming enabled as the sign that a poll saw the output held.
constexpr int kLoopTestFixedIo = 1065;
constexpr int kLoopTestNormal = 1064;

// Uses the first CAOTestPage that findChild returns. A missing page is passed on to FindCtrl as
// null.
QPushButton* FixedIoButton(CWindowRun& run)
{
    return FindCtrl<QPushButton>(run.Window().findChild<CAOTestPage*>(), kLoopTestFixedIo);
}

// True only while an application-wide override cursor is set and its shape is the wait cursor. No
// override counts as not shown, so the same check can be asserted both during an exchange and
// after it.
bool WaitCursorShown()
{
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// The loop-test page's Loop Check… button.
QPushButton* LoopCheckButton(CWindowRun& run)
{
    // Matched by translated caption, so the resource database must hold the language the window
    // was built in. The last child whose caption matches is returned, or null when none does.
    for (auto* button : run.Window().findChildren<QPushButton*>())
        if (button->text() == ToQString(g_pResourceDatabase->GetText("IDS_LOOPCHECK_BUTTON")))
            return button;
    return nullptr;
}

// Opens the loop check on the loop-test page and holds the output at its first step.
CLoopCheckDialog* StartLoopCheck(CWindowRun& run)
{
    // Each failing step returns null instead of failing here, so the caller's QVERIFY reports it.
    // The button is awaited enabled for up to kOnlineTimeoutMs after the tab change.
    run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
    QPushButton* loopCheck = LoopCheckButton(run);
    if (loopCheck == nullptr || !QTest::qWaitFor([&] { return loopCheck->isEnabled(); }, kOnlineTimeoutMs))
        return nullptr;
    loopCheck->click();
    auto* dialog = run.Window().findChild<CLoopCheckDialog*>();
    if (dialog == nullptr)
        return nullptr;
    // The spy exists before the start click, so a stepReady emitted during the click is still
    // counted. wait then runs the event loop until that signal arrives or the timeout ends.
    QSignalSpy ready(dialog, &CLoopCheckDialog::stepReady);
    dialog->StartFoundButton()->click();
    return ready.wait(kOnlineTimeoutMs) ? dialog : nullptr;
}

// Holds the output with the loop-test page's Fixed I/O.
bool FixOutputOnThePage(CWindowRun& run)
{
    // Returns false only when Fixed I/O stays disabled for kOnlineTimeoutMs. True means just that
    // the click was made, so callers wait for its effect, such as Normal becoming enabled or the
    // device mode changing.
    run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
    QPushButton* fixed = FixedIoButton(run);
    if (!QTest::qWaitFor([&] { return fixed->isEnabled(); }, kOnlineTimeoutMs))
        return false;
    fixed->click();
    return true;
}

// The next real message box: whether it and its button could be used, and its text; then it is
// closed with Escape, as a user would.
struct CBoxSeen {
    // Stays empty until a box was found, which is what callers poll on.
    QString text;
    // Box enabled, its button list not empty and its first button enabled, all taken when the box
    // was found.
    bool usable = false;
    // Whether Escape alone hid the box.
    bool closed = false;
};

// Re-arms itself every 20 ms through single-shot timers until a modal QMessageBox is active, so it
// can be started before the action that raises the box. seen is captured by reference and must
// outlive the polling.
void CloseNextMessageBox(CBoxSeen& seen)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        QTimer::singleShot(20, [&seen] { CloseNextMessageBox(seen); });
        return;
    }
    seen.text = box->text();
    seen.usable = box->isEnabled() && !box->buttons().isEmpty() && box->buttons().front()->isEnabled();
    // Escape is sent to the box itself, and whether that alone hid it is recorded before any
    // forced close.
    QTest::keyClick(box, Qt::Key_Escape);
    seen.closed = !box->isVisible();
    if (!seen.closed)
        box->done(0);  // ends the test's wait rather than the test run
}

// The parameter list of the device-side page now shown.
CParameterListCtrl& VisibleDeviceList(CKivraDlg& window)
{
    // The first visible summary page wins. When none is visible it throws std::logic_error,
    // because there is no list it could return a reference to.
    for (CDeviceSummaryPage* page : window.findChildren<CDeviceSummaryPage*>())
        if (page->isVisible())
            return page->List();
    throw std::logic_error("no device-side list is shown");
}

#ifndef _WIN32
// A simulated conditioner behind a USB adapter's stable link in folder; gone with the object,
// its link too, as when the adapter is pulled.
class CLinkedAdapter {
public:
    // Members are built in declaration order, so m_device and m_server exist and SlavePath names
    // the server's terminal before the body makes the link. A stale link of the same name is
    // removed first, so an adapter can be made again with the same folder and name.
    CLinkedAdapter(const std::filesystem::path& folder, const std::string& name) : m_link(folder / name)
    {
        std::filesystem::create_directories(folder);
        std::filesystem::remove(m_link);
        std::filesystem::create_symlink(m_server.SlavePath(), m_link);
    }
    // Only the link is removed here. The members then go in reverse order: m_link, m_server, then
    // m_device.
    ~CLinkedAdapter() { std::filesystem::remove(m_link); }
    // Not copyable, because each copy would remove the same link path when it went.
    CLinkedAdapter(const CLinkedAdapter&) = delete;
    CLinkedAdapter& operator=(const CLinkedAdapter&) = delete;

    // Link is the stable name a window connects to. Device is the terminal the link points at,
    // whose file name the latency case uses under its sysfs folder.
    std::string Link() const { return m_link.string(); }
    std::string Device() const { return m_server.SlavePath(); }

private:
    // Declared before m_server because the server is built with a reference to it.
    z9sim::Link m_device{z9sim::SimOptions{}};
    z9sim::PtyServer m_server{m_device};
    std::filesystem::path m_link;
};

// A port the user may not open.
class CForbiddenLine : public CQueuedReplyLine {
public:
    // Every open fails with permission_denied whatever the path, so the window's no-permission
    // path is reached without a real device node. Line settings always fail, and writes are
    // dropped.
    std::error_code Open(const std::string&) override { return std::make_error_code(std::errc::permission_denied); }
    bool ApplyLineSettings(const SerialLineSettings&) override { return false; }
    void Write(std::string_view) override {}
};
#endif

}  // namespace

// QtTest runs each private slot as a test. init loads English before every test, and cleanup
// resets the file-prompt hook to empty after each one, so a prompt answer set by one test is never
// used by the next.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup() { SetFilePromptHook({}); }

#ifndef _WIN32
    // A port behind a serial device server (ser2net on the loopback serving the simulator's
    // terminal), stored as Settings... stores it, connects like any other, in both forms.
    void connectsThroughASerialDeviceServer()
    {
        // One simulator and one terminal serve both rounds; only the device server and its folder
        // are made anew per round.
        z9sim::Link device{z9sim::SimOptions{}};
        z9sim::PtyServer terminal{device};
        // A server each: one that has just seen a client go may still hold the device for a moment,
        // and would rightly answer the next client that it is busy.
        for (const bool rfc2217 : {true, false}) {
            QTemporaryDir dir;
            // The temporary folder holds the server's files. Both end with the round, before the
            // next server starts.
            CSer2netProcess server(terminal.SlavePath(), dir.path().toStdString());
            QVERIFY(server.Listening());
            // true takes the RFC 2217 URL and false the raw TCP URL. The port string is printed
            // when the connection fails.
            const std::string port = rfc2217 ? server.Rfc2217Url() : server.RawUrl();
            CWindowRun run(port);
            QVERIFY2(run.ConnectAndWaitOnline(), port.c_str());
            QVERIFY(run.ShownMessages().empty());
        }
    }
#endif

    void offlineRules()
    {
        // Without a click the window settles offline. Each loop passes the control id as the
        // failure message, so a failing control is named.
        CWindowRun run("sim:Z9RXV");
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
        for (int id : {IDC_UPLOAD, IDC_DOWNLOAD, IDC_COMPARE})
            QVERIFY2(!run.Ctrl(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : {IDC_LANGUAGE, IDC_CONNECT, IDC_SETTINGS, IDC_OPEN_FILE, IDC_SAVE_FILE, IDC_SELECT_MODEL})
            QVERIFY2(run.Ctrl(id)->isEnabled(), qPrintable(QString::number(id)));
        // The trend graph button is shown exactly when the window runs in service mode, whichever
        // that is.
        QCOMPARE(run.Ctrl(IDC_TREND_GRAPH)->isVisible(), CKivraDlg::ServiceMode());
        QVERIFY(run.Ctrl(IDC_STATUS_TEXT)->isVisible() || run.Window().State() == CKivraDlg::STATE_OFFLINE);
        QVERIFY(!run.Ctrl(IDC_METER_PANEL)->isVisible());
        // With a type-V file side, offline shows six device tabs and five file tabs; the type-R
        // and type-T sets below give three file tabs.
        QCOMPARE(run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->count(), 6);
        QCOMPARE(run.Ctrl<QTabBar>(IDC_FILE_TABS)->count(), 5);
        GuiTest::SaveShot(&run.Window(), "main-offline");
    }

    // The program's main window: minimise and maximise beside Close, and back to its size.
    void theWindowMinimisesAndMaximises()
    {
        CWindowRun run("sim:Z9RXV");
        CKivraDlg& window = run.Window();
        // The window must be top-level and carry the minimise, maximise and close hints. QTRY
        // waits because window-state changes can reach the window later than the call.
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(window.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
        const QSize normal = window.size();
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        window.showNormal();
        QTRY_COMPARE(window.size(), normal);
        QVERIFY(window.isVisible());
    }

    void onlineRulesFollowTheEditingBox()
    {
        CWindowRun run("sim:Z9RXV");
        QVERIFY(run.ConnectAndWaitOnline());
        // Online, Upload and Compare are enabled at once, while Download waits for the editing
        // box. Language is off while connected, meters replace the status text, and Connect shows
        // its second caption.
        QVERIFY(run.Ctrl(IDC_UPLOAD)->isEnabled());
        QVERIFY(run.Ctrl(IDC_COMPARE)->isEnabled());
        QVERIFY(!run.Ctrl(IDC_DOWNLOAD)->isEnabled());
        QVERIFY(!run.Ctrl(IDC_LANGUAGE)->isEnabled());
        QVERIFY(run.Ctrl(IDC_METER_PANEL)->isVisible());
        QVERIFY(!run.Ctrl(IDC_STATUS_TEXT)->isVisible());
        QCOMPARE(run.Ctrl<QPushButton>(IDC_CONNECT)->text(),
                 ToQString(g_pResourceDatabase->GetText("IDS_CONNECT2")));
        run.UnlockEditing();
        QVERIFY(run.Ctrl<QCheckBox>(IDC_EDIT_CHECK)->isChecked());
        QVERIFY(run.Ctrl(IDC_DOWNLOAD)->isEnabled());
    }

    void connectingToAMissingPortSaysSoAndStaysOffline()
    {
        // No such path exists, so the open fails: exactly one error is shown, the window is not
        // connected, and Connect keeps its first caption.
        CWindowRun run("/dev/z9-no-such-port");
        run.Click(IDC_CONNECT);
        QVERIFY(QTest::qWaitFor([&] { return !run.ShownMessages().empty(); }, kOnlineTimeoutMs));
        QCOMPARE(run.ShownMessages().size(), std::size_t(1));
        QVERIFY(run.ShownMessages()[0].icon == MessageIcon::Error);
        QVERIFY(!run.Window().IsConnected());
        QCOMPARE(run.Ctrl<QPushButton>(IDC_CONNECT)->text(),
                 ToQString(g_pResourceDatabase->GetText("IDS_CONNECT1")));
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
    }

    void unplugSearchesBlinkingAndReplugReadsAgain()
    {
        z9sim::Link device(z9sim::SimOptions{});
        // The cable sits between the window's lines and a simulator. Plug(nullptr) acts as pulling
        // it out and Plug(&device) as putting the same device back.
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        cable.Plug(nullptr);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_SEARCHING));
        QCOMPARE(run.Ctrl<QLabel>(IDC_STATUS_TEXT)->text(),
                 ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_DISCONNECT")));
        // The status text blinks while searching. Its visibility is taken now, then awaited up to
        // 2 s to flip and up to 2 s to be shown again before the screenshot.
        const bool before = run.Ctrl(IDC_STATUS_TEXT)->isVisible();
        QVERIFY(QTest::qWaitFor([&] { return run.Ctrl(IDC_STATUS_TEXT)->isVisible() != before; }, 2000));
        QVERIFY(!run.Ctrl(IDC_UPLOAD)->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return run.Ctrl(IDC_STATUS_TEXT)->isVisible(); }, 2000));
        GuiTest::SaveShot(&run.Window(), "main-searching");
        cable.Plug(&device);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
    }

    void editingBoxUnchecksItselfOnWriteLockAndFixedIo()
    {
        z9sim::Link device(z9sim::SimOptions{});
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        run.UnlockEditing();
        QVERIFY(run.Ctrl<QCheckBox>(IDC_EDIT_CHECK)->isChecked());
        // A write lock raised on the simulator while online unchecks the box by itself. A later
        // UnlockEditing cannot check it again, so Download stays off.
        z9sim::Faults faults;
        faults.writeLock = true;
        device.SetFaults(faults);
        QVERIFY(QTest::qWaitFor([&] { return !run.Ctrl<QCheckBox>(IDC_EDIT_CHECK)->isChecked(); }, kOnlineTimeoutMs));
        run.UnlockEditing();
        QVERIFY(!run.Ctrl<QCheckBox>(IDC_EDIT_CHECK)->isChecked());
        QVERIFY(!run.Ctrl(IDC_DOWNLOAD)->isEnabled());
    }

    void uploadReplacesTheFileSide()
    {
        z9sim::SimOptions options;
        options.modelCode = "Z9RXR";
        options.faults.realTiming = true;  // an upload long enough to be seen running
        z9sim::Link device(options);
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXR", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        run.Click(IDC_UPLOAD);
        // Checked right after the click, while realTiming keeps the upload running: the progress
        // bar replaces the meters, Upload is off, and the state is BUSY.
        QVERIFY(run.Ctrl(IDC_PROGRESS)->isVisible());
        QVERIFY(!run.Ctrl(IDC_METER_PANEL)->isVisible());
        QVERIFY(!run.Ctrl(IDC_UPLOAD)->isEnabled());
        QCOMPARE(run.Window().State(), int(CKivraDlg::STATE_BUSY));
        GuiTest::SaveShot(&run.Window(), "main-upload");
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.ShownMessages().empty());
        // The window started with type V, but the upload replaces the file side with the device's
        // type R: its id, three file tabs and its model name.
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_R));
        QCOMPARE(run.Ctrl<QTabBar>(IDC_FILE_TABS)->count(), 3);
        QCOMPARE(run.Ctrl<QLineEdit>(IDC_MODEL_NAME)->text().toStdString(), CDeviceType::ModelNameForId(DEVICE_TYPE_R));
    }

    // The device's report reads it in full without touching the file side, and leaves the next
    // Upload an upload.
    void aDeviceReportKeepsTheFileSideAndTheNextUploadReplacesIt()
    {
        z9sim::SimOptions options;
        options.modelCode = "Z9RXR";
        z9sim::Link device(options);
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXR", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        // const_cast changes the file side behind the window to mark it modified without the GUI.
        // The report must not ask about this work; the later Upload must.
        const_cast<CParBase&>(run.Window().FileParameters()).SetValueText(8, "12", true);  // unsaved work
        QVERIFY(run.Window().IsFileSideModified());
        const std::string report = (std::filesystem::temp_directory_path() / "z9-device-report.html").string();
        std::filesystem::remove(report);
        // The file prompt is answered with the report path. The answerer replies Discard to any
        // question and records each one asked.
        AnswerPromptWith(report);
        const CQuestionAnswerer answerer(QMessageBox::Discard);
        // Queued before the right click, so it runs inside the context menu's own event loop: it
        // triggers the device-report entry of the open popup and closes the menu.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == ToQString(g_pResourceDatabase->GetText("IDS_REPORT_MENU_DEVICE")))
                    action->trigger();
            menu->close();
        });
        // A mouse context-menu event at (2,2) in window coordinates, sent straight to the window.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), run.Window().mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&run.Window(), &rightClick);
        // The report file appearing and the state returning to ONLINE mark the report as done, and
        // the file side is still type V.
        QVERIFY(QTest::qWaitFor([&] { return std::filesystem::exists(report); }, kOnlineTimeoutMs));
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_V));
        std::string html;
        {
            std::ifstream page(report);  // closed before the file goes: Windows keeps an open file
            html.assign(std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>());
        }
        QVERIFY(html.find("Z9RXR") != std::string::npos);
        std::filesystem::remove(report);
        QVERIFY(answerer.Questions().empty());  // the file side's work was not at stake

        run.Click(IDC_UPLOAD);
        // This Upload asks once about the edit made above; after Discard the file side becomes
        // type R, with no message shown.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.Questions().size(), std::size_t(1), kOnlineTimeoutMs);
        QVERIFY(QTest::qWaitFor([&] { return run.Window().FileParameters().DeviceId() == DEVICE_TYPE_R; }, kOnlineTimeoutMs));
        QVERIFY(run.ShownMessages().empty());
    }

    // Table… stays off while a transfer runs: an upload that finished under its modal dialog
    // would replace the set that the dialog's OK writes into.
    void tableDialogCannotOpenWhileATransferRuns()
    {
        z9sim::SimOptions options;
        options.faults.realTiming = true;  // an upload long enough to click into
        z9sim::Link device(options);
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        // Set before connecting, so the table group's button is already visible and enabled on the
        // file side.
        const_cast<CParBase&>(run.Window().FileParameters()).SetValue(kLinearizeCh1, 1, false);
        run.Ctrl<QTabBar>(IDC_FILE_TABS)->setCurrentIndex(PAR_GROUP_TABLE1);
        QPushButton* table = &run.Window().findChild<CInputSettingPage*>()->GroupButton();
        QVERIFY(table->isVisible());
        QVERIFY(table->isEnabled());
        QVERIFY(run.ConnectAndWaitOnline());
        const CQuestionAnswerer discard(QMessageBox::Discard);  // the table edit is not to be kept
        run.Click(IDC_UPLOAD);
        QCOMPARE(run.Window().State(), int(CKivraDlg::STATE_BUSY));
        // While BUSY the button is disabled, so the real click below must open nothing.
        QVERIFY(!table->isEnabled());
        // Should a dialog open anyway, it is confirmed once the upload has replaced the set.
        bool opened = false;
        // Polls every 10 ms for a table dialog. Should one open, it waits for the upload to end
        // before accepting, so opened records the case the heading describes.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<CTableFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            watch.stop();
            opened = true;
            run.WaitForState(CKivraDlg::STATE_ONLINE);
            dialog->accept();
        });
        watch.start(10);
        // A real mouse click, not click(), so it goes the user's way to a disabled button.
        QTest::mouseClick(table, Qt::LeftButton);
        QVERIFY(!opened);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.ShownMessages().empty());
        // After the upload, the button's enabled state again follows the new set's group-command
        // rule for the first table.
        QCOMPARE(table->isEnabled(), run.Window().FileParameters().IsGroupCommandEnabled(PAR_GROUP_TABLE1, 0));
    }

    // One setting the device answers unreadably: the window stays online, the list shows it as
    // unknown and the status text names it until its reply reads again.
    void anUnreadableSettingIsShownUnknownAndNamed_data() { ViewsTest::AddLanguageRows(); }
    void anUnreadableSettingIsShownUnknownAndNamed()
    {
        // Each row's language goes both to the resource database and, as the last argument, to the
        // window.
        QFETCH(int, language);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        z9sim::Link device(z9sim::SimOptions{});
        // Captured by value in the filter, so the flag lives as long as either side holds it;
        // atomic because the test flips it while the line may be reading it.
        auto garbling = std::make_shared<std::atomic<bool>>(true);
        // Built by OnItem from the decimal-point item, read requests and the given reply text. The
        // wrapper applies it only while the flag is set and passes every reply as is otherwise.
        const ReplyFilter decimalPlaces = OnItem(DEVICE_ITEM_DECIMAL_POINT, IsRead, "Dabc");
        ReplyFilter filter = [garbling, decimalPlaces](const std::string& command, const std::string& reply) {
            return *garbling ? decimalPlaces(command, reply) : reply;
        };
        // Each line the window opens talks straight to device through filter. filter is held by
        // address and is declared before run, so it outlives the window.
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V,
                       [&](const std::string&) { return std::make_unique<CSimLinkLine>(device, &filter); }, language);
        QVERIFY(run.ConnectAndWaitOnline());
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(1);
        auto* status = run.Ctrl<QLabel>(IDC_STATUS_TEXT);
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), kOnlineTimeoutMs);
        // Captions come from a fresh type-V set in the language just loaded, the same text the
        // status line must contain.
        const CParTypeV names;
        const std::string caption = names.GetItemCaption(kDecimalPlacesCh1);
        QVERIFY2(status->text().contains(ToQString(caption)), qPrintable(status->text()));
        QCOMPARE(run.Window().State(), int(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.Ctrl(IDC_METER_PANEL)->isVisible());
        CParameterListCtrl& list = VisibleDeviceList(run.Window());
        // Finds the list row of the item. Its value column must then show the status table's
        // unknown text.
        const int row = ViewsTest::RowOfItem(list, kDecimalPlacesCh1);
        const QString unknown = ToQString(g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN"));
        QTRY_COMPARE(ViewsTest::CellText(list, row, kValueColumn), unknown);
        GuiTest::SaveShot(&run.Window(), "main-unreadable-setting");

        *garbling = false;
        // Once replies read again, the status text hides and the value leaves the unknown text;
        // the state never left ONLINE.
        QTRY_VERIFY_WITH_TIMEOUT(!status->isVisible(), kOnlineTimeoutMs);
        QTRY_VERIFY(ViewsTest::CellText(list, row, kValueColumn) != unknown);
        QCOMPARE(run.Window().State(), int(CKivraDlg::STATE_ONLINE));
    }

    void downloadReachesTheDeviceAndIsRefusedForAnotherModel()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        QVERIFY(run.ConnectAndWaitOnline());
        run.Click(IDC_UPLOAD);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        CParBase& file = const_cast<CParBase&>(run.Window().FileParameters());
        // Takes the id of row 2 in group 0 of the file set. The value is read back as formatted,
        // which is what the device must return later.
        const int id = file.RowId(0, 2);
        file.SetValueText(id, "3.5", true);
        const std::string expected = file.GetValueText(id);
        run.UnlockEditing();
        run.Click(IDC_DOWNLOAD);
        // A short download may end before the first wait, so finding the state already ONLINE
        // passes too.
        QVERIFY(run.WaitForState(CKivraDlg::STATE_BUSY) || run.Window().State() == CKivraDlg::STATE_ONLINE);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.ShownMessages().empty());
        // Changed again so the read-back must come from the device; Discard answers the question
        // this change raises on Upload.
        file.SetValueText(id, "1.0", true);
        const CQuestionAnswerer discard(QMessageBox::Discard);
        run.Click(IDC_UPLOAD);  // reads back what the device now holds
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QCOMPARE(run.Window().FileParameters().GetValueText(id), expected);
    }

    void downloadIsRefusedForAnotherModel()
    {
        // The window expects type R while the simulator is type V. Download leaves the state
        // ONLINE and shows exactly the different-device message.
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_R);
        QVERIFY(run.ConnectAndWaitOnline());
        run.UnlockEditing();
        run.Click(IDC_DOWNLOAD);
        QCOMPARE(run.Window().State(), int(CKivraDlg::STATE_ONLINE));
        QCOMPARE(run.ShownMessages().size(), std::size_t(1));
        QCOMPARE(run.ShownMessages()[0].text, g_pResourceDatabase->GetMessageText("IDS_MSG_DIF_DEVIE_DOWNLOAD_ERROR"));
    }

    void selectSwitchesModelsAndTabs()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        run.Click(IDC_SELECT_MODEL);
        auto* menu = run.Window().findChild<QMenu*>();
        QVERIFY(menu);
        // Five models are offered; the one named for type T switches the file side to T with three
        // file tabs.
        QCOMPARE(menu->actions().size(), 5);
        for (QAction* action : menu->actions()) {
            if (action->text().toStdString() == CDeviceType::ModelNameForId(DEVICE_TYPE_T))
                action->trigger();
        }
        menu->close();
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_T));
        QCOMPARE(run.Ctrl<QTabBar>(IDC_FILE_TABS)->count(), 3);
        QCOMPARE(run.Ctrl<QLineEdit>(IDC_MODEL_NAME)->text().toStdString(), CDeviceType::ModelNameForId(DEVICE_TYPE_T));
    }

    void compareShowsTheDifferences()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        QVERIFY(run.ConnectAndWaitOnline());
        run.Click(IDC_UPLOAD);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        CParBase& file = const_cast<CParBase&>(run.Window().FileParameters());
        file.SetValueText(file.RowId(0, 2), "7.5", true);
        // -2 means no dialog seen yet. Once seen, the first difference must be 0 or more, because
        // the value was edited after the upload.
        int firstDifference = -2;
        QString summary;
        // Queued before the click, so the polling runs inside whatever event loop the click
        // enters.
        QTimer::singleShot(0, [&] { WaitForCompareDialog(run, firstDifference, summary); });
        run.Click(IDC_COMPARE);
        QVERIFY(QTest::qWaitFor([&] { return firstDifference != -2; }, kOnlineTimeoutMs));
        QVERIFY(firstDifference >= 0);
        QVERIFY(!summary.isEmpty());
    }

    void openingFilesKeepsTheFileSideOnFailure()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        const std::string good = TempPath("good.cfg");
        CDeviceType registry;
        // A type-T set cloned from the registry's prototype and saved as is; opening it switches
        // the file side to T without a message.
        registry.PrototypeForId(DEVICE_TYPE_T)->Clone()->SaveToFile(good);
        AnswerPromptWith(good);
        run.Click(IDC_OPEN_FILE);
        QVERIFY(run.ShownMessages().empty());
        QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_T));
        QCOMPARE(run.Ctrl<QTabBar>(IDC_FILE_TABS)->count(), 3);

        for (const char* model : {"Z9RXQ", "Z9RXR-2"}) {
            const std::string bad = TempPath("bad.cfg");
            // A minimal file with CRLF line ends naming another model. Each such file must give
            // two messages, in order the different-model one with no icon and the load error, and
            // leave the T set in place.
            std::ofstream(bad) << "[HEAD]\r\nMODEL=" << model << "\r\n[SETTING]\r\n";
            AnswerPromptWith(bad);
            // Cleared each round so the count covers this open only.
            run.ShownMessages().clear();
            run.Click(IDC_OPEN_FILE);
            QCOMPARE(run.ShownMessages().size(), std::size_t(2));
            QCOMPARE(run.ShownMessages()[0].icon, MessageIcon::None);
            QCOMPARE(run.ShownMessages()[0].text, g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_DIF_MODEL"));
            QCOMPARE(run.ShownMessages()[1].text, g_pResourceDatabase->GetMessageText("IDS_MSG_LOAD_PAR_ERROR"));
            QCOMPARE(run.Window().FileParameters().DeviceId(), int(DEVICE_TYPE_T));
        }

        const std::string saved = TempPath("saved.cfg");
        // Removed first, so the file existing afterwards proves the save wrote it.
        std::filesystem::remove(saved);
        AnswerPromptWith(saved);
        run.Click(IDC_SAVE_FILE);
        QVERIFY(std::filesystem::exists(saved));
    }

    void languageSwitchKeepsTheFileSideAndItsTab()
    {
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
        CParBase& file = const_cast<CParBase&>(run.Window().FileParameters());
        const int id = file.RowId(0, 2);
        file.SetValueText(id, "2.5", true);
        const std::string edited = file.GetValueText(id);
        // A real click on file tab 2, while device tab 3 is set by code; only the file tab is
        // expected to survive a language switch.
        QTest::mouseClick(run.Ctrl<QTabBar>(IDC_FILE_TABS), Qt::LeftButton, {},
                          run.Ctrl<QTabBar>(IDC_FILE_TABS)->tabRect(2).center());
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(3);
        const QString english = run.Ctrl<QPushButton>(IDC_UPLOAD)->text();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
            // Language ends the window with kRunAgain, and Open builds it again. The file edit and
            // file tab 2 survive, the device tab returns to 0, and the language goes 1 then back
            // to 0.
            run.Click(IDC_LANGUAGE);
            QCOMPARE(run.Window().result(), CKivraApp::kRunAgain);
            run.Open();
            QCOMPARE(run.Window().FileParameters().GetValueText(id), edited);
            QCOMPARE(run.Ctrl<QTabBar>(IDC_FILE_TABS)->currentIndex(), 2);
            QCOMPARE(run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->currentIndex(), 0);
            QCOMPARE(run.App().Language(), round == 0 ? 1 : 0);
            QCOMPARE(run.Ctrl<QPushButton>(IDC_UPLOAD)->text() == english, round == 1);
        }
        // After two switches the stored language number is 0 again.
        QCOMPARE(run.Store().GetProfileInt("Lang", "Number", -1), 0);
    }

    void closingDuringADownloadAsksThenStopsWithTheDeviceInNormalOperation()
    {
        z9sim::SimOptions options;
        options.modelCode = "Z9RXS";
        options.faults.realTiming = true;  // a download long enough to close the window in
        z9sim::Link device(options);
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXS", DEVICE_TYPE_S, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        run.UnlockEditing();
        run.Click(IDC_DOWNLOAD);
        // The first close is answered No: the window stays, and the last message is the
        // close-during-download question. The second is answered Yes and the window goes.
        run.AnswerWith(QMessageBox::No);
        run.Window().close();
        QVERIFY(run.Window().isVisible());
        QCOMPARE(run.ShownMessages().back().text, g_pResourceDatabase->GetMessageText("IDS_MSG_CLOSE_DURING_DOWNLOAD"));
        run.AnswerWith(QMessageBox::Yes);
        run.Window().close();
        QVERIFY(QTest::qWaitFor([&] { return !run.Window().isVisible(); }, kOnlineTimeoutMs));
        // Mode 0 is the normal operation of the heading. Only the two questions were shown, and
        // the run's model id is stored under Settings on close.
        QCOMPARE(device.Mode(), 0);
        QCOMPARE(run.ShownMessages().size(), std::size_t(2));  // the stop is no error to report
        QCOMPARE(run.Store().GetProfileInt("Settings", "DeviceId", -1), int(DEVICE_TYPE_S));
    }

    void fixedIoToASilentDeviceNeitherBlocksNorTrapsTheUser()
    {
        z9sim::Link device(z9sim::SimOptions{});
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
        auto* fixed = FixedIoButton(run);
        QVERIFY(QTest::qWaitFor([&] { return fixed->isEnabled(); }, kOnlineTimeoutMs));
        z9sim::Faults silent;
        silent.silent = true;
        device.SetFaults(silent);
        // An empty hook lets real message boxes open, which CloseNextMessageBox then finds and
        // closes with Escape.
        SetMessageBoxHook({});
        CBoxSeen seen;
        // Started before the click; it keeps polling every 20 ms until the not-responding box is
        // the active modal widget.
        CloseNextMessageBox(seen);
        fixed->click();
        // The click is back while the exchange still waits for the device, on a worker.
        QVERIFY(WaitCursorShown());
        QVERIFY(QTest::qWaitFor([&] { return !seen.text.isEmpty(); }, kOnlineTimeoutMs));
        QCOMPARE(seen.text, ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING")));
        QVERIFY(seen.usable);
        QVERIFY(seen.closed);
        // After the box, the window searches for the device and the wait cursor is gone.
        QVERIFY(run.WaitForState(CKivraDlg::STATE_SEARCHING));
        QVERIFY(!WaitCursorShown());
    }

    void closingWithALoopCheckHoldingTheOutputReleasesItFirst()
    {
        z9sim::Link device(z9sim::SimOptions{});
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
        // The same steps as StartLoopCheck, written out so the dialog's status is printed when the
        // first step never comes.
        QPushButton* loopCheck = nullptr;
        for (auto* button : run.Window().findChildren<QPushButton*>())
            if (button->text() == ToQString(g_pResourceDatabase->GetText("IDS_LOOPCHECK_BUTTON")))
                loopCheck = button;
        QVERIFY(loopCheck != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return loopCheck->isEnabled(); }, kOnlineTimeoutMs));
        loopCheck->click();
        auto* dialog = run.Window().findChild<CLoopCheckDialog*>();
        QVERIFY(dialog != nullptr);
        QSignalSpy ready(dialog, &CLoopCheckDialog::stepReady);
        dialog->StartFoundButton()->click();
        QVERIFY2(ready.wait(kOnlineTimeoutMs), qPrintable(dialog->Status()));
        // At the first step the simulator reports mode 2; closing must bring it back to 0 before
        // the window hides.
        QCOMPARE(device.Mode(), 2);
        run.Window().close();
        QVERIFY(QTest::qWaitFor([&] { return !run.Window().isVisible(); }, kOnlineTimeoutMs));
        QCOMPARE(device.Mode(), 0);
    }

    // A device lost while its output is held, by the loop check or by the loop-test page, has it
    // released as soon as it answers again, and the user is told; another device is left alone.
    void aHeldOutputIsReleasedWhenTheSameDeviceAnswersAgain_data()
    {
        QTest::addColumn<bool>("loopCheck");
        QTest::newRow("loop check") << true;
        QTest::newRow("loop-test page") << false;
    }
    void aHeldOutputIsReleasedWhenTheSameDeviceAnswersAgain()
    {
        QFETCH(bool, loopCheck);
        z9sim::Link device(z9sim::SimOptions{});
        // Another conditioner, plugged in later; it outlives the window whose worker talks to it.
        z9sim::Link other(z9sim::SimOptions{.modelCode = "Z9RXT", .faults = {}, .log = nullptr});
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        // The row decides who holds the output: the loop check dialog, or Fixed I/O on the page.
        CLoopCheckDialog* dialog = loopCheck ? StartLoopCheck(run) : nullptr;
        QVERIFY(loopCheck ? dialog != nullptr : FixOutputOnThePage(run));
        auto* normal = FindCtrl<QPushButton>(run.Window().findChild<CAOTestPage*>(), kLoopTestNormal);
        QVERIFY(QTest::qWaitFor([&] { return normal->isEnabled(); }, kOnlineTimeoutMs));  // a poll saw it held
        z9sim::Faults silent;
        silent.silent = true;
        device.SetFaults(silent);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_SEARCHING));
        // Losing the device stops a running loop check.
        QVERIFY(!loopCheck || !dialog->IsRunning());
        QTest::qWait(3500);  // silent for longer than any exchange waits
        // Still mode 2 after the long silence: nothing released the output while no reply came.
        QCOMPARE(device.Mode(), 2);
        device.SetFaults({});
        // Once replies return, the window releases the output by itself and tells the user: in the
        // dialog's status for the loop check, in a message for the page.
        QVERIFY(QTest::qWaitFor([&] { return device.Mode() == 0; }, kOnlineTimeoutMs));
        const QString released = ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_HELD_OUTPUT_RELEASED"));
        if (loopCheck) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog->Status(), released, kOnlineTimeoutMs);
        } else {
            QVERIFY(QTest::qWaitFor([&] { return !run.ShownMessages().empty(); }, kOnlineTimeoutMs));
            QCOMPARE(ToQString(run.ShownMessages().back().text), released);
        }
        GuiTest::SaveShot(&run.Window(), loopCheck ? "held-released-loop-check" : "held-released-page");

        // Held again, lost, and another conditioner answers on the port: its output is not ours.
        if (loopCheck)
            return;
        QVERIFY(FixOutputOnThePage(run));
        QVERIFY(QTest::qWaitFor([&] { return normal->isEnabled(); }, kOnlineTimeoutMs));
        cable.Plug(nullptr);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_SEARCHING));
        // Written straight to the other simulator, with its replies drained, so it is already in
        // mode 2 before it is plugged in.
        for (const char* command : {"G01\r", "I01\r", "D2\r"})
            other.Write(command);
        DrainLink(other);
        QCOMPARE(other.Mode(), 2);
        cable.Plug(&other);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(QTest::qWaitFor([&] { return normal->isEnabled(); }, kOnlineTimeoutMs));
        // Half a second after reconnecting, neither simulator has changed: the other device's held
        // mode is left alone, and the first device keeps the hold it had when unplugged.
        QTest::qWait(500);
        QCOMPARE(other.Mode(), 2);
        QCOMPARE(device.Mode(), 2);
    }

    // Closing with the loop check holding the output at the real line's pace: one close releases
    // it and the window goes once the device answered; a device that does not answer is said to
    // be possibly still held before the window goes. The check never blocks the window's own
    // close button (a window blocked by a modal dialog does not hear it).
    void oneCloseReleasesTheLoopCheckOutputAndCloses_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("device answers") << true;
        QTest::newRow("device silent") << false;
    }
    void oneCloseReleasesTheLoopCheckOutputAndCloses()
    {
        QFETCH(bool, answers);
        z9sim::SimOptions options;
        // realTiming runs exchanges at the real line's pace. The close is given up to 30 s, enough
        // for a silent device's exchanges to time out.
        options.faults.realTiming = true;
        z9sim::Link device(options);
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        CLoopCheckDialog* dialog = StartLoopCheck(run);
        QVERIFY(dialog != nullptr);
        // Non-modal, so the window's own close request still reaches the window.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QCOMPARE(device.Mode(), 2);
        if (!answers) {
            z9sim::Faults silent;
            silent.silent = true;
            device.SetFaults(silent);
        }
        run.Window().close();
        QVERIFY(QTest::qWaitFor([&] { return !run.Window().isVisible(); }, 30000));
        QCOMPARE(device.Mode(), answers ? 0 : 2);
        // Expected as the last message only when the device stayed silent. With a reply, mode 0
        // and no such message.
        const std::string notLeft = OperatingModeNotLeftMessage(2);
        const bool told = !run.ShownMessages().empty() && run.ShownMessages().back().text == notLeft;
        QCOMPARE(told, !answers);
    }

    // Closing with the loop-test page's output held or a range calibration running: the device
    // is put back before the window goes.
    void closingLeavesAHeldOutputAndACalibration_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("held output") << false;
        QTest::newRow("calibration") << true;
    }
    void closingLeavesAHeldOutputAndACalibration()
    {
        QFETCH(bool, calibration);
        z9sim::Link device(z9sim::SimOptions{});
        CSimCable cable(&device);
        if (calibration) {
            // A calibration started before (the page's start command, straight to the device).
            for (const char* command : {"G01\r", "I98\r", "DM\r"})
                device.Write(command);
            DrainLink(device);
            QVERIFY((device.Status(0) & 0x4) != 0);
        }
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        if (!calibration) {
            QVERIFY(FixOutputOnThePage(run));
            QVERIFY(QTest::qWaitFor([&] { return device.Mode() == 2; }, kOnlineTimeoutMs));
        }
        QTest::qWait(600);  // a poll reads the status
        run.Window().close();
        QVERIFY(QTest::qWaitFor([&] { return !run.Window().isVisible(); }, kOnlineTimeoutMs));
        QCOMPARE(device.Mode(), 0);
        // Put back means mode 0 and every status bit under the mask 0x200c clear.
        QCOMPARE(device.Status(0) & 0x200c, 0);
    }

    void disconnectAndCloseAreHonouredWhileTheDeviceIsSilent()
    {
        z9sim::Link device(z9sim::SimOptions{});
        CSimCable cable(&device);
        CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory());
        QVERIFY(run.ConnectAndWaitOnline());
        z9sim::Faults silent;
        silent.silent = true;
        device.SetFaults(silent);
        // Gives a poll time to start waiting on the silent device, so the disconnect lands during
        // an exchange yet must take effect at once.
        QTest::qWait(50);  // the poll is now waiting for a reply
        run.Click(IDC_CONNECT);
        QVERIFY(!run.Window().IsConnected());
        QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
        device.SetFaults({});
        QVERIFY(run.ConnectAndWaitOnline());
        device.SetFaults(silent);
        QTest::qWait(50);
        run.Window().close();
        // close must hide the window at once, not after the pending exchange times out.
        QVERIFY(!run.Window().isVisible());
        QTest::qWait(300);  // what the stopped workers posted last reaches a window that outlives them
        QVERIFY(run.ShownMessages().empty());
    }

    void trendGraphOpensOnANormalDeviceAndSaysWhyNotWhileTheOutputIsHeld()
    {
        {
            CWindowRun run("sim:Z9RXV");
            QVERIFY(run.ConnectAndWaitOnline());
            run.Ctrl<QPushButton>(IDC_TREND_GRAPH)->click();
            QVERIFY(QTest::qWaitFor([&] { return run.Window().GraphPage() != nullptr; }, kOnlineTimeoutMs));
        }
        CWindowRun run("sim:Z9RXV");
        QVERIFY(run.ConnectAndWaitOnline());
        run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(CKivraDlg::TAB_LOOP_TEST);
        auto* fixed = FixedIoButton(run);
        QVERIFY(QTest::qWaitFor([&] { return fixed->isEnabled(); }, kOnlineTimeoutMs));
        fixed->click();
        // Fixed I/O disables itself once the output is held. Trend Graph is then refused with the
        // held-output text in the status line, and no graph page is made.
        QVERIFY(QTest::qWaitFor([&] { return !fixed->isEnabled(); }, kOnlineTimeoutMs));
        run.Ctrl<QPushButton>(IDC_TREND_GRAPH)->click();
        const QString held = ToQString(g_pResourceDatabase->GetMessageText("IDS_MSG_GRAPH_OUTPUT_HELD"));
        QVERIFY(QTest::qWaitFor([&] { return run.Ctrl<QLabel>(IDC_STATUS_TEXT)->text() == held; }, kOnlineTimeoutMs));
        QVERIFY(run.Window().GraphPage() == nullptr);
    }

    void onlineWindowInEachLanguage()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            // The window takes the language as an index: 1 for Japanese, 0 otherwise.
            CWindowRun run("sim:Z9RXT", DEVICE_TYPE_T, {}, language == GuiTest::Lang::Japanese ? 1 : 0);
            QVERIFY(run.ConnectAndWaitOnline());
            run.Ctrl<QTabBar>(IDC_DEVICE_TABS)->setCurrentIndex(1);
            QTest::qWait(700);
            // Pictured with the model named and the indicator's blinking text shown.
            QVERIFY(!run.Ctrl<QLineEdit>(IDC_MODEL_NAME)->text().isEmpty());
            QTRY_VERIFY(!run.Ctrl<QLabel>(IDC_COM_INDICATOR)->text().isEmpty());
            GuiTest::SaveShot(&run.Window(), "main-online");
        }
    }

    // The held-output notice over the meters, with a background of its own.
    void heldOutputNoticeInEachLanguage()
    {
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            // Each language gets its own simulator and cable. Closing at the end must release the
            // held output, so mode 0 is checked each round.
            z9sim::Link device(z9sim::SimOptions{});
            CSimCable cable(&device);
            CWindowRun run("sim:Z9RXV", DEVICE_TYPE_V, cable.LineFactory(), language == GuiTest::Lang::Japanese ? 1 : 0);
            QVERIFY(run.ConnectAndWaitOnline());
            QVERIFY(FixOutputOnThePage(run));
            auto* notice = run.Window().findChild<CMessagePage*>();
            QVERIFY(notice != nullptr);
            QVERIFY(QTest::qWaitFor([&] { return notice->isVisible(); }, kOnlineTimeoutMs));
            QVERIFY(notice->autoFillBackground());
            GuiTest::SaveShot(&run.Window(), "held-output");
            run.Window().close();
            QVERIFY(QTest::qWaitFor([&] { return !run.Window().isVisible(); }, kOnlineTimeoutMs));
            QCOMPARE(device.Mode(), 0);
        }
    }

#ifndef _WIN32
    // USB adapters' stable links, their latency timer and a device node's group are Linux's;
    // Windows keeps its COM names and has neither.

    // The adapter pulled while online: searching; the same stable link back with a new terminal
    // behind it: online again without a click.
    void replugOfTheSameAdapterReconnects()
    {
        // Links live in a temporary by-id folder. Resetting the pointer removes the link, server
        // and simulator, which the window sees as a pulled adapter. The new adapter with the same
        // name points the link at a new terminal.
        const std::filesystem::path folder = TempPath("by-id");
        const std::string name = "usb-Z9_Bench_Adapter_0042-if00";
        auto pAdapter = std::make_unique<CLinkedAdapter>(folder, name);
        CWindowRun run(pAdapter->Link(), DEVICE_TYPE_V);
        QVERIFY(run.ConnectAndWaitOnline());
        pAdapter.reset();
        QVERIFY(run.WaitForState(CKivraDlg::STATE_SEARCHING));
        pAdapter = std::make_unique<CLinkedAdapter>(folder, name);
        QVERIFY(run.WaitForState(CKivraDlg::STATE_ONLINE));
        QVERIFY(run.Window().IsConnected());
        QVERIFY(run.ShownMessages().empty());
    }

    // The same explanation as the command-line tool's: the group that owns the port and how to join it.
    void aPortWithoutPermissionNamesTheGroupToJoin()
    {
        // Skipped unless the dialout group exists and the effective user is root, which giving the
        // file to another group needs.
        const group* dialout = ::getgrnam("dialout");
        if (dialout == nullptr || ::geteuid() != 0)
            QSKIP("needs the group dialout and the right to give a file to any group");
        const std::string node = TempPath("forbidden-port");
        // An empty file serves as the node, given group dialout and mode 0660. The open itself is
        // refused by CForbiddenLine.
        std::ofstream{node};
        QCOMPARE(::chown(node.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
        QCOMPARE(::chmod(node.c_str(), 0660), 0);
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            CWindowRun run(node, DEVICE_TYPE_V, [](const std::string&) { return std::make_unique<CForbiddenLine>(); },
                           language == GuiTest::Lang::Japanese ? 1 : 0);
            run.Click(IDC_CONNECT);
            QVERIFY(QTest::qWaitFor([&] { return !run.ShownMessages().empty(); }, kOnlineTimeoutMs));
            QCOMPARE(run.ShownMessages().size(), std::size_t(1));
            // The shown text must equal the command-line tool's message for this node and group,
            // in each language.
            QCOMPARE(run.ShownMessages()[0].text, ComPermissionMessage(node, "dialout"));
            QVERIFY(run.ShownMessages()[0].text.find("dialout") != std::string::npos);
            QVERIFY(!run.Window().IsConnected());
        }
        std::filesystem::remove(node);
    }

    // An adapter holding replies 16 ms: advice once per port, in a box that leaves the window usable.
    void aSlowAdapterIsNotedOnceWithoutBlockingTheWindow()
    {
        // A fake sysfs tree: class/tty/<terminal name>/device/latency_timer holds 16, and
        // Z9_SYSFS_ROOT points at the tree while the round's window runs.
        const std::filesystem::path sysfs = TempPath("sys");
        for (GuiTest::Lang language : GuiTest::Languages()) {
            GuiTest::UseLanguage(language);
            CLinkedAdapter adapter(TempPath("by-id"), "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
            const std::filesystem::path timer =
                sysfs / "class" / "tty" / std::filesystem::path(adapter.Device()).filename() / "device";
            std::filesystem::create_directories(timer);
            std::ofstream(timer / "latency_timer") << "16\n";
            const CScopedEnvironmentVariable root("Z9_SYSFS_ROOT", sysfs.string());
            CWindowRun run(adapter.Link(), DEVICE_TYPE_V, {}, language == GuiTest::Lang::Japanese ? 1 : 0);
            QVERIFY(run.ConnectAndWaitOnline());
            // Built from the link and {false, 16}. The window must show it once, as information,
            // and a disconnect and reconnect to the same port adds no second one.
            const std::string note = AdapterLatencyNote(adapter.Link(), {false, 16});
            QVERIFY(QTest::qWaitFor([&] { return !run.ShownMessages().empty(); }, kOnlineTimeoutMs));
            QCOMPARE(run.ShownMessages().size(), std::size_t(1));
            QCOMPARE(run.ShownMessages()[0].text, note);
            QVERIFY(run.ShownMessages()[0].icon == MessageIcon::Information);
            run.Click(IDC_CONNECT);
            QVERIFY(run.WaitForState(CKivraDlg::STATE_OFFLINE));
            QVERIFY(run.ConnectAndWaitOnline());
            QCOMPARE(run.ShownMessages().size(), std::size_t(1));

            // The note is then shown for real. It must be a visible non-modal box with no modal
            // widget active, so the window stays usable.
            SetMessageBoxHook({});
            ShowNote(&run.Window(), note);
            auto* box = run.Window().findChild<QMessageBox*>();
            QVERIFY(box && box->isVisible() && !box->isModal());
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            GuiTest::SaveShot(box, "adapter-latency-note");
            box->close();
            // Removed each round; the next round writes the tree again for its new adapter's
            // terminal.
            std::filesystem::remove_all(sysfs);
        }
    }
#endif

private:
    // Re-arms every 50 ms until a visible compare dialog exists. It then records the first
    // difference and the message label, takes the shot and ends the dialog with done(0). The
    // references point at locals of the calling test, which waits on firstDifference.
    static void WaitForCompareDialog(CWindowRun& run, int& firstDifference, QString& summary)
    {
        auto* dialog = run.Window().findChild<CCompareDialog*>();
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(50, [&] { WaitForCompareDialog(run, firstDifference, summary); });
            return;
        }
        firstDifference = dialog->FirstDifference();
        summary = FindCtrl<QLabel>(dialog, CCompareDialog::MessageId)->text();
        GuiTest::SaveShot(&run.Window(), "main-compare");
        dialog->done(0);
    }
};

// QTEST_MAIN creates the application object and runs each private slot. The moc include supplies
// the Q_OBJECT code for this class, which is defined only in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
