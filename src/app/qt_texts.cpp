#include "app/qt_texts.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>

#include <string_view>

std::string_view ProgramIconSvg();  // packaging/z9rcfg.svg, built in

namespace {

constexpr int kJapanese = 1;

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
        m_translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_bInstalled = QCoreApplication::installTranslator(&m_translator);
}

void SetApplicationLooks()
{
    // The installed theme's icon when there is one, else the copy built into the program.
    const std::string_view svg = ProgramIconSvg();
    QIcon builtIn;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        QBuffer data;
        data.setData(svg.data(), static_cast<qsizetype>(svg.size()));
        QImageReader reader(&data, "svg");
        reader.setScaledSize(QSize(side, side));  // drawn at each size rather than scaled from one
        builtIn.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("z9rcfg"), builtIn));
    QGuiApplication::setDesktopFileName(QStringLiteral("z9rcfg"));
}
