// Preloaded into the real Z9RCFG by the end-to-end test (built into a copy of the program in the
// Windows build, which has no preloading), this drives the window as a user would: Connect,
// Upload, Save File (to $Z9_DRIVER_SAVE), then close. Controls are found by their ids.
// With $Z9_DRIVER_STARTUP=N it instead watches a start-up with a file argument: it prints and
// answers the N messages expected, then prints the window's title and closes it.
// On Windows the window must also minimise to its icon before it closes (else status 5).
// Any step that does not happen in time ends the program with status 3.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

enum { kConnect = 1048, kUpload = 1045, kSaveFile = 1043 };
enum class Step { Connect, Upload, AwaitUpload, Save, AwaitFile, Done };

QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property("dialogId").toInt() == 102 && widget->isVisible())
            return widget;
    return nullptr;
}

// A control of the window itself, not of one of its pages.
QAbstractButton* Button(QWidget* window, int id)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        bool inPage = false;
        for (QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget())
            inPage = inPage || up->property("dialogId").toInt() != 0;
        if (!inPage && button->property("ctrlId").toInt() == id)
            return button;
    }
    return nullptr;
}

template <class Dialog>
Dialog* ShownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

#ifdef _WIN32
// What the title bar offers as Windows sees it, and the window minimised with its icon.
bool MinimisesWithItsIcon(QWidget* window)
{
    const auto handle = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR buttons = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if ((GetWindowLongPtrW(handle, GWL_STYLE) & buttons) != buttons || GetClassLongPtrW(handle, GCLP_HICON) == 0)
        return false;
    ShowWindow(handle, SW_MINIMIZE);
    return IsIconic(handle) != 0;
}
#endif

// Types the path into the chooser's name field and presses its Save button, as a user does.
void SaveAs(QFileDialog* dialog, const QString& path)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
}

// The start-up watch: every message is printed and answered; once N were, the title is printed
// and the window closed, which must end the program.
void WatchStartUp(QWidget* window, int expectedMessages)
{
    static int messages = 0;
    static bool closing = false;
    if (QMessageBox* box = ShownDialog<QMessageBox>()) {
        std::printf("message: %s\n", qPrintable(box->text()));
        ++messages;
        box->buttons().constFirst()->click();
    } else if (messages == expectedMessages && !closing && window->windowTitle().contains(QStringLiteral(".cfg")) ==
                                                               (expectedMessages == 0)) {
        closing = true;
        std::printf("title: %s\n", qPrintable(window->windowTitle()));
        std::fflush(stdout);
        window->close();
    }
}

void Drive()
{
    static Step step = Step::Connect;
    static int ticks = 0;
    if (++ticks > 600)  // a minute
        std::_Exit(3);
    QWidget* window = MainWindow();
    if (!window)
        return;
    if (const char* startUp = std::getenv("Z9_DRIVER_STARTUP"))
        return WatchStartUp(window, std::atoi(startUp));
    if (QMessageBox* box = ShownDialog<QMessageBox>()) {  // the window reported a failure
        std::fprintf(stderr, "message: %s\n", qPrintable(box->text()));
        std::_Exit(4);
    }
    const QString target = QString::fromLocal8Bit(std::getenv("Z9_DRIVER_SAVE"));
    QAbstractButton* upload = Button(window, kUpload);
    switch (step) {
    case Step::Connect:
        Button(window, kConnect)->click();
        step = Step::Upload;
        break;
    case Step::Upload:
        if (upload->isEnabled()) {
            upload->click();
            step = Step::AwaitUpload;
        }
        break;
    case Step::AwaitUpload:
        if (upload->isEnabled()) {
            step = Step::Save;
            QTimer::singleShot(0, [window] { Button(window, kSaveFile)->click(); });
        }
        break;
    case Step::Save:
        if (QFileDialog* dialog = ShownDialog<QFileDialog>()) {
            SaveAs(dialog, target);
            step = Step::AwaitFile;
        }
        break;
    case Step::AwaitFile:
        if (QFileInfo::exists(target)) {
#ifdef _WIN32
            if (!MinimisesWithItsIcon(window)) {
                std::fprintf(stderr, "the window has no minimise and maximise buttons or no icon\n");
                std::_Exit(5);
            }
#endif
            step = Step::Done;
            window->close();
        }
        break;
    case Step::Done:
        break;
    }
}

void StartDriving()
{
    // Qt's own file chooser, whose fields can be driven, also where the system has its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &Drive);
    timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
