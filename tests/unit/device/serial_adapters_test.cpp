// Real adapters on Linux: stable by-id names, their display, the stored port kept in the list,
// the latency timer read from sysfs and its advice, and the poll reopening a returning link.
// A fake by-id folder holds links to pseudo-terminals; a fake sysfs holds the latency timer.
#include "device/com_port_list.h"
#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/serial_adapters.h"
#include "device/serial_io.h"
#include "device/termios_serial_line.h"
#include "scoped_environment_variable.h"
#include "scratch_dir.h"
#include "serial_test_support.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kFtdiLink = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
constexpr const char* kBenchLink = "usb-Z9_Bench_Adapter_0042-if00";

// A simulated conditioner on a pseudo-terminal of its own.
struct CPtyDevice {
    z9sim::Link link{z9sim::SimOptions{.modelCode = "Z9RXV", .faults = {}, .log = nullptr}};
    z9sim::PtyServer server{link};
    std::string Path() const { return server.SlavePath(); }
};

class SerialAdaptersTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        LoadEnglishTexts();
        fs::create_directories(ById());
    }
    fs::path ById() const { return m_dir / "by-id"; }
    fs::path Sysfs() const { return m_dir / "sys"; }
    std::string Link(const char* name, const std::string& target) const
    {
        const fs::path link = ById() / name;
        fs::remove(link);
        fs::create_symlink(target, link);
        return link.string();
    }
    // The latency timer file sysfs shows for the device node's adapter.
    void SetLatencyTimer(const std::string& device, const std::string& text) const
    {
        const fs::path folder = Sysfs() / "class" / "tty" / fs::path(device).filename() / "device";
        fs::create_directories(folder);
        std::ofstream(folder / "latency_timer") << text;
    }
};

TEST_F(SerialAdaptersTest, StableLinksLeadToExistingDevicesInNameOrder)
{
    CPtyDevice first;
    CPtyDevice second;
    const std::string ftdi = Link(kFtdiLink, first.Path());
    const std::string bench = Link(kBenchLink, second.Path());
    Link("usb-Gone_Adapter-if00", "/dev/z9-no-such-device");
    std::ofstream(ById() / "usb-not-a-link");

    const std::vector<CStableLink> links = StableLinks(ById());
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].strLink, ftdi);
    EXPECT_EQ(links[0].strDevice, fs::canonical(first.Path()).string());
    EXPECT_EQ(links[1].strLink, bench);
    EXPECT_TRUE(StableLinks(m_dir / "no-such-folder").empty());
}

TEST_F(SerialAdaptersTest, APlainNodeIsOpenedByTheLinkThatLeadsToIt)
{
    CPtyDevice device;
    const std::string link = Link(kFtdiLink, device.Path());
    EXPECT_EQ(StableNameOf(ById(), device.Path()), link);
    EXPECT_EQ(StableNameOf(ById(), link), link);
    EXPECT_EQ(StableNameOf(ById(), "sim:Z9RXV"), "sim:Z9RXV");
    EXPECT_EQ(StableNameOf(ById(), "/dev/z9-no-such-port"), "/dev/z9-no-such-port");
    EXPECT_EQ(StableNameOf(m_dir / "no-such-folder", device.Path()), device.Path());
}

// A listed adapter takes its link's name and shows maker, product, serial number and its node;
// a link to a device no system source listed is added with the name its link carries.
TEST_F(SerialAdaptersTest, AdaptersAreListedByTheirLinksWithMakerProductSerialAndNode)
{
    CPtyDevice ftdi;
    CPtyDevice bench;
    const std::string ftdiLink = Link(kFtdiLink, ftdi.Path());
    const std::string benchLink = Link(kBenchLink, bench.Path());
    const std::string ftdiNode = fs::canonical(ftdi.Path()).string();
    const std::string ftdiShort = fs::path(ftdiNode).filename().string();
    const std::string benchShort = fs::path(fs::canonical(bench.Path())).filename().string();

    const CComPortList list(WithStableNames(
        {{ftdiNode, "FT232R USB UART", "FTDI", "FT232R USB UART", "A50285BI"}, {"/dev/ttyS0", "", "", ""}},
        StableLinks(ById())));
    const struct {
        std::string path;
        std::string display;
        std::string device;
    } expected[] = {
        {ftdiLink, "FTDI FT232R USB UART #A50285BI (" + ftdiShort + ")", ftdiNode},
        {benchLink, "Z9 Bench Adapter 0042 (" + benchShort + ")", fs::canonical(bench.Path()).string()},
        {"/dev/ttyS0", "ttyS0", ""},
    };
    for (const auto& entry : expected) {
        const int k = list.IndexOf(entry.path);
        ASSERT_EQ(list.GetPathName(k), entry.path);
        EXPECT_EQ(list.GetDisplayName(k), entry.display);
        EXPECT_EQ(list.Entries()[static_cast<std::size_t>(k)].port.strDevice, entry.device);
    }
    // A plain node stored by an older version finds the adapter's entry.
    EXPECT_EQ(list.GetPathName(list.IndexOf(ftdiNode)), ftdiLink);
    EXPECT_TRUE(list.Lists(ftdiNode));
}

TEST_F(SerialAdaptersTest, SystemEnumerationListsTheLinksOfTheFolder)
{
    CPtyDevice device;
    const std::string link = Link(kBenchLink, device.Path());
    const CScopedEnvironmentVariable folder("Z9_SERIAL_BY_ID", ById().string());
    const CComPortList list;
    ASSERT_TRUE(list.Lists(link));
    EXPECT_EQ(list.GetPathName(list.IndexOf(device.Path())), link);
}

// A port no source lists is kept first and marked, whatever else is there; a listed one stays
// where it is.
TEST_F(SerialAdaptersTest, AStoredPortTheListsDoNotShowIsKeptFirst)
{
    const struct {
        const char* stored;
        const char* shown;
        bool kept;
    } cases[] = {
        {"/dev/ttyUSB0", "USB serial", false}, {"sim:Z9RXT", "", false},
        {"/tmp/z9-link", "Bench link", true},  {"/dev/pts/7", "", true},
        {"", "", false},
    };
    for (const auto& test : cases) {
        CComPortList list({{"/dev/ttyUSB0", "USB serial", "FTDI", "FT232R"}});
        const int count = list.GetCount();
        list.KeepPort(test.stored, test.shown);
        EXPECT_EQ(list.GetCount(), count + (test.kept ? 1 : 0)) << test.stored;
        EXPECT_EQ(list.Entries().front().bUndiscovered, test.kept) << test.stored;
        if (!test.kept)
            continue;
        EXPECT_EQ(list.IndexOf(test.stored), 0);
        EXPECT_EQ(list.GetPathName(0), test.stored);
        EXPECT_EQ(list.GetDisplayName(0), *test.shown != '\0' ? test.shown : test.stored);
    }
}

TEST_F(SerialAdaptersTest, TheStampChangesAsALinkComesAndGoes)
{
    CPtyDevice device;
    const CSerialAdapterFolders folders{ById(), Sysfs()};
    const std::string before = AdapterListStamp(folders);
    const std::string link = Link(kFtdiLink, device.Path());
    const std::string plugged = AdapterListStamp(folders);
    EXPECT_NE(plugged, before);
    EXPECT_EQ(AdapterListStamp(folders), plugged);
    fs::remove(link);
    EXPECT_EQ(AdapterListStamp(folders), before);
}

TEST_F(SerialAdaptersTest, TheLatencyTimerIsReadFromSysfsThroughTheLink)
{
    CPtyDevice device;
    const std::string link = Link(kFtdiLink, device.Path());
    const struct {
        const char* file;  // nullptr: no such file
        std::optional<int> timer;
    } cases[] = {{"16\n", 16}, {"1", 1}, {"abc", std::nullopt}, {"", std::nullopt}, {"-3", std::nullopt},
                 {nullptr, std::nullopt}};
    for (const auto& test : cases) {
        fs::remove_all(Sysfs());
        if (test.file != nullptr)
            SetLatencyTimer(device.Path(), test.file);
        EXPECT_EQ(ReadLatencyTimer(Sysfs(), link), test.timer) << (test.file ? test.file : "none");
    }
}

// Only a timer above 2 ms earns advice: the port, the timer and the udev rule that mends it.
TEST_F(SerialAdaptersTest, TheNoteNamesThePortTheTimerAndTheRule)
{
    const struct {
        AdapterLatency latency;
        bool note;
    } cases[] = {{{false, 16}, true}, {{true, 3}, true}, {{true, 1}, false}, {{false, 2}, false},
                 {{false, std::nullopt}, false}};
    for (const auto& test : cases) {
        const std::string note = AdapterLatencyNote("/dev/serial/by-id/x", test.latency);
        EXPECT_EQ(!note.empty(), test.note) << test.latency.timerMs.value_or(-1);
        if (!test.note)
            continue;
        EXPECT_EQ(note, FormatInserts(MessageText("IDS_MSG_ADAPTER_LATENCY"),
                                      {"/dev/serial/by-id/x", std::to_string(*test.latency.timerMs)}));
        EXPECT_NE(note.find("ATTR{latency_timer}=\"1\""), std::string::npos);
    }
}

// Opening asks for low latency (a pseudo-terminal refuses, silently) and reads the timer; the
// advice is given once per port.
TEST_F(SerialAdaptersTest, OpeningReadsTheAdaptersTimerAndAdvisesOnce)
{
    CPtyDevice device;
    const std::string link = Link(kFtdiLink, device.Path());
    SetLatencyTimer(device.Path(), "16\n");
    const CScopedEnvironmentVariable sysfs("Z9_SYSFS_ROOT", Sysfs().string());

    CTermiosSerialLine line;
    ASSERT_FALSE(line.Open(link));
    EXPECT_FALSE(line.Latency().bLowLatency);
    EXPECT_EQ(line.Latency().timerMs, 16);
    line.Close();
    EXPECT_EQ(line.Latency().timerMs, std::nullopt);

    CCommInterface comm;
    CSerialSettings settings;
    settings.m_strPortName = link;
    comm.Connect(settings);
    EXPECT_EQ(comm.Serial().TakeLatencyNote(), AdapterLatencyNote(link, {false, 16}));
    comm.Serial().Reopen();
    EXPECT_EQ(comm.Serial().TakeLatencyNote(), "");
}

// The adapter pulled: polls fail while its link is gone; plugged in again, with another node
// behind the same link, a poll reopens the port and reads the device. A port stored as the plain
// node (by an older version) is opened by its link, so it is found again as well.
TEST_F(SerialAdaptersTest, APollReopensThePortWhenItsLinkReturns)
{
    for (const bool storedAsNode : {false, true}) {
        const CScopedEnvironmentVariable folder("Z9_SERIAL_BY_ID", ById().string());
        auto pDevice = std::make_unique<CPtyDevice>();
        const std::string link = Link(kBenchLink, pDevice->Path());
        CCommInterface comm;
        comm.Serial().SetCharacterTimeout(std::chrono::milliseconds(200));
        CSerialSettings settings;
        settings.m_strPortName = storedAsNode ? pDevice->Path() : link;
        comm.Connect(settings);
        CDeviceInterface device;
        device.m_pComm = &comm;
        device.SetRetryPause(std::chrono::milliseconds(0));
        const auto poll = [&]() -> bool {
            try {
                device.ReadDevice();
            } catch (const CPrivateException&) {
            }
            return device.m_bDeviceRead;
        };
        ASSERT_TRUE(poll());

        // Made while the first is there, so it gets a node of its own.
        auto pReplugged = std::make_unique<CPtyDevice>();
        ASSERT_NE(pReplugged->Path(), pDevice->Path());
        pDevice.reset();
        fs::remove(link);
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_FALSE(poll()) << attempt;

        Link(kBenchLink, pReplugged->Path());
        bool read = false;
        for (int attempt = 0; attempt < 3 && !read; ++attempt)
            read = poll();
        EXPECT_TRUE(read) << storedAsNode;
        EXPECT_GT(pReplugged->link.CommandCount(), 0u);
        fs::remove(link);
    }
}

}  // namespace
