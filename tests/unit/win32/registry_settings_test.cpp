// The Windows per-user store: registry values under a key of their own for each run.
#include "settings/win32_registry_user_settings.h"
#include "settings/user_settings_store.h"
#include "platform/win32_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The key is suffixed with the process id and deleted as a whole tree in TearDown, so the tool's
// real settings are never touched.
class RegistrySettingsTest : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey.c_str()); }

    // The section is a subkey under the test key. The function returns the registry type the value
    // is stored with.
    DWORD StoredType(const std::wstring& section, const wchar_t* entry) const
    {
        DWORD type = 0;
        RegGetValueW(HKEY_CURRENT_USER, (m_strKey + L"\\" + section).c_str(), entry, RRF_RT_ANY, &type, nullptr,
                     nullptr);
        return type;
    }

    // Writes a REG_SZ value directly, bypassing the store. The size is in bytes and includes the
    // terminating wide null.
    void StoreText(const std::wstring& section, const wchar_t* entry, const std::wstring& text)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, (m_strKey + L"\\" + section).c_str(), entry, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring m_strKey = L"Software\\Orvessa\\Z9RCFG-test-" + std::to_wstring(GetCurrentProcessId());
    CRegistryUserSettings m_store{m_strKey};
};

// The default constructor uses the tool's own root key, and OpenUserSettings is expected to hand
// back a registry store.
TEST_F(RegistrySettingsTest, TheToolsStoreLivesWhereQSettingsPutsIt)
{
    EXPECT_EQ(CRegistryUserSettings().RootKey(), L"Software\\Orvessa\\Z9RCFG");
    EXPECT_NE(dynamic_cast<CRegistryUserSettings*>(OpenUserSettings().get()), nullptr);
}

TEST_F(RegistrySettingsTest, AbsentValuesReadAsTheDefault)
{
    EXPECT_EQ(m_store.GetProfileString("ComSettings", "COMPortName", "COM1"), "COM1");
    EXPECT_EQ(m_store.GetProfileInt("Lang", "Number", -1), -1);
}

// A negative integer round-trips through a DWORD as -7. A UTF-8 display name round-trips through
// REG_SZ, and doubled backslashes in the port path are kept.
TEST_F(RegistrySettingsTest, IntegersAreDwordsAndTextsAreStrings)
{
    m_store.WriteProfileInt("Settings", "DeviceId", 12);
    m_store.WriteProfileInt("Lang", "Number", -7);
    m_store.WriteProfileString("ComSettings", "COMPortDisplayName", "USB \xE3\x82\xB7\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xAB (COM3)");
    m_store.WriteProfileString("ComSettings", "COMPortName", "\\\\.\\COM12");
    EXPECT_EQ(StoredType(L"Settings", L"DeviceId"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(StoredType(L"ComSettings", L"COMPortName"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(m_store.GetProfileInt("Settings", "DeviceId", 0), 12);
    EXPECT_EQ(m_store.GetProfileInt("Lang", "Number", -1), -7);
    EXPECT_EQ(m_store.GetProfileString("ComSettings", "COMPortDisplayName", ""),
              "USB \xE3\x82\xB7\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xAB (COM3)");
    EXPECT_EQ(m_store.GetProfileString("ComSettings", "COMPortName", "COM1"), "\\\\.\\COM12");
    // Another program reads a number as text, as a Qt store would.
    EXPECT_EQ(m_store.GetProfileString("Settings", "DeviceId", ""), "12");
}

// Text is read as a number only when it is digits with an optional leading minus. "abc", "12x" and
// "" all fall back to the default 5.
TEST_F(RegistrySettingsTest, NumbersStoredAsTextReadAsNumbersWhenTheyAreOnlyDigits)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"3", 3}, {L"-1", -1}, {L"abc", 5}, {L"12x", 5}, {L"", 5}};
    for (const auto& [text, expected] : cases) {
        StoreText(L"Settings", L"DeviceId", text);
        EXPECT_EQ(m_store.GetProfileInt("Settings", "DeviceId", 5), expected);
    }
}

}  // namespace
