#pragma once

#include <QString>

class QMimeData;

// The path of a drag that carries exactly one local file, else empty; with a suffix given
// ("cfg"), only a file of that suffix (any case) counts.
QString DroppedLocalFile(const QMimeData* data, const QString& suffix = {});
