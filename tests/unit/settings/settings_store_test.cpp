/*
 * Runs the same tests against the in-memory and the Qt-backed user settings stores through
 * IUserSettings. SetUp points QSettings' user-scope native files at a per-process temporary
 * directory before making the store. TearDown drops the store before removing that directory. A
 * Qt-only suite then checks that a write reaches the file at once and that a freshly made store
 * reads it.
 */
#include "device/serial_settings.h"
#include "platform/user_settings.h"
#include "settings/qt_user_settings.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Both stores behave alike; the Qt one writes below a private directory.
class UserSettingsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs apart; removing the directory first clears anything
        // left by an earlier run with the same id.
        m_dir = fs::temp_directory_path() / ("z9settings_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        // This must come before MakeStore, since a QSettings object takes the path in force when
        // it is made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_dir.string()));
        m_pStore = MakeStore();
    }
    void TearDown() override
    {
        // The store goes first so that nothing of it outlives the directory it writes to.
        m_pStore.reset();
        fs::remove_all(m_dir);
    }

    std::unique_ptr<IUserSettings> MakeStore() const
    {
        if (GetParam())
            return std::make_unique<CQtUserSettings>();
        return std::make_unique<CMemoryUserSettings>();
    }

    fs::path m_dir;
    std::unique_ptr<IUserSettings> m_pStore;
};

TEST_P(UserSettingsTest, AbsentValuesReadAsTheDefault)
{
    EXPECT_EQ(m_pStore->GetProfileString("ComSettings", "COMPortName", "COM1"), "COM1");
    EXPECT_EQ(m_pStore->GetProfileInt("Lang", "Number", -1), -1);
}

TEST_P(UserSettingsTest, WrittenValuesReadBack)
{
    // The display name carries multi-byte UTF-8, which must come back byte for byte.
    m_pStore->WriteProfileString("ComSettings", "COMPortDisplayName", "USB \xE3\x82\xB7\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xAB (ttyUSB0)");
    m_pStore->WriteProfileInt("Settings", "DeviceId", 12);
    m_pStore->WriteProfileInt("Lang", "Number", -7);
    EXPECT_EQ(m_pStore->GetProfileString("ComSettings", "COMPortDisplayName", ""),
              "USB \xE3\x82\xB7\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xAB (ttyUSB0)");
    EXPECT_EQ(m_pStore->GetProfileInt("Settings", "DeviceId", 0), 12);
    EXPECT_EQ(m_pStore->GetProfileInt("Lang", "Number", -1), -7);
    EXPECT_EQ(m_pStore->GetProfileString("ComSettings", "COMPortName", "COM1"), "COM1");
}

TEST_P(UserSettingsTest, ATextThatIsNoNumberReadsAsTheDefault)
{
    // A number is read only from the whole text and only within int range, so trailing letters,
    // empty text and an oversized value all give the default.
    for (const char* text : {"abc", "12x", "", "99999999999"}) {
        m_pStore->WriteProfileString("Settings", "DeviceId", text);
        EXPECT_EQ(m_pStore->GetProfileInt("Settings", "DeviceId", 3), 3) << text;
    }
}

TEST_P(UserSettingsTest, SerialSettingsComeFromTheStore)
{
    m_pStore->WriteProfileString("ComSettings", "COMPortName", "sim:Z9RXT-2");
    m_pStore->WriteProfileString("ComSettings", "COMPortDisplayName", "Simulated Z9RXT-2");
    CSerialSettings settings;
    settings.LoadFromRegistry(*m_pStore);
    EXPECT_EQ(settings.m_strPortName, "sim:Z9RXT-2");
    EXPECT_EQ(settings.m_strDisplayName, "Simulated Z9RXT-2");
    EXPECT_EQ(settings.LineSettings(), (SerialLineSettings{38400, 8, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Stores, UserSettingsTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Qt" : "Memory"); });

// A separate fixture lets the Qt-only tests run with the Qt store alone.
class QtUserSettingsTest : public UserSettingsTest {};

TEST_P(QtUserSettingsTest, AnotherProgramSeesAWriteAtOnce)
{
    m_pStore->WriteProfileString("ComSettings", "COMPortName", "/dev/ttyS3");
    const fs::path file = m_dir / "Orvessa" / "Z9RCFG.conf";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream stream(file);
    const std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("[ComSettings]"), std::string::npos);
    EXPECT_NE(content.find("COMPortName=/dev/ttyS3"), std::string::npos);
    // A second, newly made store sees the value, so the write did not stay only in the first
    // store's memory.
    EXPECT_EQ(MakeStore()->GetProfileString("ComSettings", "COMPortName", "COM1"), "/dev/ttyS3");
}

INSTANTIATE_TEST_SUITE_P(Stores, QtUserSettingsTest, ::testing::Values(true),
                         [](const auto&) { return std::string("Qt"); });

}  // namespace
