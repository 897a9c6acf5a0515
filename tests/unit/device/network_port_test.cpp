// Network port names, their storage, and the Telnet side of RFC 2217 without a socket.
#include "device/com_port_list.h"
#include "device/network_port_name.h"
#include "device/network_ports_store.h"
#include "device/rfc2217_session.h"
#include "platform/user_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The cases cover both accepted schemes, a bracketed IPv6 host and names that must be refused.
// Refused names include a missing, zero, out-of-range or non-numeric port, an empty host, an IPv6
// host without brackets, a space in the host, another scheme and a plain device path.
TEST(NetworkPortName, ParsesBothFormsAndRefusesTheRest)
{
    using P = NetworkProtocol;
    const struct {
        const char* name;
        // nullopt means the name must be refused.
        std::optional<NetworkPortName> parsed;
    } cases[] = {
        {"rfc2217://cabinet-7:2217", NetworkPortName{P::Rfc2217, "cabinet-7", 2217}},
        {"socket://10.0.0.5:4001", NetworkPortName{P::Raw, "10.0.0.5", 4001}},
        {"rfc2217://[fe80::1]:7000", NetworkPortName{P::Rfc2217, "fe80::1", 7000}},
        {"rfc2217://host", std::nullopt},
        {"rfc2217://host:0", std::nullopt},
        {"rfc2217://host:65536", std::nullopt},
        {"rfc2217://host:12x", std::nullopt},
        {"rfc2217://:2217", std::nullopt},
        {"socket://fe80::1:7000", std::nullopt},
        {"socket://a b:7000", std::nullopt},
        {"telnet://host:23", std::nullopt},
        {"/dev/ttyUSB0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseNetworkPortName(c.name), c.parsed);
        if (c.parsed) {
            // Each accepted name must print back exactly as written; the bracketed IPv6 host
            // therefore gets its brackets back.
            EXPECT_EQ(NetworkPortNameText(*c.parsed), c.name);
        }
    }
    // Accepted although ParseNetworkPortName refuses this name for lacking a port.
    EXPECT_TRUE(IsNetworkPortName("rfc2217://host"));
    EXPECT_FALSE(IsNetworkPortName("sim:Z9RXV"));
}

// Duplicates and malformed names are dropped, and the remaining ports keep the order in which they
// were first added.
TEST(NetworkPortsStore, KeepsEachWellFormedPortOnceInOrderAndListsThemBeforeTheSimulators)
{
    CMemoryUserSettings store;
    for (const char* port : {"rfc2217://a:1", "socket://b:2", "rfc2217://a:1", "not a port", "/dev/ttyS0"})
        AddStoredNetworkPort(store, port);
    EXPECT_EQ(StoredNetworkPorts(store), (std::vector<std::string>{"rfc2217://a:1", "socket://b:2"}));

    // Constructed from one system port, so the network ports must land right after it.
    CComPortList list(std::vector<CSystemPort>{{"/dev/ttyUSB0", "", "FTDI", "FT232R"}});
    list.AddNetworkPorts(StoredNetworkPorts(store));
    // At least four entries, because simulator entries follow the network ports.
    ASSERT_GE(list.GetCount(), 4);
    EXPECT_EQ(list.GetPathName(0), "/dev/ttyUSB0");
    EXPECT_EQ(list.GetPathName(1), "rfc2217://a:1");
    EXPECT_EQ(list.GetPathName(2), "socket://b:2");
    EXPECT_TRUE(list.GetPathName(3).starts_with("sim:"));
}

// The bytes a server sends, as a Telnet server frames them.
std::string Iac(std::initializer_list<int> bytes)
{
    // Each value is narrowed to one char, so 255 becomes the byte 0xFF.
    std::string text;
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

// Telnet command byte values.
constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, DO = 253, DONT = 254;

TEST(Rfc2217Session, NegotiatesRefusesEchoAndKeepsSubnegotiationsOutOfTheData)
{
    CRfc2217Session session;
    // The offer must contain WILL for options 0, 3 and 44 and DO for options 0 and 3, in any
    // order.
    session.Offer();
    const std::string offer = session.TakeOutgoing();
    for (int option : {0, 3, 44})
        EXPECT_NE(offer.find(Iac({IAC, WILL, option})), std::string::npos) << option;
    for (int option : {0, 3})
        EXPECT_NE(offer.find(Iac({IAC, DO, option})), std::string::npos) << option;

    // ser2net's greeting: WILL ECHO among the rest; then a modem-state notification inside data.
    session.Receive(Iac({IAC, WILL, 1, IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0}));
    EXPECT_TRUE(session.ComPortAccepted());
    EXPECT_NE(session.TakeOutgoing().find(Iac({IAC, DONT, 1})), std::string::npos) << "ECHO not refused";
    // Split anywhere, as TCP may deliver it: a notification inside the reply, a doubled 0xFF.
    const std::string stream = "D1" + Iac({IAC, SB, 44, 107, 0x30, IAC, SE}) + "2.5" + Iac({IAC, IAC}) + "\r";
    for (const char byte : stream)
        session.Receive(std::string(1, byte));
    // The subnegotiation is removed and the doubled 0xFF is reduced to one byte.
    EXPECT_EQ(session.Data(), "D12.5\xFF\r");
    // The modem-state notification, code 107, is not recorded as an acknowledgement.
    EXPECT_TRUE(session.Acks().empty());
    // The server's DO 0 and WILL 0 answer the session's own offer, so they must not be answered
    // again.
    EXPECT_TRUE(session.TakeOutgoing().empty()) << "answers to answers loop";
}

TEST(Rfc2217Session, SendsTheSettingsInOneBurstAndCollectsAcknowledgementsInAnyOrder)
{
    CRfc2217Session session;
    session.RequestSettings(SerialLineSettings{});
    const std::string burst = session.TakeOutgoing();
    // Each setting goes as its own subnegotiation in one burst; this one carries a four-byte
    // value.
    EXPECT_NE(burst.find(Iac({IAC, SB, 44, 1, 0, 0, 0x96, 0, IAC, SE})), std::string::npos);
    EXPECT_NE(burst.find(Iac({IAC, SB, 44, 3, 1, IAC, SE})), std::string::npos);
    EXPECT_NE(burst.find(Iac({IAC, SB, 44, 12, 3, IAC, SE})), std::string::npos);
    // The three replies arrive in the order 112, 102, 101.
    session.Receive(Iac({IAC, SB, 44, 112, 3, IAC, SE, IAC, SB, 44, 102, 8, IAC, SE, IAC, SB, 44, 101, 0, 0, 0x96, 0, IAC, SE}));
    ASSERT_EQ(session.Acks().size(), 3u);
    // Acknowledgements are kept in arrival order, and the code is the reply code minus 100, so 112
    // gives 12.
    EXPECT_EQ(session.Acks()[0].nCode, 12);
    EXPECT_EQ(session.Acks()[2].nCode, 1);
    // strValue keeps the four payload bytes of the reply.
    EXPECT_EQ(session.Acks()[2].strValue, Iac({0, 0, 0x96, 0}));
    EXPECT_TRUE(session.Data().empty());

    // Data with 0xFF goes out doubled.
    session.SendData("a\xFF" "b");
    // Each outgoing 0xFF is doubled, so the server does not take it for a command.
    EXPECT_EQ(session.TakeOutgoing(), "a\xFF\xFF" "b");
}

}  // namespace
