#pragma once

#include "platform/user_settings.h"

#include <string>

// Per-user values in the registry: section S, entry E is value E of the key
// HKEY_CURRENT_USER\Software\Orvessa\Z9RCFG\S, the place the Qt settings store of the desktop
// tool uses on Windows. Integers are written as DWORD values, texts as strings; either kind
// reads back as the other where it can.
class CRegistryUserSettings : public IUserSettings {
public:
    explicit CRegistryUserSettings(std::wstring rootKey = L"Software\\Orvessa\\Z9RCFG");
    const std::wstring& RootKey() const { return m_strRootKey; }

    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue) const override;
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const override;
    void WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) override;
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) override;

private:
    std::wstring m_strRootKey;
};
