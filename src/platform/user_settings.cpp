/*
 * Keeps settings in a map keyed by the exact section and entry pair, so names match
 * case-sensitively; integers are stored as decimal text and parsed back with ParseProfileInt.
 */
#include "platform/user_settings.h"

#include <charconv>

bool ParseProfileInt(std::string_view text, int& value)
{
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, parsed);
    // from_chars takes an optional '-' and digits only, so "+3", " 3", "3x" and a value past int's
    // range all fail, leaving value as it was.
    if (text.empty() || error != std::errc() || next != end)
        return false;
    value = parsed;
    return true;
}

const std::string* CMemoryUserSettings::Find(std::string_view section, std::string_view entry) const
{
    const auto found = m_values.find(Key(section, entry));
    return found == m_values.end() ? nullptr : &found->second;
}

std::string CMemoryUserSettings::GetProfileString(std::string_view section, std::string_view entry,
                                                  std::string_view defaultValue) const
{
    const std::string* value = Find(section, entry);
    return value ? *value : std::string(defaultValue);
}

int CMemoryUserSettings::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    const std::string* text = Find(section, entry);
    int value = defaultValue;
    // Text that is not wholly an int, such as "12abc", reads as the default.
    return text && ParseProfileInt(*text, value) ? value : defaultValue;
}

void CMemoryUserSettings::WriteProfileString(std::string_view section, std::string_view entry,
                                             std::string_view value)
{
    m_values[Key(section, entry)] = std::string(value);
}

void CMemoryUserSettings::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    WriteProfileString(section, entry, std::to_string(value));
}
