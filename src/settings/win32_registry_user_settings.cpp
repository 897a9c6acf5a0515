/*
 * Keeps per-user settings directly in the registry under HKEY_CURRENT_USER: each section is a
 * subkey of the root key, and each entry is a value in it. ReadValue fetches whatever string or
 * DWORD is there, and each getter converts it to the kind asked for, falling back to the default.
 * WriteValue creates the subkey on demand and sets one typed value. OpenUserSettings returns this
 * implementation with its default root key.
 */
#include "settings/win32_registry_user_settings.h"
#include "settings/user_settings_store.h"
#include "platform/win32_text.h"
#include "platform/win32_windows.h"

#include <optional>
#include <vector>

namespace {

// One stored value: a string or a DWORD, whichever the registry holds.
struct CStoredValue {
    // At most one of the two is set; both stay empty when the value is missing or a query fails.
    std::optional<std::wstring> text;
    std::optional<DWORD> number;
};

CStoredValue ReadValue(const std::wstring& key, std::string_view entry)
{
    const std::wstring name = WideFromUtf8(entry);
    CStoredValue stored;
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query passes no buffer and only learns the value's type and its size in bytes; the
    // type filter limits it to string and DWORD values.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return stored;
    if (type == REG_DWORD) {
        DWORD number = 0;
        bytes = sizeof(number);
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &bytes) ==
            ERROR_SUCCESS)
            stored.number = number;
        return stored;
    }
    // The size is in bytes, so it is halved into wide characters, and one zeroed spare is added so
    // the copy below always finds a terminator; a reported size of 8 bytes gives a buffer of 5
    // characters.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    // The second query is told the whole buffer size; if the value grew in between, the query
    // fails and the text stays unset.
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) ==
        ERROR_SUCCESS)
        stored.text = std::wstring(buffer.data());
    return stored;
}

void WriteValue(const std::wstring& key, std::string_view entry, DWORD type, const void* data, DWORD bytes)
{
    HKEY handle = nullptr;
    // Only KEY_SET_VALUE is requested; if the subkey cannot be created or opened, the write is
    // dropped and the caller is not told.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(handle, WideFromUtf8(entry).c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(handle);
}

} // namespace

CRegistryUserSettings::CRegistryUserSettings(std::wstring rootKey) : m_strRootKey(std::move(rootKey)) {}

std::string CRegistryUserSettings::GetProfileString(std::string_view section, std::string_view entry,
                                                    std::string_view defaultValue) const
{
    // The section is appended to the root key with a backslash, so each section maps to its own
    // subkey.
    const CStoredValue stored = ReadValue(m_strRootKey + L"\\" + WideFromUtf8(section), entry);
    if (stored.text)
        return Utf8FromWide(*stored.text);
    if (stored.number)
        return std::to_string(static_cast<int>(*stored.number));
    return std::string(defaultValue);
}

int CRegistryUserSettings::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    const CStoredValue stored = ReadValue(m_strRootKey + L"\\" + WideFromUtf8(section), entry);
    // A stored DWORD wins; only a string value goes through ParseProfileInt, and a rejected or
    // missing value yields the default.
    if (stored.number)
        return static_cast<int>(*stored.number);
    int parsed = defaultValue;
    return stored.text && ParseProfileInt(Utf8FromWide(*stored.text), parsed) ? parsed : defaultValue;
}

void CRegistryUserSettings::WriteProfileString(std::string_view section, std::string_view entry,
                                               std::string_view value)
{
    const std::wstring text = WideFromUtf8(value);
    // The byte count includes the terminating null, so "abc" is written as 8 bytes.
    WriteValue(m_strRootKey + L"\\" + WideFromUtf8(section), entry, REG_SZ, text.c_str(),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void CRegistryUserSettings::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    // Negative ints keep their bit pattern: -1 is stored as 0xFFFFFFFF, and GetProfileInt casts it
    // back to -1.
    const DWORD number = static_cast<DWORD>(value);
    WriteValue(m_strRootKey + L"\\" + WideFromUtf8(section), entry, REG_DWORD, &number, sizeof(number));
}

std::unique_ptr<IUserSettings> OpenUserSettings()
{
    return std::make_unique<CRegistryUserSettings>();
}
