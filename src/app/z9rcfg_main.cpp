#include "app/kivra_app.h"
#include "app/z9_version.h"
#include "settings/user_settings_store.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <clocale>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt took the C library's locale from the environment; numbers in texts and files stay "C".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Z9RCFG"));
    QApplication::setApplicationVersion(QStringLiteral(Z9_VERSION));  // named in certificate records
    // The per-user store the CLI shares: the registry on Windows.
    const std::unique_ptr<IUserSettings> settings = OpenUserSettings();
    CKivraApp app(*settings);
    app.InitInstance();
    // "Z9RCFG FILE.cfg" (a file manager's "Open with") opens the file on the file side.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        app.Buffer().strOpenAtStart = QFileInfo(arguments[1]).absoluteFilePath().toStdString();
    return app.Run();
}
