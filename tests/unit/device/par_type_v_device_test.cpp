/*
 * Tests how CParTypeV writes and reads parameter items over CCommInterface. The fixture tests turn
 * each Exchange into an expected command line and reply, each ending in a carriage return, on a
 * SerialScript. CCommInterface consumes that script through ScriptedLineFactory, and
 * ExpectScriptUsed then checks that every step was sent. Type writes are bracketed by operating
 * mode changes, which the Mode helper scripts. The failure tests require that mode 0 is still
 * tried after an error and that the first error is the one reported. The later tests run against a
 * SimDevice and inspect the command history of whole transfers instead of a fixed script.
 */
#include "device/comm_interface.h"
#include "device_interface_test_support.h"
#include "model/par_items.h"
#include "model/par_type_v.h"
#include "serial_test_support.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// One command line and the device's answer; nullopt = the device stays silent.
struct Exchange {
    std::string command;
    std::optional<std::string> reply;
};
using Exchanges = std::vector<Exchange>;

Exchanges Join(std::initializer_list<Exchanges> parts)
{
    // Concatenates the parts in order, so a scripted sequence can be assembled from Mode brackets
    // and item steps.
    Exchanges all;
    for (const Exchanges& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// SetOperatingMode: channel 1 (when not selected yet), item 1 read, then written.
Exchanges Mode(int mode, bool selectChannel)
{
    // The channel select "G01" is only scripted when the caller says channel 1 is not yet
    // selected. A later Mode(0, false) therefore expects the session to stay on channel 1.
    Exchanges steps;
    if (selectChannel)
        steps.push_back({"G01", "Denter item"});
    // Item 1 is read first, and the scripted device answers "D0" to the read. The new mode then
    // goes out as "D" plus its number; Mode(3, ...) writes "D3".
    steps.insert(steps.end(), {{"I01", "D"}, {"D", "D0"}, {"I01", "D"}, {"D" + std::to_string(mode), "D"}});
    return steps;
}

class ParTypeVDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        // Every test starts connected, so the first command goes straight to the scripted line.
        m_comm.Connect(CSerialSettings{});
    }

    void Script(const Exchanges& exchanges)
    {
        for (const Exchange& exchange : exchanges)
            m_script.Expect(exchange.command + '\r', exchange.reply ? *exchange.reply + '\r' : std::string());
    }

    // Checks that every step was consumed; unsent steps are counted in the failure message.
    void ExpectScriptUsed() { EXPECT_TRUE(m_script.steps.empty()) << m_script.steps.size() << " exchanges not sent"; }

    SerialScript m_script;
    // m_script is declared before m_comm and members are built in declaration order, so the
    // factory is handed a script that already exists.
    CCommInterface m_comm{ScriptedLineFactory(m_script)};
    // Built with its own defaults, which the scripts below rely on, for example "D40000 200000"
    // for the input scales.
    CParTypeV m_set;
};

// ---- Single items written to the device ----

struct WriteCase {
    const char* name;
    int id;
    bool modeGuard;
    Exchanges exchanges;
};

// Each case gives an item id, the mode guard flag and the exact exchanges. Ids 52, 56, 58 and 1052
// go to channel 2 through "G02", while the lower ids use "G01". Only type writes with the guard
// set are wrapped in Mode(1) and Mode(0); an input scale write with the guard set is not. A
// channel-2 type write selects "G01" again before the mode goes back to 0. An empty exchange list
// means the item sends nothing when written alone.
const WriteCase kWriteCases[] = {
    {"InputScaleOfChannel2", 52, true, {{"G02", "Denter item"}, {"I12", "D"}, {"D40000 200000", "D"}}},
    {"InputScale0", 1, false, {{"G01", "Denter item"}, {"I12", "D"}, {"D40000 200000", "D"}}},
    {"DisplayScalesTimesHundred", 4, false, {{"G01", "Denter item"}, {"I14", "D"}, {"D0 1000000", "D"}}},
    {"DecimalPoint", 5, false, {{"G01", "Denter item"}, {"I16", "D"}, {"D2", "D"}}},
    {"ScalingUnit", 56, false, {{"G02", "Denter item"}, {"I17", "D"}, {"D63", "D"}}},
    {"EmptyUserUnit", 7, false, {{"G01", "Denter item"}, {"I84", "D"}, {"D\xD0", "D"}}},
    {"FilterTime", 58, false, {{"G02", "Denter item"}, {"I79", "D"}, {"D0", "D"}}},
    {"OutputTypeWithoutGuard", 1000, false, {{"G01", "Denter item"}, {"I18", "D"}, {"D0", "D"}}},
    {"OutputScales", 1052, false, {{"G02", "Denter item"}, {"I19", "D"}, {"D40000 200000", "D"}}},
    {"InputAdjustment", 10002, false,
     {{"G02", "Denter item"}, {"I80", "D"}, {"DZZ0 0", "D"}, {"DS1000000", "D"}}},
    {"OutputZero", 10004, false, {{"G01", "Denter item"}, {"I82", "D"}, {"D0", "D"}}},
    {"OutputSpan", 10007, false, {{"G02", "Denter item"}, {"I83", "D"}, {"DS1000000", "D"}}},
    {"InputTypeInModeBracket", 0, true,
     Join({Mode(1, true), {{"I11", "D"}, {"D0", "D"}}, Mode(0, false)})},
    {"InputTypeOfChannel2InModeBracket", 50, true,
     Join({Mode(1, true), {{"G02", "Denter item"}, {"I11", "D"}, {"D0", "D"}, {"G01", "Denter item"}}, Mode(0, false)})},
    {"OutputTypeInModeBracket", 1050, true,
     Join({Mode(1, true), {{"G02", "Denter item"}, {"I18", "D"}, {"D0", "D"}, {"G01", "Denter item"}}, Mode(0, false)})},
    {"Heading", 65000, true, {}},
    {"DisplaySetting", 23000, true, {}},
    {"Linearisation", 20000, true, {}},
    {"TableCell", 20002, true, {}},
    {"AuxiliaryTerm", 10008, true, {}},
    {"DeviceInformation", 60000, true, {}},
};

class WriteItemTest : public ParTypeVDeviceTest, public ::testing::WithParamInterface<WriteCase> {};

// Each case starts from a fresh fixture, so the first item always selects its channel.
TEST_P(WriteItemTest, SendsTheItemsExchanges)
{
    // The test passes when the write sends exactly these lines and no more.
    Script(GetParam().exchanges);
    m_set.WriteItemToDevice(m_comm, GetParam().id, GetParam().modeGuard);
    ExpectScriptUsed();
}

// Each case name becomes the test name, so a failure names the item.
INSTANTIATE_TEST_SUITE_P(Items, WriteItemTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParTypeVDeviceTest, WritesTheEditedValues)
{
    // The backslash form "k\80" goes out as one raw byte, as the "Dk\x80" step below shows.
    m_set.SetValueText(7, "k\\80", true);
    // Item 54 is a display scale sent times a hundred, so -2500 goes out as -250000, next to the
    // unchanged first scale 0.
    m_set.SetValueText(54, "-2500", true);
    // The input adjustment values go out times 10000: -1.25 becomes -12500 and 103.5 becomes
    // 1035000.
    m_set.SetValueText(10002, "-1.25", true);
    m_set.SetValueText(10003, "103.5", true);
    // "G02" is sent only once, because items 54 and 10003 both stay on channel 2. Writing 10003
    // alone sends both the "DZZ" and the "DS" line, so the edit of 10002 travels with it.
    Script({{"G01", "Denter item"}, {"I84", "D"}, {"Dk\x80", "D"},
            {"G02", "Denter item"}, {"I14", "D"}, {"D0 -250000", "D"},
            {"I80", "D"}, {"DZZ-12500 0", "D"}, {"DS1035000", "D"}});
    m_set.WriteItemToDevice(m_comm, 7, true);
    m_set.WriteItemToDevice(m_comm, 54, true);
    m_set.WriteItemToDevice(m_comm, 10003, true);
    ExpectScriptUsed();
}

// ---- The operating mode is not left set when a write fails ----

TEST_F(ParTypeVDeviceTest, RefusedTypeWriteReturnsToModeZeroAndReportsTheRefusal)
{
    // The "E" answer to the type item's selection breaks off the write. Mode(0, true) then selects
    // channel 1 again before mode 0 is written.
    Script(Join({Mode(1, true), {{"I11", "E"}}, Mode(0, true)}));
    EXPECT_EQ(ThrownMessage([&] { m_set.WriteItemToDevice(m_comm, 0, true); }), MessageText("IDS_MSG_INVALID_I_RESPONSE"));
    ExpectScriptUsed();
}

// The return to mode 0 is tried again; a device that never answers it may still be in mode 1,
// and that is what the user must hear rather than the silence alone.
TEST_F(ParTypeVDeviceTest, TypeWriteOnASilentLineTriesModeZeroAgainAndSaysItMayStillBeInTheMode)
{
    // After I11 gets no answer, the return to mode 0 is tried three times. Each try gets no answer
    // to its first step, "G01".
    Script(Join({Mode(1, true), {{"I11", std::nullopt}, {"G01", std::nullopt}, {"G01", std::nullopt}, {"G01", std::nullopt}}}));
    EXPECT_EQ(ThrownMessage([&] { m_set.WriteItemToDevice(m_comm, 0, true); }), OperatingModeNotLeftMessage(1));
    ExpectScriptUsed();
}

TEST_F(ParTypeVDeviceTest, DownloadFailingPartWayReturnsToModeZeroAndReportsTheFirstFailure)
{
    // The device enters mode 3, and "I12" is written twice with the default scales. The "?" answer
    // to "I14" then aborts the download, and mode 0 follows after channel 1 is selected again.
    Script(Join({Mode(3, true),
                 {{"I11", "D"}, {"D0", "D"}, {"I12", "D"}, {"D40000 200000", "D"}, {"I12", "D"},
                  {"D40000 200000", "D"}, {"I14", "?"}},
                 Mode(0, true)}));
    // -1 asks for a whole download.
    EXPECT_EQ(ThrownMessage([&] { m_set.WriteToDevice(m_comm, -1); }), MessageText("IDS_MSG_INVALID_I_RESPONSE"));
    ExpectScriptUsed();
}

TEST_F(ParTypeVDeviceTest, AWriteAnsweredOtherwiseThanDFailsTheDownloadNamingTheItem)
{
    // The empty reply shows that a missing answer to a write counts as a refusal, the same as an
    // "E" or an unreadable answer.
    for (const char* reply : {"E", "garbage", ""}) {
        SCOPED_TRACE(reply);
        // Clears the remembered channel, so each round's Mode(3, true) again starts with "G01".
        m_comm.ForgetChannel();
        // The refusal of "D40000 200000" is the second write. The return to mode 0 is then
        // scripted without "G01", because channel 1 is still known to be selected.
        Script(Join({Mode(3, true), {{"I11", "D"}, {"D0", "D"}, {"I12", "D"}, {"D40000 200000", reply}}, Mode(0, false)}));
        EXPECT_EQ(ThrownMessage([&] { m_set.WriteToDevice(m_comm, -1); }),
                  FormatInserts(MessageText("IDS_MSG_WRITE_REFUSED_ITEM"), {m_set.GetItemCaption(1), "P1", "4.00"}));
        ExpectScriptUsed();
    }
}

TEST_F(ParTypeVDeviceTest, DownloadWhoseModeChangeFailsStillTriesModeZero)
{
    // "?" answers the read of the mode before anything is written. The cleanup selects channel 1,
    // reads the mode as 3 and writes mode 0, and the error reported is the first one.
    Script({{"G01", "Denter item"}, {"I01", "D"}, {"D", "?"}, {"G01", "Denter item"}, {"I01", "D"}, {"D", "D3"},
            {"I01", "D"}, {"D0", "D"}});
    EXPECT_EQ(ThrownMessage([&] { m_set.WriteToDevice(m_comm, -1); }), MessageText("IDS_MSG_INVALID_D_RESPONSE"));
    ExpectScriptUsed();
}

// ---- Single items read from the device ----

struct ReadCase {
    const char* name;
    int id;
    Exchanges exchanges;
    int checkedId;
    std::string expectedText;  // GetValueText of checkedId afterwards
};

// Each case reads one item and then checks the text of checkedId. A scale pair arrives in one
// reply: "D50000 150000" gives item 2 the value 15.00 (150000 / 10000), while item 1 keeps its
// default 4.00. Display scales are divided by a hundred with the remainder dropped, so 250099
// gives 2500. The input adjustment takes its third number, 990000 becoming 99.000. Output zero
// -300 becomes -0.030.
const ReadCase kReadCases[] = {
    {"InputType", 50, {{"I11", "D"}, {"D", "D2"}}, 50, "2"},
    {"OwnScaleOfThePair", 2, {{"I12", "D"}, {"D", "D50000 150000"}}, 2, "15.00"},
    {"OtherScaleUntouched", 2, {{"I12", "D"}, {"D", "D50000 150000"}}, 1, "4.00"},
    {"DisplayScaleDividedByHundred", 54, {{"I14", "D"}, {"D", "D-500 250099"}}, 54, "2500"},
    {"UserUnitSpecialCharacter", 7, {{"I84", "D"}, {"D", "Dk\x80"}}, 7, "k\\80"},
    {"EmptyUserUnit", 57, {{"I84", "D"}, {"D", "D\xD0"}}, 57, ""},
    {"InputZero", 10002, {{"I80", "D"}, {"DZ", "D -12500 34 990000"}}, 10002, "-1.250"},
    {"InputSpanWithZero", 10001, {{"I80", "D"}, {"DZ", "D 12 34 990000"}}, 10001, "99.000"},
    {"OutputZero", 10006, {{"I82", "D"}, {"D", "D -300"}}, 10006, "-0.030"},
    {"OutputSpan", 10005, {{"I83", "D"}, {"DS", "D 1010000"}}, 10005, "101.000"},
    {"FilterTime", 8, {{"I79", "D"}, {"D", "D12"}}, 8, "12"},
    {"OutputType", 1000, {{"I18", "D"}, {"D", "D1"}}, 1000, "1"},
    {"Heading", 65002, {}, 65002, ""},
};

class ReadItemTest : public ParTypeVDeviceTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadItemTest, StoresTheReply)
{
    Script(GetParam().exchanges);
    m_set.ReadItemFromDevice(m_comm, GetParam().id);
    ExpectScriptUsed();
    EXPECT_EQ(m_set.GetValueText(GetParam().checkedId), GetParam().expectedText);
}

INSTANTIATE_TEST_SUITE_P(Items, ReadItemTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParTypeVDeviceTest, ANumberMissingFromAReplyIsNoValue)
{
    // The reply holds one number where the scale pair needs two.
    Script({{"I12", "D"}, {"D", "D50000"}});
    EXPECT_EQ(ThrownMessage([&] { m_set.ReadItemFromDevice(m_comm, 2); }), MessageText("IDS_MSG_INVALID_D_RESPONSE"));
    // The failed read leaves item 2 at its default "20.00" rather than storing half a pair.
    EXPECT_EQ(m_set.GetValueText(2), "20.00");
}

TEST_F(ParTypeVDeviceTest, AuxiliaryTermComesWithTheInputAdjustment)
{
    // The middle number of the "DZ" reply, -34, is stored in item 10008, as the check below shows.
    Script({{"I80", "D"}, {"DZ", "D 12 -34 990000"}});
    m_set.ReadItemFromDevice(m_comm, 10000);
    EXPECT_EQ(m_set.GetValue(10008), -34);
}

TEST_F(ParTypeVDeviceTest, DeviceInformationSequence)
{
    // Channel 1's "I00" answer, 32768, becomes GetStatus(0). Its "I11" answer of 1 and its scales,
    // -10000000 as -1000.0 and 50000 as 5.000, appear in the checks below.
    const Exchanges channel1 = {{"G01", "Denter item"}, {"I04", "D"}, {"D", "D 123"}, {"I05", "D"}, {"D", "D0"},
                                {"I02", "D"}, {"D", "D0"}, {"I03", "D"}, {"D", "D0"}, {"I00", "D"}, {"D", "D 32768"},
                                {"I11", "D"}, {"D", "D1"}, {"I12", "D"}, {"D", "D-10000000 10000000"},
                                {"I18", "D"}, {"D", "D1"}, {"I19", "D"}, {"D", "D-50000 50000"}};
    // Channel 2 answers "I04" with 12345 and "I05" with 500000, which show as "1.23" plus the
    // input unit and as "50.00%". Its "I02" answer "Dx" is not numeric, and the read still
    // finishes.
    const Exchanges channel2 = {{"G02", "Denter item"}, {"I04", "D"}, {"D", "D12345"}, {"I05", "D"}, {"D", "D500000"},
                                {"I02", "D"}, {"D", "Dx"}, {"I03", "D"}, {"D", "D0"}, {"I00", "D"}, {"D", "D0"},
                                {"I11", "D"}, {"D", "D0"}, {"I12", "D"}, {"D", "D40000 200000"},
                                {"I18", "D"}, {"D", "D0"}, {"I19", "D"}, {"D", "D40000 200000"}};
    // The model is read on channel 1 as two texts: "D2" gives the full text, item 61004, and "D0"
    // the short code, item 61003.
    const Exchanges model = {{"G01", "Denter item"}, {"I90", "D"}, {"D2", "DZ9RXV 1.00"}, {"D0", "DZ9RXV"}};
    Script(Join({channel1, channel2, model}));
    m_set.SetDeviceBound(true);
    m_set.ReadFromDevice(m_comm, PAR_GROUP_DEVICE_INFO);
    ExpectScriptUsed();
    EXPECT_EQ(m_set.GetStatus(0), 32768);
    EXPECT_EQ(m_set.GetValueText(60000), "");  // channel 1 switched off
    EXPECT_EQ(m_set.GetValueText(0), "1");
    EXPECT_EQ(m_set.GetValueText(1), "-1000.0");
    EXPECT_EQ(m_set.GetValueText(1002), "5.000");
    EXPECT_EQ(m_set.GetValueText(60002), "1.23" + m_set.GetInputUnitText(1) + ", 50.00%");
    EXPECT_EQ(m_set.GetValueText(61003), "Z9RXV");
    EXPECT_EQ(m_set.GetValueText(61004), "Z9RXV 1.00");
    // Reading the device information leaves the progress at 0.
    EXPECT_EQ(m_set.GetProgress(), 0);
}

TEST_F(ParTypeVDeviceTest, TablePointsGoAsFixedPointIntegers)
{
    // Point 0 and point 1 carry the fixed-point values -50000 and 1050000. The remaining points up
    // to kTablePoints go as 0, and "DW" closes the table.
    Exchanges table = {{"G01", "Denter item"}, {"I95", "D"}, {"D0", "D"}, {"I97", "D"}, {"DZ2", "D"},
                       {"DX0D-50000", "D"}, {"DY0D-50000", "D"}, {"DX1D1050000", "D"}, {"DY1D1050000", "D"}};
    for (int point = 2; point < kTablePoints; ++point) {
        table.push_back({"DX" + std::to_string(point) + "D0", "D"});
        table.push_back({"DY" + std::to_string(point) + "D0", "D"});
    }
    table.push_back({"DW", "D"});
    Script(table);
    m_set.WriteToDevice(m_comm, PAR_GROUP_TABLE1);
    ExpectScriptUsed();
    // Progress counts the table's items out of 494, with integer division.
    EXPECT_EQ(m_set.GetProgress(), kTableGroupItems * 100 / 494);
}

TEST_F(ParTypeVDeviceTest, DisplaySettingsTravelOnChannelOne)
{
    // Display settings are read on channel 1, which "G01" selects first.
    Script({{"G01", "Denter item"}, {"I91", "D"}, {"D", "D2"}, {"I94", "D"}, {"D", "D5"}, {"I88", "D"}, {"D", "D1"},
            {"I92", "D"}, {"D", "D 1"}, {"I93", "D"}, {"D", "D30"}});
    m_set.ReadFromDevice(m_comm, PAR_GROUP_DISPLAY);
    ExpectScriptUsed();
    EXPECT_EQ(m_set.GetValue(23000), 2);
    EXPECT_EQ(m_set.GetValue(23001), 5);
    EXPECT_EQ(m_set.GetValue(23002), 1);
    EXPECT_EQ(m_set.GetValue(23003), 0);
    EXPECT_EQ(m_set.GetValue(23004), 30);

    // The write that follows sends no "G01", because channel 1 is still selected from the read.
    Script({{"I91", "D"}, {"D2", "D"}, {"I94", "D"}, {"D5", "D"}, {"I88", "D"}, {"D1", "D"}, {"I92", "D"}, {"D1", "D"},
            {"I93", "D"}, {"D30", "D"}});
    m_set.WriteToDevice(m_comm, PAR_GROUP_DISPLAY);
    ExpectScriptUsed();
}

// ---- Hooks of the derived models ----

constexpr CInputTypeRange kOneRange[] = {{-50000, 1050000, 50000, 0, 1000000, 2, 7}};

// A set on another model's item table, as the derived models build it.
class CTableModel : public CParTypeV {
public:
    // Builds a set on another item table with one input range, and can report the table groups as
    // empty.
    CTableModel(const PAR_ITEM* pItems, std::string code, bool hasTables)
        : CParTypeV(pItems, std::move(code), kOneRange), m_bHasTables(hasTables)
    {
    }
    int GetItemCount(int group) const override
    {
        // With no tables, both table groups report zero items, so transfers skip them and, as the
        // later test shows, still reach 100 percent.
        if (!m_bHasTables && (group == PAR_GROUP_TABLE1 || group == PAR_GROUP_TABLE2))
            return 0;
        return CParTypeV::GetItemCount(group);
    }

private:
    bool m_bHasTables;
};

// Temperature models: no mode bracket around type writes, scales sent in another unit.
class CCelsiusModel : public CParTypeV {
protected:
    // Turns off the mode bracket around type writes.
    bool GuardsTypeWrites() const override { return false; }
    // Halves each input scale sent to the device, so the default 40000 200000 goes out as 20000
    // 100000.
    int InputScaleToDevice(int, int value) const override { return value / 2; }
};

TEST_F(ParTypeVDeviceTest, TypeWritesAndScalesFollowTheModelsHooks)
{
    CCelsiusModel set;
    // The type write "I11" goes out without Mode steps, and "I12" shows the halved scales.
    Script({{"G01", "Denter item"}, {"I11", "D"}, {"D0", "D"}, {"I12", "D"}, {"D20000 100000", "D"}});
    set.WriteItemToDevice(m_comm, 0, true);
    set.WriteItemToDevice(m_comm, 2, true);
    ExpectScriptUsed();
}

struct InformationCase {
    const char* name;
    // Returns the item table the set is built on.
    const PAR_ITEM* (*table)();
    const char* model;
    // How often items 11 and 12 are expected to be selected on each channel during the device
    // information read.
    int inputTypeReads;
    int inputScaleReads;
};

// The three models differ in which input settings their tables hold. Only the first reads both the
// input type and the input scale, and the last reads neither.
const InformationCase kInformationCases[] = {
    {"DcInput", &ItemTableV, "Z9RXV", 1, 1},
    {"PercentInput", &ItemTableM, "Z9RXM", 0, 1},
    {"AngleInput", &ItemTableS, "Z9RXS", 0, 0},
};

class DeviceInformationTest : public ::testing::TestWithParam<InformationCase> {};

TEST_P(DeviceInformationTest, ReadsOnlyTheSettingsTheModelHas)
{
    LoadEnglishTexts();
    SimDevice device(GetParam().model);
    CCommInterface comm(device.Factory());
    comm.Connect(CSerialSettings{});
    CTableModel set(GetParam().table(), GetParam().model, true);
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    // Counts item selections per channel from the simulated link's history.
    const auto selections = ItemSelections(device.link.History());
    for (int channel : {1, 2}) {
        EXPECT_EQ(Selected(selections, channel, 11), GetParam().inputTypeReads);
        EXPECT_EQ(Selected(selections, channel, 12), GetParam().inputScaleReads);
        // Items 18, 19 and 0 are read exactly once on each channel for every model.
        EXPECT_EQ(Selected(selections, channel, 18), 1);
        EXPECT_EQ(Selected(selections, channel, 19), 1);
        EXPECT_EQ(Selected(selections, channel, 0), 1);
    }
    EXPECT_EQ(set.GetValueText(61003), GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(Models, DeviceInformationTest, ::testing::ValuesIn(kInformationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole transfers against the simulated conditioner ----

class SimTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_comm.Connect(CSerialSettings{});
    }

    SimDevice m_device;
    CCommInterface m_comm{m_device.Factory()};
};

TEST_F(SimTransferTest, DownloadThenUploadReproducesEverySavedValue)
{
    CParTypeV written;
    // Edits the input settings before the download, so the round trip checks more than default
    // values.
    EditDcInputEverywhere(written);
    written.ResetProgress();
    // -1 transfers every group, and progress must then reach exactly 100.
    written.WriteToDevice(m_comm, -1);
    EXPECT_EQ(written.GetProgress(), 100);
    // The simulator must be back in mode 0 after the download.
    EXPECT_EQ(m_device.link.Mode(), 0);

    CParTypeV read;
    read.ResetProgress();
    read.ReadFromDevice(m_comm, -1);
    EXPECT_EQ(read.GetProgress(), 100);
    // Every saved value read back must match what was written.
    EXPECT_EQ(SavedTexts(read), SavedTexts(written));
}

TEST_F(SimTransferTest, FullDownloadIsBracketedByModeThreeAndModeZero)
{
    CParTypeV set;
    set.WriteToDevice(m_comm, -1);
    const std::vector<std::string> commands = Commands(m_device.link.History());
    ASSERT_GT(commands.size(), 460u);
    // The download opens with selecting channel 1, reading the mode and writing mode 3.
    EXPECT_EQ(std::vector(commands.begin(), commands.begin() + 5),
              (std::vector<std::string>{"G01", "I01", "D", "I01", "D3"}));
    // It ends with the second table's "DW" followed by the return to mode 0.
    EXPECT_EQ(std::vector(commands.end() - 6, commands.end()),
              (std::vector<std::string>{"DW", "G01", "I01", "D", "I01", "D0"}));
    // Both tables send point 0 and end with "DW", so each line occurs twice.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DX0D-50000"), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DW"), 2);
}

TEST_F(SimTransferTest, FullUploadReadsEveryPartAndEndsAtOneHundredPercent)
{
    CParTypeV set;
    set.ResetProgress();
    set.ReadFromDevice(m_comm, PAR_GROUP_CHANNEL1);
    // Channel 1 alone gives group 0's item count out of 494, in integer percent.
    EXPECT_EQ(set.GetProgress(), set.GetItemCount(0) * 100 / 494);
    set.ResetProgress();
    set.ReadFromDevice(m_comm, -1);
    EXPECT_EQ(set.GetProgress(), 100);
    const std::vector<std::string> commands = Commands(m_device.link.History());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "DY110"), 2);
    // "D0" occurs once here, for the model text.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "D0"), 1);  // the model text
    EXPECT_EQ(set.GetValueText(61004), "Z9RXV 1.00");
}

TEST_F(SimTransferTest, ModelWithoutTablesTransfersNoTable)
{
    CTableModel set(ItemTableR(), "Z9RXR", false);
    set.ResetProgress();
    set.WriteToDevice(m_comm, -1);
    EXPECT_EQ(set.GetProgress(), 100);
    set.ResetProgress();
    set.ReadFromDevice(m_comm, -1);
    EXPECT_EQ(set.GetProgress(), 100);
    const auto selections = ItemSelections(m_device.link.History());
    // Neither table item, 95 or 97, is selected on either channel.
    EXPECT_EQ(Selected(selections, 1, 97) + Selected(selections, 2, 97) + Selected(selections, 1, 95) + Selected(selections, 2, 95), 0);
    EXPECT_EQ(m_device.link.Mode(), 0);
}

TEST_F(SimTransferTest, DownloadToAModelLackingAnItemLeavesTheDeviceInModeZero)
{
    // This simulated model lacks an item the default set writes, so the download must fail
    // partway.
    SimDevice percentInput("Z9RXM");
    CCommInterface comm(percentInput.Factory());
    comm.Connect(CSerialSettings{});
    CParTypeV set;
    EXPECT_EQ(ThrownMessage([&] { set.WriteToDevice(comm, -1); }), MessageText("IDS_MSG_INVALID_I_RESPONSE"));
    EXPECT_EQ(percentInput.link.Mode(), 0);
    // The last command sent is the write of mode 0.
    EXPECT_EQ(Commands(percentInput.link.History()).back(), "D0");
}

}  // namespace
