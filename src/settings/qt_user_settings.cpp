/*
 * Implements the per-user settings interface on QSettings. Each section and entry pair becomes one
 * slash-joined QSettings key, and reads fall back to the caller's default when nothing is stored.
 * Every write is synced at once, and OpenUserSettings hands out this implementation behind the
 * interface.
 */
#include "settings/qt_user_settings.h"
#include "settings/user_settings_store.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

QString ToQString(std::string_view text)
{
    // Converts by explicit length, so a string_view that is not NUL-terminated is read correctly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyOf(std::string_view section, std::string_view entry)
{
    // Section "Display" and entry "Width" give the key "Display/Width"; QSettings treats the slash
    // as a group separator, so each section becomes a group.
    return ToQString(section) + QLatin1Char('/') + ToQString(entry);
}

}  // namespace

CQtUserSettings::CQtUserSettings() : m_pSettings(std::make_unique<QSettings>("Orvessa", "Z9RCFG")) {}

CQtUserSettings::~CQtUserSettings() = default;

std::string CQtUserSettings::GetProfileString(std::string_view section, std::string_view entry,
                                              std::string_view defaultValue) const
{
    const QVariant value = m_pSettings->value(KeyOf(section, entry));
    // Only an absent key gives an invalid QVariant; a stored empty string is valid and comes back
    // empty, not as the default.
    if (!value.isValid())
        return std::string(defaultValue);
    return value.toString().toStdString();
}

int CQtUserSettings::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    const QVariant value = m_pSettings->value(KeyOf(section, entry));
    int parsed = defaultValue;
    // Goes through the text form, so a value stored as a string and one stored as an int parse
    // alike; an absent key or text that ParseProfileInt rejects yields the default.
    return value.isValid() && ParseProfileInt(value.toString().toStdString(), parsed) ? parsed : defaultValue;
}

void CQtUserSettings::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    m_pSettings->setValue(KeyOf(section, entry), ToQString(value));
    m_pSettings->sync();
}

void CQtUserSettings::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    m_pSettings->setValue(KeyOf(section, entry), value);
    m_pSettings->sync();
}

std::unique_ptr<IUserSettings> OpenUserSettings()
{
    return std::make_unique<CQtUserSettings>();
}
