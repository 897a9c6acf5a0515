#include "app/win32_title_font.h"

#include <QGroupBox>

#include <initializer_list>

namespace {

QString FaceFor(QFontDatabase::WritingSystem script)
{
    const QStringList faces = QFontDatabase::families(script);
    // The system's own UI faces for Japanese first, where it has them.
    for (const char* preferred : {"Yu Gothic UI", "Meiryo UI", "MS UI Gothic"})
        if (faces.contains(QLatin1String(preferred)))
            return QLatin1String(preferred);
    return faces.isEmpty() ? QString() : faces.first();
}

}  // namespace

void FitTitleToScript(QGroupBox& group, QFontDatabase::WritingSystem script)
{
    const QFont boxFont = group.font();
    if (QFontDatabase::writingSystems(boxFont.family()).contains(script))
        return;
    const QString face = FaceFor(script);
    if (face.isEmpty())
        return;
    QFont contents;
    contents.setFamily(boxFont.family());  // set, not inherited: the title's face stays with the title
    for (QWidget* child : group.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(contents);
    QFont title = boxFont;
    title.setFamily(face);
    group.setFont(title);
}
