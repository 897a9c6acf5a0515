/*
 * Checks CCommInterface's exchanges with a device over a serial line replaced by a SerialScript.
 * Each Expect queues a command and the reply to return, and the script records the bytes written,
 * the ports opened and the line settings applied. The fixture connects to COM3 before every test,
 * so each test starts with one open and one settings record. A table of cases, run after selecting
 * channel 2, fixes the exact bytes of channel, item, data and raw exchanges and the message thrown
 * for each bad reply. Further tests cover channel caching, reopening, open failures, permission
 * messages and the protocol lock.
 */
#include "device/comm_interface.h"
#include "device/termios_serial_line.h"
#include "serial_test_support.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>

namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

class CommInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_settings.m_strPortName = "COM3";
        m_settings.m_strDisplayName = "Serial Port (COM3)";
        // This connect is the first open and the first settings record that later tests count.
        m_comm.Connect(m_settings);
    }

    // Queues the commands in order; a test that ends with steps empty has sent every one of them.
    void Script(const Steps& steps)
    {
        for (const auto& [command, reply] : steps)
            m_script.Expect(command, reply);
    }

    // Selects channel 2 with an accepted prompt, then clears the written record, so a case's
    // checks see only its own bytes.
    void SelectChannelTwo()
    {
        m_script.Expect("G02\r", "Denter item\r");
        m_comm.SelectChannel(2);
        m_script.written.clear();
    }

    SerialScript m_script;
    // Declared after m_script, which the factory refers to, so the script is built before the
    // interface and destroyed after it.
    CCommInterface m_comm{ScriptedLineFactory(m_script)};
    CSerialSettings m_settings;
};

// One row per exchange: the script to play and the call to make. result is compared only when
// failureKey is null. channelAfter is what SelectedChannel must report afterwards, and it is -1
// wherever a failure forgets the channel.
struct ExchangeCase {
    const char* name;
    Steps steps;
    std::function<std::string(CCommInterface&)> exchange;
    std::string result;              // when no failure is expected
    const char* failureKey;          // message key expected, or nullptr
    int channelAfter;
};

// Adapts a void call to the string-returning exchange signature by returning an empty string.
std::string Nothing(std::function<void()> action)
{
    action();
    return {};
}

// Channel replies pass when they begin with "Denter item", even with more text after it. A reply
// without the D, or one cut short, gives IDS_MSG_INVALID_G_RESPONSE, and silence gives the
// not-responding key. Numbers are sent with at least two digits: 5 as I05, 100 as I100. A read
// returns the D reply without its D and keeps non-ASCII unit bytes. A write returns its reply
// unchecked, without the first character, so X1000 gives 1000. A reply lacking its carriage return
// counts as no reply.
const ExchangeCase kExchangeCases[] = {
    {"ChannelPromptAccepted", {{"G01\r", "Denter item\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(1); }); }, "", nullptr, 1},
    {"ChannelPromptWithMoreText", {{"G01\r", "Denter item no.\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(1); }); }, "", nullptr, 1},
    {"ChannelPromptWithoutD", {{"G01\r", "enter item\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(1); }); }, "", "IDS_MSG_INVALID_G_RESPONSE", -1},
    {"ChannelPromptTooShort", {{"G01\r", "Denter ite\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(1); }); }, "", "IDS_MSG_INVALID_G_RESPONSE", -1},
    {"ChannelSilent", {{"G01\r", ""}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(1); }); }, "", "IDS_MSG_GICOMMAND_NOT_RESPONDING", -1},
    {"ChannelNumberAboveNine", {{"G12\r", "Denter item\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectChannel(12); }); }, "", nullptr, 12},
    {"ItemAccepted", {{"I05\r", "D\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectItem(5); }); }, "", nullptr, 2},
    {"ItemOfThreeDigits", {{"I100\r", "Dok\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectItem(100); }); }, "", nullptr, 2},
    {"ItemReplyEmpty", {{"I05\r", "\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectItem(5); }); }, "", "IDS_MSG_INVALID_I_RESPONSE", -1},
    {"ItemReplyWithoutD", {{"I05\r", "E\r"}},
     [](CCommInterface& c) { return Nothing([&] { c.SelectItem(5); }); }, "", "IDS_MSG_INVALID_I_RESPONSE", -1},
    {"ReadTwoNumbers", {{"I98\r", "D\r"}, {"D\r", "D1234 5678\r"}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "1234 5678", nullptr, 2},
    {"ReadEmptyValue", {{"I98\r", "D\r"}, {"D\r", "D\r"}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "", nullptr, 2},
    {"ReadKeepsUnitBytes", {{"I07\r", "D\r"}, {"D\r", "D12\x80\xD0\r"}},
     [](CCommInterface& c) { return c.ReadItem(7); }, "12\x80\xD0", nullptr, 2},
    {"ReadReplyWithoutD", {{"I98\r", "D\r"}, {"D\r", "E12\r"}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "", "IDS_MSG_INVALID_D_RESPONSE", -1},
    {"ReadReplyEmpty", {{"I98\r", "D\r"}, {"D\r", "\r"}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "", "IDS_MSG_INVALID_D_RESPONSE", -1},
    {"ReadItemRejected", {{"I98\r", "?\r"}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "", "IDS_MSG_INVALID_I_RESPONSE", -1},
    {"ReadAnsweredOnlyToI", {{"I98\r", "D\r"}, {"D\r", ""}},
     [](CCommInterface& c) { return c.ReadItem(98); }, "", "IDS_MSG_GICOMMAND_NOT_RESPONDING", -1},
    {"WriteReturnsModelCode", {{"I90\r", "D\r"}, {"D2\r", "DZ9RXT-2\r"}},
     [](CCommInterface& c) { return c.WriteItem(90, "2"); }, "Z9RXT-2", nullptr, 2},
    {"WriteReplyUnchecked", {{"I83\r", "D\r"}, {"DS\r", "X1000\r"}},
     [](CCommInterface& c) { return c.WriteItem(83, "S"); }, "1000", nullptr, 2},
    {"WriteEmptyReply", {{"I82\r", "D\r"}, {"D-25\r", "\r"}},
     [](CCommInterface& c) { return c.WriteItem(82, "-25"); }, "", nullptr, 2},
    {"WriteItemRejected", {{"I82\r", "\r"}},
     [](CCommInterface& c) { return c.WriteItem(82, "1"); }, "", "IDS_MSG_INVALID_I_RESPONSE", -1},
    {"WriteSilent", {{"I82\r", "D\r"}, {"D1\r", ""}},
     [](CCommInterface& c) { return c.WriteItem(82, "1"); }, "", "IDS_MSG_GICOMMAND_NOT_RESPONDING", -1},
    {"TransactRawLine", {{"V\r", "1.02\r"}},
     [](CCommInterface& c) { return c.Transact("V\r"); }, "1.02", nullptr, 2},
    {"TransactReplyWithoutCarriageReturn", {{"V\r", "AB"}},
     [](CCommInterface& c) { return c.Transact("V\r"); }, "", "IDS_MSG_GICOMMAND_NOT_RESPONDING", -1},
};

// Reuses the fixture, so each case runs on a connected COM3 line.
class CommExchangeTest : public CommInterfaceTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(CommExchangeTest, SendsExactBytesAndChecksTheReply)
{
    const ExchangeCase& c = GetParam();
    SelectChannelTwo();
    Script(c.steps);
    std::string result;
    // ThrownMessage returns the exception's text, or "<no exception>" when the call returns
    // normally.
    const std::string message = ThrownMessage([&] { result = c.exchange(m_comm); });

    EXPECT_EQ(message, c.failureKey ? MessageText(c.failureKey) : "<no exception>");
    if (!c.failureKey) {
        EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(m_comm.SelectedChannel(), c.channelAfter);
    // Steps still queued mean the exchange sent fewer commands than scripted.
    EXPECT_TRUE(m_script.steps.empty()) << "not every scripted command was sent";
}

// Each case is named in the test output by its name field.
INSTANTIATE_TEST_SUITE_P(Cases, CommExchangeTest, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommInterfaceTest, SelectingTheSelectedChannelSendsNothing)
{
    // Only one G01 is scripted, so the second and third SelectChannel(1) must send nothing, while
    // the reads still go to channel 1.
    Script({{"G01\r", "Denter item\r"}, {"I98\r", "D\r"}, {"D\r", "D1 2\r"}, {"I99\r", "D\r"}, {"D\r", "D3 4\r"}});
    m_comm.SelectChannel(1);
    m_comm.SelectChannel(1);
    EXPECT_EQ(m_comm.ReadItem(98), "1 2");
    m_comm.SelectChannel(1);
    EXPECT_EQ(m_comm.ReadItem(99), "3 4");
    EXPECT_EQ(std::count(m_script.written.begin(), m_script.written.end(), "G01\r"), 1);
}

TEST_F(CommInterfaceTest, FailedChannelSelectionIsRepeated)
{
    // After a rejected reply the channel stays unselected, so the same selection is sent again
    // rather than skipped.
    Script({{"G01\r", "enter item\r"}, {"G01\r", "Denter item\r"}});
    EXPECT_EQ(ThrownMessage([&] { m_comm.SelectChannel(1); }), MessageText("IDS_MSG_INVALID_G_RESPONSE"));
    m_comm.SelectChannel(1);
    EXPECT_EQ(m_script.written, (std::vector<std::string>{"G01\r", "G01\r"}));
    EXPECT_EQ(m_comm.SelectedChannel(), 1);
}

TEST_F(CommInterfaceTest, LeftoverAfterTheCarriageReturnIsNotTakenForTheNextReply)
{
    // The I05 reply carries D7 after its carriage return, and the read must still return 5. Bytes
    // after the carriage return are not kept for the next reply.
    Script({{"I05\r", "D\rD7"}, {"D\r", "D5\r"}});
    EXPECT_EQ(m_comm.ReadItem(5), "5");
}

TEST_F(CommInterfaceTest, ConnectOpensTheChosenPortAt38400EightNoneOne)
{
    EXPECT_TRUE(m_comm.m_bPortOpen);
    EXPECT_EQ(m_script.openedPorts, std::vector<std::string>{"COM3"});
    ASSERT_EQ(m_script.appliedSettings.size(), 1u);
    // There is a single settings record because SetUp connected only once.
    EXPECT_EQ(m_script.appliedSettings[0], (SerialLineSettings{38400, 8, 0, 0}));
}

TEST_F(CommInterfaceTest, ConnectForgetsTheSelectedChannel)
{
    SelectChannelTwo();
    // Reconnecting drops the cached channel, so the next SelectChannel sends G again.
    m_comm.Connect(m_settings);
    EXPECT_EQ(m_comm.SelectedChannel(), -1);
}

TEST_F(CommInterfaceTest, CloseForgetsChannelAndPort)
{
    SelectChannelTwo();
    m_comm.Close();
    EXPECT_FALSE(m_comm.m_bPortOpen);
    EXPECT_EQ(m_comm.SelectedChannel(), -1);
    EXPECT_FALSE(m_comm.Serial().IsOpen());
    // Time-outs cannot be applied to a closed port: nothing is sent.
    EXPECT_EQ(ThrownMessage([&] { m_comm.Transact("D\r"); }), MessageText("IDS_MSG_CANNOT_COM_SETTING"));
    EXPECT_TRUE(m_script.written.empty());
}

TEST_F(CommInterfaceTest, ReopenIfOpenReopensWithTheSameSettings)
{
    SelectChannelTwo();
    // Reopening forgets the channel, opens COM3 a second time and applies the same settings as the
    // first open.
    m_comm.ReopenIfOpen();
    EXPECT_EQ(m_comm.SelectedChannel(), -1);
    EXPECT_EQ(m_script.openedPorts, (std::vector<std::string>{"COM3", "COM3"}));
    ASSERT_EQ(m_script.appliedSettings.size(), 2u);
    EXPECT_EQ(m_script.appliedSettings[1], m_script.appliedSettings[0]);
    EXPECT_TRUE(m_comm.Serial().IsOpen());
}

TEST_F(CommInterfaceTest, ReopenIfOpenLeavesAClosedPortClosed)
{
    m_comm.Close();
    // After Close nothing is reopened: openedPorts still holds only SetUp's entry.
    m_comm.ReopenIfOpen();
    EXPECT_EQ(m_script.openedPorts.size(), 1u);
    EXPECT_FALSE(m_comm.Serial().IsOpen());
}

TEST_F(CommInterfaceTest, OpenFailureNamesTheDisplayNameAndReopenFailureThePortName)
{
    m_script.openError = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::string pattern = MessageText("IDS_MSG_CANNOT_OPEN_COM");
    // Both messages use the IDS_MSG_CANNOT_OPEN_COM pattern. The reopen inserts the port name
    // COM3, while a fresh Connect inserts the settings' display name.
    EXPECT_EQ(ThrownMessage([&] { m_comm.ReopenIfOpen(); }), FormatPrintf(pattern, "COM3"));
    m_comm.Close();
    EXPECT_EQ(ThrownMessage([&] { m_comm.Connect(m_settings); }), FormatPrintf(pattern, "Serial Port (COM3)"));
    EXPECT_FALSE(m_comm.m_bPortOpen);
    EXPECT_FALSE(m_comm.Serial().IsOpen());
}

TEST_F(CommInterfaceTest, RefusedLineSettingsLeaveThePortOpenForTheCallerToClose)
{
    m_comm.Close();
    m_script.refuseSettings = true;
    // Refused settings make Connect throw with m_bPortOpen false, yet the serial line itself is
    // still open.
    EXPECT_EQ(ThrownMessage([&] { m_comm.Connect(m_settings); }), MessageText("IDS_MSG_CANNOT_COM_SETTING"));
    EXPECT_FALSE(m_comm.m_bPortOpen);
    EXPECT_TRUE(m_comm.Serial().IsOpen());
}

TEST_F(CommInterfaceTest, DeniedAccessNamesAGroupOnlyWhereJoiningItGivesAccess)
{
    // The scripted open fails with permission_denied, and the message is chosen from the real file
    // at node.path, so its group and mode decide which text appears.
    const LockedNode node("z9_denied");
    m_comm.Close();
    m_settings.m_strPortName = node.path.string();
    m_script.openError = std::make_error_code(std::errc::permission_denied);
    const auto connect = [&] { m_comm.Connect(m_settings); };

    // No access for its group, which is the process's own: only the administrator can help.
    EXPECT_EQ(ThrownMessage(connect), FormatInserts(MessageText("IDS_MSG_COM_PERMISSION_ADMIN"), {node.path.string()}));

    // Giving the file to dialout needs root and an existing dialout group; without them the test
    // stops after the first check.
    const group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr || ::geteuid() != 0)
        GTEST_SKIP() << "needs the group dialout and the right to give a file to any group";
    // An owner of -1 leaves the owner unchanged, so only the group changes. Mode 0660 gives that
    // group read and write access.
    ASSERT_EQ(::chown(node.path.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(node.path.c_str(), 0660), 0);
    const std::string message = ThrownMessage(connect);
    EXPECT_EQ(message, FormatInserts(MessageText("IDS_MSG_COM_PERMISSION"), {node.path.string(), "dialout"}));
    // The group name must appear inside double quotes.
    EXPECT_NE(message.find("\"dialout\""), std::string::npos);
}

TEST_F(CommInterfaceTest, ALineIsMadeAgainOnlyForAnotherPort)
{
    m_comm.Close();
    // Reconnecting to the same COM3 after Close keeps the existing line, so linesMade stays 1. A
    // different port name makes a second line.
    m_comm.Connect(m_settings);
    EXPECT_EQ(m_script.linesMade, 1);
    m_settings.m_strPortName = "COM4";
    m_comm.Connect(m_settings);
    EXPECT_EQ(m_script.linesMade, 2);
    EXPECT_EQ(m_script.openedPorts.back(), "COM4");
}

TEST_F(CommInterfaceTest, ProtocolLockIsReentrantAndExclusive)
{
    // Reports whether another thread can take the lock, and releases it again if taken so the test
    // leaves the lock free.
    auto tryFromOtherThread = [&] {
        return std::async(std::launch::async, [&] {
                   const bool taken = m_comm.m_lock.try_lock();
                   if (taken)
                       m_comm.m_lock.unlock();
                   return taken;
               }).get();
    };
    {
        // Two guards on one thread must not deadlock. While they are held, another thread's
        // try_lock fails, and once both leave scope it succeeds.
        auto outer = m_comm.Lock();
        auto inner = m_comm.Lock();
        EXPECT_TRUE(inner.owns_lock());
        EXPECT_FALSE(tryFromOtherThread());
    }
    EXPECT_TRUE(tryFromOtherThread());
}

}  // namespace
