/*
 * Checks how CComPortList turns system port descriptions into a sorted list of path and display
 * names followed by simulator entries, and how IndexOf chooses the preselected entry. It also
 * checks the Windows helpers that format COM paths, parse COM numbers and build the default list.
 * Every list here is built from given port tuples except in the last test, which enumerates the
 * real system.
 */
#include "device/com_port_list.h"

#include <gtest/gtest.h>

namespace {

TEST(ComPortList, NamesPortsAndAddsSimulators)
{
    // The ports come back sorted by path, with ttyACM0 first, and index 3 is the first simulator.
    // A description is shown with the device name in parentheses, unless it already contains that
    // name. A port with no description shows its device name. Out-of-range indices give empty
    // strings.
    const CComPortList list({
        {"/dev/ttyUSB1", "FT232R USB UART", "FTDI", "FT232R"},
        {"/dev/ttyS0", "", "", ""},
        {"/dev/ttyACM0", "Bridge ttyACM0", "", ""},
    });
    EXPECT_EQ(list.GetPathName(0), "/dev/ttyACM0");
    EXPECT_EQ(list.GetDisplayName(0), "Bridge ttyACM0");
    EXPECT_EQ(list.GetDisplayName(1), "ttyS0");
    EXPECT_EQ(list.GetDisplayName(2), "FT232R USB UART (ttyUSB1)");
    EXPECT_EQ(list.GetPathName(3), "sim:Z9RXV");
    EXPECT_EQ(list.GetPathName(-1), "");
    EXPECT_EQ(list.GetDisplayName(list.GetCount()), "");
}

TEST(ComPortList, PreselectsTheStoredPortOrTheFirst)
{
    // A simulator name that is not in the list still selects an entry with that path. A
    // different-case path and an unknown name both give index 0.
    const CComPortList list({{"/dev/ttyUSB0", "", "", ""}});
    EXPECT_EQ(list.IndexOf("/dev/ttyUSB0"), 0);
    EXPECT_EQ(list.GetPathName(list.IndexOf("sim:Z9RXT-2")), "sim:Z9RXT-2");
    EXPECT_EQ(list.IndexOf("/dev/ttyusb0"), 0);
    EXPECT_EQ(list.IndexOf("COM1"), 0);
}

TEST(ComPortList, ListsPortsInNaturalOrder)
{
    // Numbers inside names are compared as numbers, so ttyS2 comes before ttyS10.
    const CComPortList list({{"/dev/ttyS10", "", "", ""}, {"/dev/ttyS2", "", "", ""}, {"/dev/ttyACM0", "", "", ""}});
    EXPECT_EQ(list.GetPathName(0), "/dev/ttyACM0");
    EXPECT_EQ(list.GetPathName(1), "/dev/ttyS2");
    EXPECT_EQ(list.GetPathName(2), "/dev/ttyS10");
}

TEST(ComPortList, WindowsPathNamesTakeTheDeviceNamespaceFromPortTen)
{
    EXPECT_EQ(ComPortPathName(1), "COM1");
    EXPECT_EQ(ComPortPathName(9), "COM9");
    EXPECT_EQ(ComPortPathName(10), "\\\\.\\COM10");
    EXPECT_EQ(ComPortPathName(17), "\\\\.\\COM17");
}

TEST(ComPortList, AcceptsOnlyComFollowedByDigits)
{
    // COM is accepted in any letter case, followed only by digits. Zero, a number too large, a
    // leading space or any extra character gives nullopt.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"COM3", 3}, {"com12", 12}, {"CoM7", 7}, {"COM", std::nullopt}, {"COM3A", std::nullopt},
        {"COM3:", std::nullopt}, {"LPT1", std::nullopt}, {"COM-3", std::nullopt}, {"COM0", std::nullopt},
        {"COM99999999999", std::nullopt}, {" COM3", std::nullopt}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ComPortNumber(name), number) << name;
}

// No port found: COM1 … COM16 by their short names. A found port replaces its default entry
// with its readable name; one above 16 comes after COM16; one without a name shows its short name.
TEST(ComPortList, WindowsListHasTheSixteenDefaultsAndWhatWasFound)
{
    const CComPortList none(WindowsComPorts({}));
    ASSERT_GE(none.GetCount(), 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(none.GetPathName(k), ComPortPathName(k + 1));
        EXPECT_EQ(none.GetDisplayName(k), "COM" + std::to_string(k + 1));
    }
    EXPECT_EQ(none.GetPathName(16), "sim:Z9RXV");

    // COM3 and COM11 replace their defaults at indices 2 and 10. COM5 has an empty name and keeps
    // "COM5". COM20 is above 16 and lands at index 16, right after COM16.
    const CComPortList found(WindowsComPorts({{3, "USB Serial Port (COM3)"}, {20, "Modem"}, {5, ""}, {11, "Bridge"}}));
    EXPECT_EQ(found.GetDisplayName(2), "USB Serial Port (COM3)");
    EXPECT_EQ(found.GetDisplayName(4), "COM5");
    EXPECT_EQ(found.GetDisplayName(10), "Bridge (COM11)");
    EXPECT_EQ(found.GetPathName(10), "\\\\.\\COM11");
    EXPECT_EQ(found.GetPathName(16), "\\\\.\\COM20");
    EXPECT_EQ(found.GetDisplayName(16), "Modem (COM20)");
    EXPECT_EQ(found.IndexOf("\\\\.\\COM11"), 10);
    EXPECT_EQ(found.IndexOf("com3"), 0);  // stored in another letter case: the first entry
}

TEST(ComPortList, EnumeratingTheSystemNeverFails)
{
    const CComPortList list;
    EXPECT_GE(list.GetCount(), 10);  // at least the simulated conditioners
}

} // namespace
