#include "device/com_port_list.h"

#include <gtest/gtest.h>

namespace {

TEST(ComPortList, NamesPortsAndAddsSimulators)
{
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
    const CComPortList list({{"/dev/ttyUSB0", "", "", ""}});
    EXPECT_EQ(list.IndexOf("/dev/ttyUSB0"), 0);
    EXPECT_EQ(list.GetPathName(list.IndexOf("sim:Z9RXT-2")), "sim:Z9RXT-2");
    EXPECT_EQ(list.IndexOf("/dev/ttyusb0"), 0);
    EXPECT_EQ(list.IndexOf("COM1"), 0);
}

TEST(ComPortList, EnumeratingTheSystemNeverFails)
{
    const CComPortList list;
    EXPECT_GE(list.GetCount(), 10);  // at least the simulated conditioners
}

} // namespace
