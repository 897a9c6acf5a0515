// The Win32 side of the serial line and of port discovery, as far as they go without a device.
#include "device/com_port_list.h"
#include "device/serial_io.h"
#include "device/serial_line_factory.h"
#include "device/win32_serial_line.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

namespace {

// Error messages come from the global resource database, so every test loads English.lng from
// Z9_LANG_DIR first.
class Win32SerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Create();
        g_pResourceDatabase->Load("English.lng");
    }

    // Opens a serial line built by CreateSerialLine with the given path and display name. Returns
    // the CPrivateException message, or "<opened>" if opening succeeds.
    static std::string OpenFailure(const std::string& port, const std::string& display)
    {
        CSerialIO serial(CreateSerialLine);
        CSerialSettings settings;
        settings.m_strPortName = port;
        settings.m_strDisplayName = display;
        serial.SetSettings(settings);
        try {
            serial.OpenAndConfigure();
        } catch (const CPrivateException& error) {
            return error.m_strMessage;
        }
        return "<opened>";
    }
};

TEST_F(Win32SerialTest, AnAbsentPortIsReportedWithItsDisplayName)
{
    // The expected message is built from IDS_MSG_CANNOT_OPEN_COM with the display name, not the
    // device path.
    const std::string expected =
        FormatPrintf(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_OPEN_COM"), "Adapter (COM200)");
    EXPECT_EQ(OpenFailure("\\\\.\\COM200", "Adapter (COM200)"), expected);
}

// Windows opens ports from 10 on only in the device-namespace form.
TEST_F(Win32SerialTest, PortTwelveInThePlainFormIsRefused)
{
    // The test expects Open to return true while the line stays closed; after that, applying
    // settings and reading a byte both fail.
    CWin32SerialLine line;
    EXPECT_TRUE(line.Open("COM12"));
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.ApplyLineSettings({}));
    EXPECT_FALSE(line.ReadByte(std::chrono::milliseconds(10)));
}

TEST_F(Win32SerialTest, SimulatedPortsStillGoThroughTheLoopback)
{
    // A "sim:" port opens with no device attached.
    EXPECT_EQ(OpenFailure("sim:Z9RXV", "sim:Z9RXV"), "<opened>");
}

TEST_F(Win32SerialTest, DiscoveryListsAtLeastTheSixteenDefaults)
{
    const CComPortList list;
    // The list must hold at least 16 entries. The first is COM1, COM16 is stored in
    // device-namespace form, and the last entry is a "sim:" port.
    ASSERT_GE(list.GetCount(), 16);
    EXPECT_EQ(list.GetPathName(0), "COM1");
    EXPECT_EQ(list.GetPathName(list.IndexOf("\\\\.\\COM16")), "\\\\.\\COM16");
    EXPECT_EQ(list.GetPathName(list.GetCount() - 1).substr(0, 4), "sim:");
}

}  // namespace
