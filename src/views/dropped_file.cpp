/*
 * Checks a drag's mime data for a single local file URL and returns its path, optionally only when
 * the suffix matches.
 */
#include "views/dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QString DroppedLocalFile(const QMimeData* data, const QString& suffix)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    const QString path = data->urls().constFirst().toLocalFile();
    // suffix() is what follows the last dot: "a.tar.cfg" gives "cfg". The suffix is given without
    // a dot, and an empty one accepts any file.
    if (!suffix.isEmpty() && QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        return {};
    return path;
}
