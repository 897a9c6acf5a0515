#include "app/kivra_app.h"
#include "settings/qt_user_settings.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt took the C library's locale from the environment; numbers in texts and files stay "C".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Z9RCFG"));
    CQtUserSettings settings;
    CKivraApp app(settings);
    app.InitInstance();
    return app.Run();
}
