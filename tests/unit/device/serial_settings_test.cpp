/*
 * Checks CSerialSettings. Loading from an empty in-memory store resets the port to COM1 and every
 * line field to the 38400, 8-bit, no-parity, code-0 defaults, whatever the fields held before, and
 * LineSettings turns out-of-table indices into the table fallbacks.
 */
#include "device/serial_settings.h"
#include "platform/user_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialSettingsTest, AnEmptyStoreGivesCom1AndTheFixedLine)
{
    CMemoryUserSettings store;
    CSerialSettings settings;
    settings.m_strPortName = "old";
    settings.m_nBaudIndex = 9;
    settings.m_nParity = 2;
    settings.LoadFromRegistry(store);
    EXPECT_EQ(settings.m_strPortName, "COM1");
    EXPECT_EQ(settings.m_strDisplayName, "");
    EXPECT_EQ(settings.LineSettings(), (SerialLineSettings{38400, 8, 0, 0}));
    EXPECT_EQ(settings.m_nBaudIndex, 5);
    EXPECT_EQ(settings.m_nDataBitsIndex, 1);
    EXPECT_EQ(settings.m_nParity, 0);
    EXPECT_EQ(settings.m_nStopBitsIndex, 0);
}

TEST(SerialSettingsTest, OutOfTableIndicesFallBack)
{
    CSerialSettings settings;
    settings.m_nBaudIndex = 9;
    settings.m_nDataBitsIndex = 4;
    settings.m_nStopBitsIndex = 1;
    settings.m_nParity = 1;
    // Baud index 9 gives 1200, data index 4 gives 7, stop index 1 gives code 2, and parity 1
    // passes through unchanged.
    EXPECT_EQ(settings.LineSettings(), (SerialLineSettings{1200, 7, 1, 2}));
}

}  // namespace
