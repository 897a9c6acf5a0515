#include "app/kivra_app.h"
#include "settings/user_settings_store.h"

#include <QApplication>

#include <clocale>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt took the C library's locale from the environment; numbers in texts and files stay "C".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Z9RCFG"));
    // The per-user store the CLI shares: the registry on Windows.
    const std::unique_ptr<IUserSettings> settings = OpenUserSettings();
    CKivraApp app(*settings);
    app.InitInstance();
    return app.Run();
}
