// The window base every dialog shares: texts by control id, message boxes, file prompts,
// queued observer notifications.
#include "gui_test_support.h"

#include "app/observer_dialog.h"
#include "text/private_exception.h"
#include "views/ctrl_id.h"
#include "views/file_prompt.h"
#include "views/gui_texts.h"
#include "views/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>
#include <vector>

namespace {

// Records every source handed to OnObserverUpdate and whether it was handled on the dialog's own
// thread; both vectors grow together, so index i in each describes the same notification.
class CRecordingDialog : public CObserverDialog {
public:
    std::vector<CObservable*> m_received;
    std::vector<bool> m_onUiThread;

protected:
    void OnObserverUpdate(CObservable* source) override
    {
        m_received.push_back(source);
        // thread() is the thread the dialog object lives in, here the test's main thread, so true
        // means the update was delivered on the UI thread and not on whichever thread called
        // NotifyObservers.
        m_onUiThread.push_back(QThread::currentThread() == thread());
    }
};

// Adds nothing to CObservable; it only gives the tests a concrete observable to notify.
class CSource : public CObservable {};

// Dialog 102 in miniature: a button inside a group box, and a child page with its own dialog id.
struct MainLike {
    QDialog dialog;
    // Starts with a placeholder text so the test can see whether ApplyGuiTexts replaced it; the
    // layouts below reparent every one of these widgets to the dialog, which deletes them.
    QPushButton* pConnect = new QPushButton(QStringLiteral("template"));
    QGroupBox* pGroup = new QGroupBox;
    QWidget* pPage = new QWidget;
    QPushButton* pPageButton = new QPushButton(QStringLiteral("page"));
    // Its id 4242 is expected to have no text in dialog 102, so the test checks it keeps "kept".
    QLabel* pUnknown = new QLabel(QStringLiteral("kept"));

    MainLike()
    {
        auto* layout = new QVBoxLayout(&dialog);
        auto* groupLayout = new QVBoxLayout(pGroup);
        groupLayout->addWidget(pConnect);
        layout->addWidget(pGroup);
        layout->addWidget(pUnknown);
        auto* pageLayout = new QVBoxLayout(pPage);
        pageLayout->addWidget(pPageButton);
        layout->addWidget(pPage);
        SetCtrlId(pConnect, 1048);
        SetCtrlId(pGroup, 1069);
        SetCtrlId(pUnknown, 4242);
        // The page carries its own dialog id and holds a button reusing control id 1048, so
        // relabelling dialog 102 must stop at the page and leave that button as "page".
        SetDialogId(pPage, 130);
        SetCtrlId(pPageButton, 1048);
    }
};

}  // namespace

class WindowBaseTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function; one data row below switches to Japanese, so every test
    // starts again from English.
    void init() { GuiTest::UseLanguage(GuiTest::Lang::English); }
    void cleanup()
    {
        // The hooks set by tests capture that test's locals by reference, so they are cleared
        // before those locals are gone and a later prompt or box would call into them.
        SetMessageBoxHook({});
        SetFilePromptHook({});
    }

    void textsRelabelByControlIdAndStopAtPages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("connect");
        // The title is the same in both languages; only the Connect button's text differs.
        QTest::newRow("en") << int(GuiTest::Lang::English) << "Z9RCFG" << "Connect";
        QTest::newRow("ja") << int(GuiTest::Lang::Japanese) << "Z9RCFG" << "接続";
    }
    void textsRelabelByControlIdAndStopAtPages()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, connect);
        GuiTest::UseLanguage(GuiTest::Lang(language));
        MainLike window;
        ApplyGuiTexts(102, &window.dialog);
        QCOMPARE(window.dialog.windowTitle(), title);
        QCOMPARE(window.pConnect->text(), connect);
        QVERIFY(!window.pGroup->title().isEmpty());
        QCOMPARE(window.pUnknown->text(), QStringLiteral("kept"));
        QCOMPARE(window.pPageButton->text(), QStringLiteral("page"));
        QCOMPARE(FindCtrl<QPushButton>(window.pPage, 1048), window.pPageButton);
        // FindCtrl matches the type as well as the id: 1048 exists, but as a QPushButton, so
        // asking for a QCheckBox yields null.
        QVERIFY(FindCtrl<QCheckBox>(&window.dialog, 1048) == nullptr);
    }

    void filterTurnsIntoQtForm_data()
    {
        QTest::addColumn<QString>("pipes");
        QTest::addColumn<QString>("qt");
        // Pipe form is name|patterns pairs closed by "||"; semicolons between patterns become
        // spaces, e.g. "Tables|*.txt;*.csv||" gives "Tables (*.txt *.csv)", and a name already
        // showing its patterns is not given them twice.
        QTest::newRow("two") << "Config Files|*.cfg|All Files|*.*||" << "Config Files (*.cfg);;All Files (*.*)";
        QTest::newRow("named with patterns") << "Text (*.txt)|*.txt||" << "Text (*.txt)";
        QTest::newRow("several patterns") << "Tables|*.txt;*.csv||" << "Tables (*.txt *.csv)";
        QTest::newRow("empty") << "" << "";
    }
    void filterTurnsIntoQtForm()
    {
        QFETCH(QString, pipes);
        QFETCH(QString, qt);
        QCOMPARE(QtFilter(pipes.toStdString()), qt);
    }

    void promptHookSeesTheCallersArguments()
    {
        bool sawSave = false;
        std::string sawTitle, sawExt;
        // The hook stands in for the chooser: it writes the path and returns true as if the user
        // accepted.
        SetFilePromptHook([&](bool save, const std::string& title, const std::string& ext, const std::string&,
                              std::string& path) {
            sawSave = save;
            sawTitle = title;
            sawExt = ext;
            path = "/tmp/chosen.cfg";
            return true;
        });
        std::string path;
        QVERIFY(PromptSaveFile("Save", "cfg", "Cfg|*.cfg||", nullptr, path));
        QVERIFY(sawSave);
        QCOMPARE(sawTitle, std::string("Save"));
        QCOMPARE(sawExt, std::string("cfg"));
        QCOMPARE(path, std::string("/tmp/chosen.cfg"));
    }

    // A name without its folder starts in the user's documents (home without them), never in the
    // working folder; later ones where the last choice was made; a full path in its own folder.
    void choosersStartInDocumentsThenWhereTheLastChoiceWasMade()
    {
        // Forces Qt's own chooser so the timer below can find it as the active modal QFileDialog.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Where no documents folder exists the first prompt is expected to start in home.
        const QString firstFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QTemporaryDir chosenFolder, otherFolder;
        const QString chosen = chosenFolder.filePath(QStringLiteral("bench.cfg"));
        // Traced in order: an open with no name and a bare-name save both start in firstFolder,
        // and the save picks chosen; the next open and a cancelled bare-name save then start in
        // chosenFolder; a full path starts in its own otherFolder.
        const struct {
            bool save;
            QString given;
            QString startFolder;
            QString choice;  // empty: cancelled
        } steps[] = {
            {false, {}, firstFolder, {}},
            {true, QStringLiteral("Z9RXV.pdf"), firstFolder, chosen},
            {false, {}, chosenFolder.path(), {}},
            {true, QStringLiteral("Z9RXV.pdf"), chosenFolder.path(), {}},
            {true, otherFolder.filePath(QStringLiteral("kept.cfg")), otherFolder.path(), {}},
        };
        for (const auto& step : steps) {
            QString startFolder, selected;
            // PromptSaveFile and PromptOpenFile block in the chooser's modal loop, so a timer
            // polling every 20 ms answers from inside it and stops after acting once.
            QTimer answer;
            connect(&answer, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr || !dialog->isVisible())
                    return;
                answer.stop();
                startFolder = dialog->directory().absolutePath();
                // Read before selectFile so it holds the name the prompt prefilled, which the
                // check after the prompt compares with the given name.
                selected = dialog->selectedFiles().value(0);
                if (step.choice.isEmpty())
                    return dialog->reject();
                dialog->selectFile(step.choice);
                static_cast<QDialog*>(dialog)->accept();  // as its Save button does
            });
            answer.start(20);
            std::string path = step.given.toStdString();
            const bool chose = step.save ? PromptSaveFile("Save", "cfg", "Cfg|*.cfg||", nullptr, path)
                                         : PromptOpenFile("Open", "cfg", "Cfg|*.cfg||", nullptr, path);
            // Both sides are made absolute so differing spellings of the same folder still compare
            // equal.
            QCOMPARE(startFolder, QDir(step.startFolder).absolutePath());
            if (!step.given.isEmpty())
                QCOMPARE(QFileInfo(selected).fileName(), QFileInfo(step.given).fileName());
            QCOMPARE(chose, !step.choice.isEmpty());
            if (chose)
                QCOMPARE(QString::fromStdString(path), step.choice);
        }
    }

    void guardedHandlerShowsTheErrorText()
    {
        std::vector<std::pair<std::string, MessageIcon>> shown;
        SetMessageBoxHook([&](const std::string& text, MessageIcon icon) {
            shown.emplace_back(text, icon);
            // The hook reports Ok as the button pressed, without showing a box.
            return int(QMessageBox::Ok);
        });
        // RunGuarded returns false when the callable throws and shows the exception's message as
        // an error; a callable that returns normally gives true and shows nothing, hence exactly
        // one captured message.
        QVERIFY(!RunGuarded(nullptr, [] { throw CPrivateException("port gone"); }));
        QVERIFY(RunGuarded(nullptr, [] {}));
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].first, std::string("port gone"));
        QVERIFY(shown[0].second == MessageIcon::Error);
    }

    void workerNotificationsArriveInOrderOnTheUiThread()
    {
        // Declared before the dialog so they are destroyed after it.
        CSource first, second;  // observables outlive the dialog that observes them
        CRecordingDialog dialog;
        dialog.Observe(first);
        dialog.Observe(second);
        std::thread worker([&] {
            first.NotifyObservers();
            second.NotifyObservers();
        });
        worker.join();
        // Both notifications were raised before join returned, yet none was handled: they are
        // queued for the dialog's thread, and QTRY_COMPARE runs the event loop until both arrive
        // in the order raised.
        QVERIFY(dialog.m_received.empty());  // posted, not handled where raised
        QTRY_COMPARE(dialog.m_received.size(), std::size_t(2));
        QCOMPARE(dialog.m_received[0], static_cast<CObservable*>(&first));
        QCOMPARE(dialog.m_received[1], static_cast<CObservable*>(&second));
        QVERIFY(dialog.m_onUiThread[0] && dialog.m_onUiThread[1]);
    }

    // Has no assertion; it passes when neither the notification queued for a dialog that was since
    // destroyed nor a later one reaches freed memory.
    void nothingReachesADialogThatStoppedObserving()
    {
        CSource source;
        {
            CRecordingDialog dialog;
            dialog.Observe(source);
            source.NotifyObservers();  // posted, then dropped with the dialog
        }
        source.NotifyObservers();
        // Flushes anything still queued so a wrongly kept delivery would run here.
        QCoreApplication::processEvents();
    }

    void enterAndEscapeDoNotEndTheDialog()
    {
        CRecordingDialog dialog;
        auto* button = new QPushButton(QStringLiteral("x"), &dialog);
        button->setDefault(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Neither Escape nor Return on the default button may close the dialog; only EndDialog
        // hides it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        dialog.EndDialog(0);
        QVERIFY(!dialog.isVisible());
    }

    void japaneseHasAFontWithItsGlyphs()
    {
        // Japanese texts need a font family covering that writing system, or their glyphs cannot
        // be drawn.
        QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty(),
                 "no Japanese font installed (fonts-noto-cjk)");
    }
};

QTEST_MAIN(WindowBaseTest)
#include "window_base_test.moc"
