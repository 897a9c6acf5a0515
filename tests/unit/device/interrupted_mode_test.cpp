// A device the program puts into an operating mode goes back to normal operation whatever
// command an interruption (closing the window, Ctrl-C) lands on, at the real line's pace: the
// reply still on its way must not answer the return to mode 0.
#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device_interface_test_support.h"
#include "model/par_type_v.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// Whether a command line, sent with item (the last "I<nn>" before it) selected, is where the
// interruption lands.
using Landing = std::function<bool(int item, const std::string& command)>;

struct InterruptCase {
    const char* name;
    Landing at;
};

const InterruptCase kInterruptCases[] = {
    {"mode change to download", [](int item, const std::string& c) { return item == 1 && c == "D3"; }},
    {"single write (filter time)", [](int item, const std::string& c) { return item == 79 && c.size() > 1; }},
    {"pair write (input scales)", [](int item, const std::string& c) { return item == 12 && c.size() > 1; }},
    {"table point", [](int, const std::string& c) { return c.starts_with("DX7D"); }},
    {"table written", [](int, const std::string& c) { return c == "DW"; }},
    {"return to normal operation", [](int item, const std::string& c) { return item == 1 && c == "D0"; }},
};

class InterruptedModeTest : public ::testing::TestWithParam<InterruptCase> {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_comm.Connect(CSerialSettings{});
        m_comm.Serial().SetCharacterTimeout(200ms);
        m_device.link.SetFaults({.realTiming = true});
        m_interface.m_pComm = &m_comm;
    }

    // From the device's own side: the first command that at picks interrupts the exchange.
    void InterruptAt(Landing at)
    {
        auto item = std::make_shared<int>(-1);
        auto fired = std::make_shared<bool>(false);
        m_device.link.SetExchangeHook([this, at = std::move(at), item, fired](const std::string& command) {
            if (command.starts_with('I'))
                *item = std::stoi(command.substr(1));
            else if (!*fired && at(*item, command)) {
                *fired = true;
                m_comm.Interrupt();
            }
        });
    }

    SimDevice m_device;
    CCommInterface m_comm{m_device.Factory()};
    CDeviceInterface m_interface;
};

TEST_P(InterruptedModeTest, TheDownloadEndsInNormalOperation)
{
    const InterruptCase& test = GetParam();
    InterruptAt(test.at);
    CParTypeV source;
    EXPECT_EQ(ThrownMessage([&] { m_interface.DownloadAll(source); }), MessageText("IDS_MSG_COM_INTERRUPTED"));
    EXPECT_EQ(m_device.link.Mode(), 0);
    EXPECT_EQ(m_comm.Transact("G01\r"), "Denter item");  // nothing late is left on the line
}

INSTANTIATE_TEST_SUITE_P(AtEveryKindOfCommand, InterruptedModeTest, ::testing::ValuesIn(kInterruptCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// A device that falls silent as the interruption lands cannot be put back: the caller hears that
// it may still be in download mode, not merely that the download stopped.
TEST_F(InterruptedModeTest, ASilentDeviceIsSaidToBeLeftInDownloadMode)
{
    m_device.link.SetExchangeHook([this](const std::string& command) {
        if (command.starts_with("DX3D")) {
            m_comm.Interrupt();
            m_device.link.SetFaults({.silent = true});
        }
    });
    CParTypeV source;
    const std::string message = ThrownMessage([&] { m_interface.DownloadAll(source); });
    EXPECT_NE(message.find("operating mode 3"), std::string::npos) << message;
    EXPECT_NE(message.find("download"), std::string::npos) << message;
    EXPECT_EQ(m_device.link.Mode(), 3);
}

// A type edit from a list (mode 1) is put back the same way.
TEST_F(InterruptedModeTest, AnInterruptedTypeEditEndsInNormalOperation)
{
    InterruptAt([](int item, const std::string& c) { return item == 11 && c.size() > 1; });
    CParTypeV set;
    set.SetValueText(0, set.GetValueText(0), true);
    EXPECT_EQ(ThrownMessage([&] { set.WriteItemToDevice(m_comm, 0, true); }), MessageText("IDS_MSG_COM_INTERRUPTED"));
    EXPECT_EQ(m_device.link.Mode(), 0);
}

}  // namespace
