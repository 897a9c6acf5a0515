/*
 * Tests the serial port layer against a pseudo-terminal. PseudoTerminal holds the device end, and
 * CSerialIO opens the path that ptsname gives for the other end, so bytes passed to Send arrive as
 * replies and whatever the port writes can be collected with Receive. Before each test the fixture
 * loads the English texts and sets the port, the display name and a 50 ms character timeout. A
 * failure is checked by comparing the message that ThrownMessage captures with the loaded text for
 * a key. The tests cover line configuration, carriage-return framing, bounded waits, hang-up,
 * stale and late replies through CCommInterface, open failures, permission messages and the
 * settings tables.
 */
#include "device/comm_interface.h"
#include "device/port_permission.h"
#include "device/serial_io.h"
#include "device/serial_line_factory.h"
#include "device/termios_serial_line.h"
#include "serial_test_support.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The device end of a pseudo-terminal; the port under test opens the other end.
class PseudoTerminal {
public:
    // O_NOCTTY keeps the device end from becoming the test's controlling terminal, and both
    // grantpt and unlockpt must succeed before the other end can be opened; any failure throws, so
    // the test fails when it is constructed.
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_strPortName = ::ptsname(m_master);
    }
    ~PseudoTerminal() { HangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& PortName() const { return m_strPortName; }

    // The device end goes away, as when the simulator dies or the adapter is pulled.
    void HangUp()
    {
        // The descriptor is reset to -1 so that an explicit HangUp followed by the destructor
        // closes it only once.
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    void Send(std::string_view bytes) const
    {
        // ASSERT_EQ here returns from Send only, not from the calling test; a short or failed
        // write still marks the test as failed.
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Everything the host wrote, waiting up to a generous bound for count bytes.
    std::string Receive(std::size_t count) const
    {
        std::string received;
        // The loop stops after a 5-second silence, at end of file or on a read error, and returns
        // what it has, so a shortfall shows up as a mismatch rather than a hang; one read can take
        // up to 512 bytes, so it may return more than count.
        while (received.size() < count) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0)
                break;
            char buffer[512];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return received;
    }

    termios Settings() const
    {
        // The tests rely on the device end reporting the attributes that the port applied on its
        // own end.
        termios settings{};
        EXPECT_EQ(::tcgetattr(m_master, &settings), 0);
        return settings;
    }

private:
    int m_master = -1;
    std::string m_strPortName;
};

class SerialIOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        // The display name is the text that open and line-lost messages insert; the port name is
        // the path that is actually opened.
        m_settings.m_strPortName = m_device.PortName();
        m_settings.m_strDisplayName = "Test port";
        m_serial.SetSettings(m_settings);
        // A short timeout keeps the silence tests quick; tests that need a longer or shorter wait
        // override it.
        m_serial.SetCharacterTimeout(50ms);
    }

    PseudoTerminal m_device;
    CSerialSettings m_settings;
    CSerialIO m_serial{CreateSerialLine};
};

TEST_F(SerialIOTest, ConfiguresRaw38400EightNoneOneWithoutFlowControl)
{
    m_serial.OpenAndConfigure();
    const termios line = m_device.Settings();
    EXPECT_EQ(::cfgetospeed(&line), B38400);
    EXPECT_EQ(::cfgetispeed(&line), B38400);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Parity, two stop bits and hardware flow control must all be clear, and receiving must be
    // enabled.
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(line.c_cflag & CREAD, 0u);
    // No software flow control, parity checking, CR/NL translation or bit stripping on input, and
    // no output processing; the byte-transparency test below depends on this.
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | INPCK | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(SerialIOTest, TableValuesReachTheLine)
{
    m_serial.Open();
    // The arguments come through the tables: baud index 9 is outside the table and falls back to
    // 1200, data index 0 gives 7 bits, and stop index 1 gives code 2, which appears as CSTOPB.
    m_serial.ApplyLineSettings(BaudRateForIndex(9), DataBitsForIndex(0), 2, StopBitsForIndex(1));
    const termios line = m_device.Settings();
    EXPECT_EQ(::cfgetospeed(&line), B1200);
    // A pseudo-terminal always runs 8 data bits without parity; the stop bits show.
    EXPECT_NE(line.c_cflag & CSTOPB, 0u);
}

TEST_F(SerialIOTest, UnsupportedLineSettingsAreRefused)
{
    m_serial.Open();
    // Stop-bits code 1 is refused, and so is a rate that is not in the table; a refusal leaves the
    // port open.
    EXPECT_EQ(ThrownMessage([&] { m_serial.ApplyLineSettings(38400, 8, 0, 1); }),
              MessageText("IDS_MSG_CANNOT_COM_SETTING"));
    EXPECT_EQ(ThrownMessage([&] { m_serial.ApplyLineSettings(12345, 8, 0, 0); }),
              MessageText("IDS_MSG_CANNOT_COM_SETTING"));
    EXPECT_TRUE(m_serial.IsOpen());
}

TEST_F(SerialIOTest, ReadLineStopsAtTheCarriageReturnAndKeepsTheRest)
{
    m_serial.OpenAndConfigure();
    m_device.Send("ABC\r\nXYZ\r");
    EXPECT_EQ(m_serial.ReadLine(), "ABC");
    // Only the '\r' is consumed, so the '\n' that followed it starts the next line.
    EXPECT_EQ(m_serial.ReadLine(), "\nXYZ");
}

TEST_F(SerialIOTest, SilenceBeforeOrWithinALineIsNotResponding)
{
    m_serial.OpenAndConfigure();
    const std::string notResponding = MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING");
    // Both cases fail the same way: no byte at all, and "AB" with no carriage return before the
    // character timeout runs out.
    EXPECT_EQ(ThrownMessage([&] { m_serial.ReadLine(); }), notResponding);
    m_device.Send("AB");
    EXPECT_EQ(ThrownMessage([&] { m_serial.ReadLine(); }), notResponding);
}

TEST_F(SerialIOTest, EndlessLineIsNotRespondingAndLeavesNothingBehind)
{
    m_serial.OpenAndConfigure();
    // One more byte than kMaxLineLength before the '\r' makes ReadLine give up, and the rest of
    // that line is discarded, so the next read returns "next" alone.
    m_device.Send(std::string(CSerialIO::kMaxLineLength, 'x') + "yz\r");
    EXPECT_EQ(ThrownMessage([&] { m_serial.ReadLine(); }), MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING"));
    m_device.Send("next\r");
    EXPECT_EQ(m_serial.ReadLine(), "next");
}

// Runs action on another thread; a generous bound tells a bounded wait from a hang.
template <typename Action>
std::string ThrownWithin(std::chrono::seconds bound, Action action)
{
    // The action captures by reference, so on timeout the function records a failure and then
    // still waits with get; the caller's locals must outlive the worker.
    auto done = std::async(std::launch::async, [&] { return ThrownMessage(action); });
    if (done.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting after " << bound.count() << " s";
        return done.get();
    }
    return done.get();
}

TEST_F(SerialIOTest, HangUpEndsTheReplyAtOnceNamingThePort)
{
    const std::string lost = FormatInserts(MessageText("IDS_MSG_COM_LINE_LOST"), {"Test port"});
    // A one-hour timeout ensures that only the hang-up can end the read within the 30-second
    // bound.
    m_serial.SetCharacterTimeout(std::chrono::hours(1));
    for (const bool whileWaiting : {false, true}) {
        SCOPED_TRACE(whileWaiting ? "while waiting" : "before the read");
        // Each case needs a fresh terminal because a hang-up cannot be undone, so the port is
        // pointed at the new path and opened again.
        PseudoTerminal device;
        m_settings.m_strPortName = device.PortName();
        m_serial.SetSettings(m_settings);
        m_serial.OpenAndConfigure();
        device.Send("OK\r");
        EXPECT_EQ(m_serial.ReadLine(), "OK");  // what came before the hang-up is still read
        if (!whileWaiting)
            device.HangUp();
        std::thread hangUp([&] {
            if (whileWaiting) {
                std::this_thread::sleep_for(100ms);
                device.HangUp();
            }
        });
        // The lost-line message carries the display name; the bound shows that the read ends at
        // the hang-up, not after the hour.
        EXPECT_EQ(ThrownWithin(30s, [&] { m_serial.ReadLine(); }), lost);
        hangUp.join();
        // The port is closed before the loop's terminal is destroyed.
        m_serial.Close();
    }
}

TEST_F(SerialIOTest, DrippingDeviceIsCutOffAfterTheReplyBound)
{
    m_serial.OpenAndConfigure();
    std::atomic<bool> stop{false};
    // At one byte every 20 ms the 50 ms character timeout never expires, so this passes only if
    // ReadLine also enforces an overall bound on a reply.
    std::thread drip([&] {
        // Each byte comes well within the character time-out; the line never ends.
        while (!stop) {
            m_device.Send("x");
            std::this_thread::sleep_for(20ms);
        }
    });
    EXPECT_EQ(ThrownWithin(30s, [&] { m_serial.ReadLine(); }), MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING"));
    stop = true;
    drip.join();
}

TEST_F(SerialIOTest, ALateReplyCostsOneExchange)
{
    // A real line with a 100 ms character timeout, so that the device's 150 ms delay makes the
    // first exchange fail.
    CCommInterface comm(CreateSerialLine);
    comm.Serial().SetCharacterTimeout(100ms);
    comm.Connect(m_settings);
    std::thread device([&] {
        EXPECT_EQ(m_device.Receive(4), "I01\r");
        std::this_thread::sleep_for(150ms);  // after the host gave up on it
        m_device.Send("Dlate\r");
        EXPECT_EQ(m_device.Receive(4), "I02\r");
        m_device.Send("Dsecond\r");
        EXPECT_EQ(m_device.Receive(4), "I03\r");
        m_device.Send("Dthird\r");
    });
    EXPECT_EQ(ThrownMessage([&] { comm.Transact("I01\r"); }), MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING"));
    // "Dlate" may already be waiting when I02 goes out, yet it must not be returned as that
    // command's reply; the reply comes back without its '\r'.
    EXPECT_EQ(comm.Transact("I02\r"), "Dsecond");
    EXPECT_EQ(comm.Transact("I03\r"), "Dthird");
    device.join();
}

TEST_F(SerialIOTest, StaleBytesBeforeACommandAreNotItsReply)
{
    CCommInterface comm(CreateSerialLine);
    comm.Serial().SetCharacterTimeout(100ms);
    comm.Connect(m_settings);
    // This reply is queued before the command exists, so Transact must discard it and return only
    // what follows the command.
    m_device.Send("Dstale\r");
    std::thread device([&] {
        EXPECT_EQ(m_device.Receive(4), "I01\r");
        m_device.Send("Dfresh\r");
    });
    // The stale reply is there before the command goes out.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(comm.Transact("I01\r"), "Dfresh");
    device.join();
}

TEST_F(SerialIOTest, EveryByteValueTravelsUnchanged)
{
    m_serial.OpenAndConfigure();
    std::string bytes;
    // Every byte value except '\r', which would end the line early, is sent in both directions and
    // must arrive unchanged.
    for (int value = 0; value < 256; ++value)
        if (value != '\r')
            bytes += static_cast<char>(value);
    m_device.Send(bytes + "\r");
    EXPECT_EQ(m_serial.ReadLine(), bytes);

    m_serial.Write(bytes + "\r");
    EXPECT_EQ(m_device.Receive(bytes.size() + 1), bytes + "\r");
}

TEST_F(SerialIOTest, ACommandReachesTheDeviceAsWritten)
{
    m_serial.OpenAndConfigure();
    // Setting the read timeout after configuration must not affect what Write puts on the line.
    m_serial.SetReadTimeout();
    m_serial.Write("G01\r");
    EXPECT_EQ(m_device.Receive(4), "G01\r");
}

TEST_F(SerialIOTest, ReopenUsesTheSamePortAndSettings)
{
    m_serial.OpenAndConfigure();
    // Reopen takes the stored port and settings, so the speed is 38400 again without another
    // configure call.
    m_serial.Reopen();
    EXPECT_TRUE(m_serial.IsOpen());
    const termios line = m_device.Settings();
    EXPECT_EQ(::cfgetospeed(&line), B38400);
    m_device.Send("OK\r");
    EXPECT_EQ(m_serial.ReadLine(), "OK");
}

TEST_F(SerialIOTest, APortInUseCannotBeOpenedAgain)
{
    m_serial.OpenAndConfigure();
    CSerialIO second(CreateSerialLine);
    second.SetSettings(m_settings);
    // While the first port holds the terminal a second open fails, and the message inserts the
    // display name with a printf-style pattern.
    EXPECT_EQ(ThrownMessage([&] { second.Open(); }), FormatPrintf(MessageText("IDS_MSG_CANNOT_OPEN_COM"), "Test port"));
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(SerialIOTest, AMissingDeviceCannotBeOpened)
{
    m_settings.m_strPortName = "/dev/z9-no-such-port";
    m_settings.m_strDisplayName = "COM12";
    m_serial.SetSettings(m_settings);
    const std::string pattern = MessageText("IDS_MSG_CANNOT_OPEN_COM");
    // The two failures are expected to name different things: OpenAndConfigure names the display
    // name "COM12", and Reopen names the path.
    EXPECT_EQ(ThrownMessage([&] { m_serial.OpenAndConfigure(); }), FormatPrintf(pattern, "COM12"));
    EXPECT_FALSE(m_serial.IsOpen());
    EXPECT_EQ(ThrownMessage([&] { m_serial.Reopen(); }), FormatPrintf(pattern, "/dev/z9-no-such-port"));
}

TEST_F(SerialIOTest, AFileThatIsNoTerminalRefusesLineSettings)
{
    namespace fs = std::filesystem;
    // The process id in the file name keeps concurrent runs apart. A regular file opens but
    // refuses terminal settings.
    const fs::path file = fs::temp_directory_path() / ("z9_not_a_tty_" + std::to_string(::getpid()));
    std::ofstream(file).put('x');
    m_settings.m_strPortName = file.string();
    m_serial.SetSettings(m_settings);
    // The message is captured first so that the port is closed and the file removed before the
    // check.
    const std::string message = ThrownMessage([&] { m_serial.OpenAndConfigure(); });
    m_serial.Close();
    fs::remove(file);
    EXPECT_EQ(message, MessageText("IDS_MSG_CANNOT_COM_SETTING"));
}

TEST_F(SerialIOTest, ClosedPortReadsNothingAndRefusesTimeouts)
{
    m_serial.OpenAndConfigure();
    m_serial.Close();
    // A closed port gives an empty optional instead of throwing, but setting a timeout on it
    // throws.
    EXPECT_FALSE(m_serial.ReadChar().has_value());
    EXPECT_EQ(ThrownMessage([&] { m_serial.SetReadTimeout(); }), MessageText("IDS_MSG_CANNOT_COM_SETTING"));
}

TEST(SerialPermissionTest, MessageNamesPortAndGroup)
{
    LoadEnglishTexts();
    const std::string message = ComPermissionMessage("/dev/ttyUSB0", "dialout");
    EXPECT_EQ(message, FormatInserts(MessageText("IDS_MSG_COM_PERMISSION"), {"/dev/ttyUSB0", "dialout"}));
    EXPECT_NE(message.find("/dev/ttyUSB0"), std::string::npos);
    // The group appears in double quotes in the message.
    EXPECT_NE(message.find("\"dialout\""), std::string::npos);
}

TEST(SerialPermissionTest, WithoutAGroupToJoinTheAdministratorIsAsked)
{
    LoadEnglishTexts();
    // With no group to suggest, the administrator text is chosen; it contains no usermod hint and
    // no empty quotes.
    const std::string message = ComPermissionMessage("/dev/ttyUSB0", "");
    EXPECT_EQ(message, FormatInserts(MessageText("IDS_MSG_COM_PERMISSION_ADMIN"), {"/dev/ttyUSB0"}));
    EXPECT_EQ(message.find("usermod"), std::string::npos);
    EXPECT_EQ(message.find("\"\""), std::string::npos);
}

// Joining the owning group is suggested only where it gives read and write access, and never
// for the superuser's group.
TEST(SerialPermissionTest, OnlyAGroupThatGivesAccessIsSuggested)
{
    // LockedNode is a temporary file with mode 0, removed at scope end; a path that does not exist
    // gives an empty group before any skip.
    const LockedNode node("z9_node");
    EXPECT_EQ(GroupGrantingAccess("/dev/z9-no-such-port"), "");
    const group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr || ::geteuid() != 0)
        GTEST_SKIP() << "needs the group dialout and the right to give a file to any group";
    const struct {
        gid_t group;
        mode_t mode;
        const char* suggested;
    } cases[] = {
        {dialout->gr_gid, 0660, "dialout"}, {dialout->gr_gid, 0600, ""}, {dialout->gr_gid, 0640, ""},
        {dialout->gr_gid, 0620, ""},        {0, 0660, ""},               {0, 0666, ""},
    };
    for (const auto& entry : cases) {
        // An owner of -1 leaves the file's owner unchanged and sets only the group, which requires
        // the root check above.
        ASSERT_EQ(::chown(node.path.c_str(), static_cast<uid_t>(-1), entry.group), 0);
        ASSERT_EQ(::chmod(node.path.c_str(), entry.mode), 0);
        EXPECT_EQ(GroupGrantingAccess(node.path.string()), entry.suggested) << entry.group << " " << entry.mode;
    }

    // A process already in the group gains nothing by joining it.
    ASSERT_EQ(::chown(node.path.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
    ASSERT_EQ(::chmod(node.path.c_str(), 0660), 0);
    EXPECT_EQ(GroupGrantingAccess(node.path.string()), "");
}

TEST(SerialSettingsTables, IndicesAndFallbacks)
{
    // Indices 0 to 5 give 1200 to 38400, and anything else, including 6, 9 and -1, gives 1200.
    // Data index 1 gives 8 and every other index gives 7; stop index 1 gives code 2 and every
    // other index gives 0.
    const std::pair<int, int> baud[] = {{0, 1200},  {1, 2400}, {2, 4800},  {3, 9600},
                                        {4, 19200}, {5, 38400}, {6, 1200}, {9, 1200}, {-1, 1200}};
    for (const auto& [index, rate] : baud)
        EXPECT_EQ(BaudRateForIndex(index), rate) << index;
    const std::pair<int, int> dataBits[] = {{0, 7}, {1, 8}, {2, 7}, {-1, 7}};
    for (const auto& [index, bits] : dataBits)
        EXPECT_EQ(DataBitsForIndex(index), bits) << index;
    const std::pair<int, int> stopBits[] = {{0, 0}, {1, 2}, {2, 0}, {-1, 0}};
    for (const auto& [index, code] : stopBits)
        EXPECT_EQ(StopBitsForIndex(index), code) << index;
}

}  // namespace
