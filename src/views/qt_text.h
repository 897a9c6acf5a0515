#pragma once

#include <QString>

#include <string>

// Everything inside is UTF-8; widgets take QString.
inline QString ToQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToStdString(const QString& text)
{
    return text.toUtf8().toStdString();
}
