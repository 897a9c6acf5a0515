/*
 * Checks which port DefaultPortName picks from a CComPortList: on Windows always COM1, elsewhere
 * the first USB adapter in list order, or the simulator sim:Z9RXV when no adapter exists.
 */
#include "device/com_port_list.h"
#include "device/default_port.h"

#include <gtest/gtest.h>

namespace {

CSystemPort OnBoard(const char* path)
{
    return {path, "ttyS", "", ""};
}

CSystemPort UsbAdapter(const char* path)
{
    return {path, "USB serial", "FTDI", "FT232R"};
}

#ifdef _WIN32
TEST(DefaultPort, IsTheFirstComPortWhateverIsThere)
{
    EXPECT_EQ(DefaultPortName(CComPortList({UsbAdapter("COM3"), OnBoard("COM2")})), "COM1");
    EXPECT_EQ(DefaultPortName(CComPortList(std::vector<CSystemPort>{})), "COM1");
}
#else
TEST(DefaultPort, FirstUsbAdapterElseTheSimulator)
{
    EXPECT_EQ(DefaultPortName(CComPortList({OnBoard("/dev/ttyS0"), UsbAdapter("/dev/ttyUSB1"), UsbAdapter("/dev/ttyUSB2")})),
              "/dev/ttyUSB1");
    // With only on-board ports present, the simulator is chosen over them.
    EXPECT_EQ(DefaultPortName(CComPortList({OnBoard("/dev/ttyS0"), OnBoard("/dev/ttyS1")})), "sim:Z9RXV");
    EXPECT_EQ(DefaultPortName(CComPortList(std::vector<CSystemPort>{})), "sim:Z9RXV");
}
#endif

}  // namespace
