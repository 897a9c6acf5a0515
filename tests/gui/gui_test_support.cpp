#include "gui_test_support.h"

#include "device/serial_settings.h"
#include "text/resource_database.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <clocale>
#include <cstdlib>

namespace GuiTest {

namespace {
Lang g_language = Lang::English;

#ifdef _WIN32
// Offscreen Qt on Windows finds fonts only in QT_QPA_FONTDIR, which Wine does not pass on from
// the environment: named here, before Qt starts.
[[maybe_unused]] const bool g_fontDirNamed =
    qEnvironmentVariableIsSet("QT_QPA_FONTDIR") || qputenv("QT_QPA_FONTDIR", Z9_FONT_DIR);
#endif
}  // namespace

void UseLanguage(Lang language)
{
    // Qt set the C library's locale from the environment; numbers stay locale-free.
    std::setlocale(LC_NUMERIC, "C");
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
    g_pResourceDatabase->Create();
    g_pResourceDatabase->Load(language == Lang::Japanese ? "Japanese.lng" : "English.lng");
    g_language = language;
}

Lang CurrentLanguage()
{
    return g_language;
}

const char* LanguageSuffix(Lang language)
{
    return language == Lang::Japanese ? "ja" : "en";
}

std::vector<Lang> Languages()
{
    return {Lang::English, Lang::Japanese};
}

void SaveShot(QWidget* widget, const std::string& name)
{
    const char* dir = std::getenv("Z9_SHOTS");
    if (!dir || !*dir)
        return;
    QDir().mkpath(QString::fromUtf8(dir));
    widget->ensurePolished();
    QApplication::processEvents();
#ifdef _WIN32
    // The Windows build's pictures lie beside the Linux ones.
    const QString system = QStringLiteral("win-");
#else
    const QString system;
#endif
    const QString file = QString::fromUtf8(dir) + QLatin1Char('/') + system + QString::fromStdString(name) +
                         QLatin1Char('-') + QLatin1String(LanguageSuffix(g_language)) + QStringLiteral(".png");
    widget->grab().save(file);
}

bool DoAccessibleAction(QWidget* widget, const QString& action)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = face != nullptr ? face->actionInterface() : nullptr;
    if (actions == nullptr || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

std::unique_ptr<CCommInterface> OpenSimPort(const std::string& modelCode)
{
    auto comm = std::make_unique<CCommInterface>();
    CSerialSettings settings;
    settings.m_strPortName = "sim:" + modelCode;
    auto lock = comm->Lock();
    comm->Connect(settings);
    return comm;
}

}  // namespace GuiTest
