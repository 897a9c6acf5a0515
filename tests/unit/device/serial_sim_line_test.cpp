/*
 * Runs CCommInterface over simulated lines. A port named "sim:" followed by a model code opens a
 * simulated device instead of a terminal, and its display name is what failure messages insert. A
 * parameterized test connects to each model from z9sim::SimulatedModels, selects channel 1 and
 * writes item 90, expecting the returned code, after leading spaces, to begin with the model code.
 * Other tests check that the model code is upper-cased while the prefix is case-sensitive, that an
 * unknown model fails to open, and that the device keeps its state across a reopen while the
 * channel selection resets.
 */
#include "device/comm_interface.h"
#include "device/sim_serial_line.h"
#include "serial_test_support.h"
#include "sim/sim_link.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

namespace {

CSerialSettings SimPort(const std::string& modelCode)
{
    CSerialSettings settings;
    settings.m_strPortName = "sim:" + modelCode;
    settings.m_strDisplayName = "Simulated " + modelCode;
    return settings;
}

class SimSerialLineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { LoadEnglishTexts(); }
    CCommInterface m_comm;
};

TEST_P(SimSerialLineTest, TheSimulatedDeviceIdentifiesItself)
{
    m_comm.Connect(SimPort(GetParam()));
    auto lock = m_comm.Lock();
    m_comm.SelectChannel(1);
    const std::string code = m_comm.WriteItem(90, "2");
    EXPECT_TRUE(std::string_view(code).substr(code.find_first_not_of(' ')).starts_with(GetParam())) << code;
}

INSTANTIATE_TEST_SUITE_P(Models, SimSerialLineTest, ::testing::ValuesIn(z9sim::SimulatedModels()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may not contain '-', so codes such as one ending in "-2"
                             // lose the hyphen.
                             std::erase(name, '-');
                             return name;
                         });

TEST(SimSerialLine, TheModelCodeOfAPortIgnoresCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sim:z9rxt", "Z9RXT"}, {"sim:Z9rXs-2", "Z9RXS-2"}, {"sim:Z9RXV", "Z9RXV"}, {"/dev/ttyS0", ""}, {"SIM:Z9RXV", ""}};
    for (const auto& [port, code] : cases)
        EXPECT_EQ(SimulatedModelCode(port), code) << port;
    LoadEnglishTexts();
    CCommInterface comm;
    comm.Connect(SimPort("z9rxr"));
    EXPECT_TRUE(comm.m_bPortOpen);
}

TEST(SimSerialLine, AnUnknownModelCannotBeOpened)
{
    LoadEnglishTexts();
    CCommInterface comm;
    EXPECT_EQ(ThrownMessage([&] { comm.Connect(SimPort("Z9XXX")); }),
              FormatPrintf(MessageText("IDS_MSG_CANNOT_OPEN_COM"), "Simulated Z9XXX"));
    EXPECT_FALSE(comm.m_bPortOpen);
}

TEST(SimSerialLine, TheDeviceKeepsItsStateAcrossReopening)
{
    LoadEnglishTexts();
    CCommInterface comm;
    comm.Connect(SimPort("Z9RXV"));
    comm.SelectChannel(1);
    ASSERT_EQ(comm.ReadItem(1), "0");
    comm.WriteItem(1, "2");  // enter the fixed-output mode
    // Reopening forgets the selected channel, which becomes -1, but item 1 still reads "2"
    // afterwards.
    comm.ReopenIfOpen();
    EXPECT_EQ(comm.SelectedChannel(), -1);
    comm.SelectChannel(1);
    EXPECT_EQ(comm.ReadItem(1), "2");
    comm.Close();
    // After Close, an exchange fails with the settings message rather than a timeout.
    EXPECT_EQ(ThrownMessage([&] { comm.Transact("D\r"); }), MessageText("IDS_MSG_CANNOT_COM_SETTING"));
}

}  // namespace
