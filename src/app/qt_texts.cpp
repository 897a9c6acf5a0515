#include "app/qt_texts.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>

#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
std::string_view ProgramIconSvg();  // packaging/z9rcfg.svg, built in
#endif

namespace {

constexpr int kJapanese = 1;

// Where Qt's translations lie: Qt's own folder on Linux; beside the program on Windows, where
// the installer puts them with Qt's DLLs.
QString QtTranslationsFolder()
{
#ifdef _WIN32
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

// The program's icon drawn at side x side pixels.
QImage ProgramIcon(int side)
{
#ifdef _WIN32
    // The program's icon resource, made from the same SVG (Qt here has no SVG plugin).
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
    if (icon == nullptr)
        return {};
    QImage picture = QImage::fromHICON(icon);
    DestroyIcon(icon);
    return picture;
#else
    const std::string_view svg = ProgramIconSvg();
    QBuffer data;
    data.setData(svg.data(), static_cast<qsizetype>(svg.size()));
    QImageReader reader(&data, "svg");
    reader.setScaledSize(QSize(side, side));  // drawn at each size rather than scaled from one
    return reader.read();
#endif
}

}  // namespace

CQtTexts::~CQtTexts()
{
    if (m_bInstalled)
        QCoreApplication::removeTranslator(&m_translator);
}

void CQtTexts::Use(int language)
{
    if (m_bInstalled) {
        QCoreApplication::removeTranslator(&m_translator);
        m_bInstalled = false;
    }
    if (language == kJapanese &&
        m_translator.load(QStringLiteral("qtbase_ja"), QtTranslationsFolder()))
        m_bInstalled = QCoreApplication::installTranslator(&m_translator);
}

void SetApplicationLooks()
{
    // The installed theme's icon when there is one, else the copy built into the program.
    QIcon builtIn;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addPixmap(QPixmap::fromImage(ProgramIcon(side)));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("z9rcfg"), builtIn));
    QGuiApplication::setDesktopFileName(QStringLiteral("z9rcfg"));
}
