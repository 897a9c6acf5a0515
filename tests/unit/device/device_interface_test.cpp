/*
 * Checks CDeviceInterface's polling, upload, download and adjustment writes against a SimDevice
 * whose link records every command, so tests can count how often each item is selected on each
 * channel. The fixture connects a CCommInterface to the simulator, shortens its character time-out
 * and gives it to the interface through m_pComm. The first ReadDevice reads everything into a set
 * bound to the device. Later polls read the device information plus the part named by
 * m_nFocusPart. Failed or unidentified polls reset state and reopen the port. The last group
 * checks the exact adjustment writes on a scripted line.
 */
#include "device/device_interface.h"

#include "device/comm_interface.h"
#include "device_interface_test_support.h"
#include "model/device_type.h"
#include "model/par_type_v.h"
#include "serial_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

class DeviceInterfaceTest : public ::testing::Test {
protected:
    // The model code given here is the one the simulator reports; UnknownModelTest passes one that
    // the poll does not identify.
    explicit DeviceInterfaceTest(const std::string& model = "Z9RXV") : m_device(model) {}

    void SetUp() override
    {
        LoadEnglishTexts();
        m_comm.Connect(CSerialSettings{});
        // A short wait per character makes a silent device fail quickly.
        m_comm.Serial().SetCharacterTimeout(100ms);
        // The interface is given a pointer, not ownership. m_comm is declared before m_interface,
        // so it is destroyed after it.
        m_interface.m_pComm = &m_comm;
    }

    // Maps each (channel, item) pair to the number of times it was selected in the link history.
    std::map<std::pair<int, int>, int> Selections() { return ItemSelections(m_device.link.History()); }

    SimDevice m_device;
    CCommInterface m_comm{m_device.Factory()};
    int m_nLiveSets = 0;  // outlives the interface, which may hold counted sets
    CDeviceInterface m_interface;
};

// With no m_pComm, the poll must not throw and must clear a stale m_bDeviceRead.
TEST(DeviceInterfaceWithoutPort, PollReturnsQuietlyAsNotRead)
{
    CDeviceInterface device;
    device.m_bDeviceRead = true;
    EXPECT_NO_THROW(device.ReadDevice());
    EXPECT_FALSE(device.m_bDeviceRead);
}

TEST_F(DeviceInterfaceTest, PollOfAClosedPortSendsNothing)
{
    m_comm.Close();
    m_interface.ReadDevice();
    EXPECT_FALSE(m_interface.m_bDeviceRead);
    // A closed port stops the poll before any command reaches the simulator.
    EXPECT_EQ(m_device.link.CommandCount(), 0u);
}

TEST_F(DeviceInterfaceTest, FirstPollReadsEverythingIntoABoundSet)
{
    m_interface.ReadDevice();
    EXPECT_TRUE(m_interface.m_bDeviceRead);
    EXPECT_TRUE(m_interface.Parameters().IsDeviceBound());
    // On a bound set, item 61003 reads back as the model code; after an upload it is empty, as
    // tested below.
    EXPECT_EQ(m_interface.Parameters().GetValueText(61003), "Z9RXV");
    const auto selections = Selections();
    for (int channel : {1, 2}) {
        EXPECT_EQ(Selected(selections, channel, 16), 1) << channel;  // the channel's settings
        EXPECT_EQ(Selected(selections, channel, 98), 1) << channel;
        EXPECT_EQ(Selected(selections, channel, 99), 1) << channel;
        EXPECT_EQ(Selected(selections, channel, 80), 3) << channel;  // two setting rows and the record
    }

    // The expected numbers are the simulator's values for Z9RXV. The unit texts must match what
    // the set itself returns.
    const CCalibInfo& calib = m_interface.m_calib;
    EXPECT_TRUE(calib.m_bInputValid);
    EXPECT_TRUE(calib.m_bOutputValid);
    EXPECT_EQ(calib.m_nInputChannels, 2);
    EXPECT_EQ(calib.m_nInput0[1], 40000);
    EXPECT_EQ(calib.m_nInput100[1], 200000);
    EXPECT_EQ(calib.m_nInputDecimals[0], 2);
    EXPECT_EQ(calib.m_nInputHigh[0], 500000);
    EXPECT_EQ(calib.m_nInputMinSpan[0], 20000);
    EXPECT_EQ(calib.m_nOutput100[0], 200000);
    EXPECT_EQ(calib.m_nOutputDecimals[1], 3);
    EXPECT_EQ(calib.m_nOutputMinSpan[1], 10000);
    EXPECT_EQ(calib.m_strInputUnit[1], m_interface.Parameters().GetInputUnitText(1));
    EXPECT_EQ(calib.m_strOutputUnit[0], m_interface.Parameters().GetOutputUnitText(0));
    EXPECT_FALSE(calib.m_strOutputUnit[0].empty());

    const CAdjustInfo& adjust = m_interface.m_adjust;
    EXPECT_TRUE(adjust.m_bValid);
    EXPECT_EQ(adjust.m_nInputChannels, 2);
    EXPECT_EQ(adjust.m_nOutputChannels, 2);
    EXPECT_EQ(adjust.m_nInputSpan[1], 1000000);
    EXPECT_EQ(adjust.m_nInputZeroMin[0], -50000);
    EXPECT_EQ(adjust.m_nInputSpanMax[1], 1050000);
    EXPECT_EQ(adjust.m_strInputUnit[0], m_interface.Parameters().GetUnitText(0));
    EXPECT_EQ(adjust.m_nOutputSpan[1], 1000000);
    EXPECT_EQ(adjust.m_nModelType, DEVICE_TYPE_V);
}

// The parts a poll with this focus must read besides the device information: 0 and 5 read none, 1
// and 2 read a channel's settings, 3 reads calibration and 4 reads adjustment.
struct FocusCase {
    const char* name;
    int focus;
    bool channel1;
    bool channel2;
    bool calibration;
    bool adjustment;
};

const FocusCase kFocusCases[] = {
    {"Summary", 0, false, false, false, false},     {"Channel1", 1, true, false, false, false},
    {"Channel2", 2, false, true, false, false},     {"Calibration", 3, false, false, true, false},
    {"Adjustment", 4, false, false, false, true},   {"LoopTest", 5, false, false, false, false},
};

class FocusTest : public DeviceInterfaceTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, LaterPollsReadTheDeviceInformationAndTheFocusedPart)
{
    const FocusCase& expected = GetParam();
    m_interface.ReadDevice();
    // The first poll reads everything; clearing the history leaves only the focused second poll to
    // be counted.
    m_device.link.ClearHistory();
    m_interface.m_nFocusPart = expected.focus;
    m_interface.ReadDevice();
    const auto selections = Selections();
    // Item 4 is read on both channels at every later poll, whatever the focus.
    EXPECT_EQ(Selected(selections, 1, 4), 1);
    EXPECT_EQ(Selected(selections, 2, 4), 1);
    EXPECT_EQ(Selected(selections, 1, 16), expected.channel1 ? 1 : 0);
    EXPECT_EQ(Selected(selections, 2, 16), expected.channel2 ? 1 : 0);
    EXPECT_EQ(Selected(selections, 1, 98), expected.calibration ? 1 : 0);
    EXPECT_EQ(Selected(selections, 2, 99), expected.calibration ? 1 : 0);
    // Item 80 counts two for a channel's settings and one for the adjustment record. Focus 1 gives
    // 2 on channel 1 and 0 on channel 2; focus 4 gives 1 on each.
    EXPECT_EQ(Selected(selections, 1, 80), (expected.channel1 ? 2 : 0) + (expected.adjustment ? 1 : 0));
    EXPECT_EQ(Selected(selections, 2, 80), (expected.channel2 ? 2 : 0) + (expected.adjustment ? 1 : 0));
    EXPECT_TRUE(m_interface.m_bDeviceRead);
}

INSTANTIATE_TEST_SUITE_P(Tabs, FocusTest, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceInterfaceTest, AdjustmentReplyWithTwoNumbersKeepsTheRecord)
{
    m_interface.ReadDevice();
    int item = -1;
    // Tracks the last selected item and answers the DZ read of item 80 with two numbers. The
    // record read on the first poll must stay as it was and remain valid.
    m_device.filter = [&](const std::string& command, const std::string& reply) {
        if (command.starts_with("I"))
            item = std::stoi(command.substr(1));
        return item == 80 && command == "DZ" ? std::string("D 777 0") : reply;
    };
    m_interface.m_nFocusPart = 4;
    m_interface.ReadDevice();
    EXPECT_EQ(m_interface.m_adjust.m_nInputZero[0], 0);
    EXPECT_EQ(m_interface.m_adjust.m_nInputSpan[1], 1000000);
    EXPECT_TRUE(m_interface.m_adjust.m_bValid);
}

class UnknownModelTest : public DeviceInterfaceTest {
protected:
    UnknownModelTest() : DeviceInterfaceTest("Z9RXQ") {}
};

TEST_F(UnknownModelTest, PollIdentifiesNothingAndReopensThePort)
{
    // Nonzero status values show that the failed identification clears them.
    m_interface.m_calib.m_nStatus = {4, 8};
    EXPECT_NO_THROW(m_interface.ReadDevice());
    EXPECT_FALSE(m_interface.m_bDeviceRead);
    EXPECT_EQ(m_interface.m_calib.m_nStatus, (std::array<int, 2>{0, 0}));
    // Two opens: SetUp's connect and the reopen after the model was not recognised. Identification
    // selects channel 1 and writes 2 to item 90, whose reply carries the model code; nothing else
    // is sent.
    EXPECT_EQ(m_device.opens, 2);
    EXPECT_EQ(Commands(m_device.link.History()), (std::vector<std::string>{"G01", "I90", "D2"}));
    EXPECT_EQ(m_comm.SelectedChannel(), -1);
}

TEST_F(UnknownModelTest, UploadKeepsTheSetAndReadsIt)
{
    // The upload keeps the type V set even though the model was not identified, and progress
    // reaches 100.
    m_interface.UploadAll();
    EXPECT_EQ(m_interface.Parameters().DeviceId(), DEVICE_TYPE_V);
    EXPECT_EQ(m_interface.GetProgress(), 100);
}

TEST_F(DeviceInterfaceTest, FailedPollResetsTheStateReopensAndRecovers)
{
    m_interface.ReadDevice();
    m_interface.m_calib.m_nStatus = {4, 8};
    // A silent link makes the poll throw the not-responding message. The status is reset and the
    // port reopened, as in the unknown-model case.
    m_device.link.SetFaults({.silent = true});
    EXPECT_EQ(ThrownMessage([&] { m_interface.ReadDevice(); }), MessageText("IDS_MSG_GICOMMAND_NOT_RESPONDING"));
    EXPECT_FALSE(m_interface.m_bDeviceRead);
    EXPECT_EQ(m_interface.m_calib.m_nStatus, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(m_device.opens, 2);

    m_device.link.SetFaults({});
    // Once the fault is lifted, the next poll reads everything again, including channel 2's
    // settings.
    m_device.link.ClearHistory();
    m_interface.ReadDevice();
    EXPECT_TRUE(m_interface.m_bDeviceRead);
    EXPECT_EQ(Selected(Selections(), 2, 16), 1);  // everything again
}

// A set whose copies are counted, to see when the interface lets one go.
class CCountedSet : public CParTypeV {
public:
    // m_live refers to the test's counter, so every construction, copy and destruction of a
    // counted set changes it.
    explicit CCountedSet(int& live) : m_live(live) { ++m_live; }
    CCountedSet(const CCountedSet& other) : CParTypeV(other), m_live(other.m_live) { ++m_live; }
    ~CCountedSet() override { --m_live; }
    // Returns a counted copy, so any clone the interface makes is counted too.
    std::unique_ptr<CParBase> Clone() const override { return std::make_unique<CCountedSet>(*this); }

private:
    // Bound to m_nLiveSets, which is declared before the interface and so destroyed after it.
    int& m_live;
};

TEST_F(DeviceInterfaceTest, ReplacedSetLivesUntilTheNextOperation)
{
    m_interface.ReadDevice();
    // Only the set written and the one it replaced: the read before writing would add a third.
    m_interface.SetReadBeforeDownload(false);
    int& live = m_nLiveSets;
    {
        CCountedSet source(live);
        // Device id 7 and value 9 for item 8 mark the downloaded set so it can be recognised
        // afterwards.
        source.SetDeviceId(7);
        source.SetValueText(8, "9", true);
        m_interface.DownloadAll(source);
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(m_device.link.Numbers(0, 79), std::vector<int>{9});
    EXPECT_EQ(m_device.link.Mode(), 0);
    EXPECT_EQ(m_interface.GetProgress(), 100);
    EXPECT_EQ(m_interface.Parameters().DeviceId(), 7);

    // Identification brings the DC-input model back; the replaced set is kept for the views.
    m_device.link.ClearHistory();
    m_interface.ReadDevice();
    // After source leaves scope one counted set remains. The poll replaces it with a type V set
    // but keeps it, so live stays 1 until the next poll brings it to 0.
    EXPECT_EQ(m_interface.Parameters().DeviceId(), DEVICE_TYPE_V);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(Selected(Selections(), 1, 16), 0);  // still read: only the device information
    // Item 8 reads 0 on the new set, not the 9 that was downloaded.
    EXPECT_EQ(m_interface.Parameters().GetValue(8), 0);

    m_interface.ReadDevice();
    EXPECT_EQ(live, 0);
}

TEST_F(DeviceInterfaceTest, UploadReadsEverythingAndClearsTheModelText)
{
    // Writes 17 to item 79 on channel 2 directly; after the upload the set shows it as item 58.
    m_comm.SelectChannel(2);
    m_comm.WriteItem(79, "17");
    // Progress is reset first, so the 100 checked at the end comes from this upload.
    m_interface.Parameters().ResetProgress();
    m_interface.UploadAll();
    const CParBase& set = m_interface.Parameters();
    EXPECT_EQ(set.GetValue(58), 17);
    // After an upload the set is not bound to the device and 61003 is empty, while 61004 still
    // reads "Z9RXV 1.00".
    EXPECT_EQ(set.GetValueText(61003), "");
    EXPECT_EQ(set.GetValueText(61004), "Z9RXV 1.00");
    EXPECT_FALSE(set.IsDeviceBound());
    EXPECT_EQ(m_interface.GetProgress(), 100);
}

TEST_F(DeviceInterfaceTest, PercentInputModelGetsFixedInputAdjustmentLimits)
{
    // Skipped when no prototype is registered for Z9RXM.
    if (CDeviceType().PrototypeForModelCode("Z9RXM") == nullptr)
        GTEST_SKIP() << "the percent-input model is not registered";
    SimDevice percentInput("Z9RXM");
    CCommInterface comm(percentInput.Factory());
    comm.Connect(CSerialSettings{});
    // The interface is pointed at a second comm object on its own simulator instead of the
    // fixture's.
    m_interface.m_pComm = &comm;
    m_interface.ReadDevice();
    const CAdjustInfo& adjust = m_interface.m_adjust;
    EXPECT_EQ(m_interface.Parameters().DeviceId(), DEVICE_TYPE_M);
    EXPECT_EQ(adjust.m_nInputZeroMin[1], -50000);
    EXPECT_EQ(adjust.m_nInputSpanMin[1], 950000);
    EXPECT_EQ(adjust.m_nInputSpan[0], 1000000);
    EXPECT_EQ(adjust.m_nModelType, DEVICE_TYPE_M);
    EXPECT_TRUE(adjust.m_bValid);
}

// ---- Adjustment writes, on a scripted line ----

class WriteAdjustmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_comm.Connect(CSerialSettings{});
        m_interface.m_pComm = &m_comm;
    }

    // Unlike the comm tests' Script, this appends the carriage return to both the command and the
    // reply.
    void Script(const std::vector<std::pair<std::string, std::string>>& lines)
    {
        for (const auto& [command, reply] : lines)
            m_script.Expect(command + '\r', reply + '\r');
    }

    // Builds a record with distinct zero and span values for two channels. The argument sets both
    // channel counts, so tests can try 0, 2 and 7.
    static CAdjustInfo Record(int channels)
    {
        CAdjustInfo record;
        record.m_nInputChannels = record.m_nOutputChannels = channels;
        record.m_nInputZero = {-1200, 3400};
        record.m_nInputSpan = {990000, 1010000};
        record.m_nOutputZero = {-500, 600};
        record.m_nOutputSpan = {970000, 1030000};
        return record;
    }

    SerialScript m_script;
    CCommInterface m_comm{ScriptedLineFactory(m_script)};
    CDeviceInterface m_interface;
};

// For inputs, each channel is selected and item 80 is written twice: DZZ with the zero and 0, then
// DS with the span. Outputs follow, with the zero on item 82 and DS with the span on item 83.
// Channel 1 comes before channel 2 in each half.
const std::vector<std::pair<std::string, std::string>> kBothChannels = {
    {"G01", "Denter item"}, {"I80", "D"}, {"DZZ-1200 0", "D"}, {"I80", "D"}, {"DS990000", "D"},
    {"G02", "Denter item"}, {"I80", "D"}, {"DZZ3400 0", "D"},  {"I80", "D"}, {"DS1010000", "D"},
    {"G01", "Denter item"}, {"I82", "D"}, {"D-500", "D"},      {"I83", "D"}, {"DS970000", "D"},
    {"G02", "Denter item"}, {"I82", "D"}, {"D600", "D"},       {"I83", "D"}, {"DS1030000", "D"},
};

TEST_F(WriteAdjustmentTest, WritesInputsThenOutputsOfEachChannel)
{
    Script(kBothChannels);
    m_interface.WriteAdjustment(Record(2));
    EXPECT_TRUE(m_script.steps.empty());
}

TEST_F(WriteAdjustmentTest, ChannelCountsBeyondTwoWriteTwoChannels)
{
    Script(kBothChannels);
    // Seven channels write only the two held in the arrays, the same script as for two.
    m_interface.WriteAdjustment(Record(7));
    EXPECT_TRUE(m_script.steps.empty());
}

TEST_F(WriteAdjustmentTest, NoChannelsSendOnlyTheChannelSelection)
{
    // With no channels only G01 is sent, and the second call sends nothing because channel 1 is
    // still selected.
    Script({{"G01", "Denter item"}});
    m_interface.WriteAdjustment(Record(0));
    m_interface.WriteAdjustment(Record(0));
    EXPECT_TRUE(m_script.steps.empty());
}

TEST(WriteAdjustmentWithoutPort, DoesNothing)
{
    CDeviceInterface device;
    // Without a comm object the write returns without throwing.
    EXPECT_NO_THROW(device.WriteAdjustment(CAdjustInfo{}));
}

}  // namespace
