// A device that refuses, garbles or misstates what the host exchanges with it: no failure may
// pass for a success, and nothing unreadable may pass for a value.
#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/device_items.h"
#include "model/par_type_t.h"
#include "model/par_type_v.h"
#include "serial_test_support.h"
#include "sim_device.h"
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a simulated Z9RXV device and a device interface wired to its comm line. m_names
// is a separate default set used only to look up the captions that expected messages carry, so the
// expectations do not depend on what the interface has read.
class FailingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadEnglishTexts();
        m_interface.m_pComm = &m_device.Comm();
        // With a zero pause, the retries the interface makes after a failed exchange happen
        // without waiting, which keeps the many failing cases below fast.
        m_interface.SetRetryPause(std::chrono::milliseconds(0));
    }

    void Upload() { m_interface.UploadAll(); }

    CSimDevice m_device{"Z9RXV"};
    CDeviceInterface m_interface;
    CParTypeV m_names;  // captions and keys of the items, as the messages name them
};

TEST_F(FailingDeviceTest, AWriteAnsweredWithAnErrorFailsTheDownloadNamingTheItem)
{
    const CParTypeV file;
    // Only writes to the filter-time item get "E"; its reads still succeed. The failure therefore
    // comes from the write step, and the message names item 8 with key "P8" and the value the file
    // would write.
    m_device.SetFilter(OnItem(DEVICE_ITEM_FILTER_TIME, IsWrite, "E"));
    EXPECT_EQ(ThrownMessage([&] { m_interface.DownloadAll(file); }),
              FormatInserts(MessageText("IDS_MSG_WRITE_REFUSED_ITEM"), {file.GetItemCaption(8), "P8", file.GetValueText(8)}));
    // The download threw, yet the device must be back in mode 0.
    EXPECT_EQ(m_device.Link().Mode(), 0) << "the download mode was not left";
}

TEST_F(FailingDeviceTest, AWriteLockedDeviceFailsTheDownloadAtTheModeChange)
{
    z9sim::Faults locked;
    locked.writeLock = true;
    // With writeLock set, the device refuses the switch into download mode. The expected message
    // carries "3", the mode the download asks for, and no item was written.
    m_device.Link().SetFaults(locked);
    EXPECT_EQ(ThrownMessage([&] { m_interface.DownloadAll(CParTypeV()); }),
              FormatInserts(MessageText("IDS_MSG_MODE_REFUSED"), {"3"}));
    EXPECT_EQ(m_device.Link().Mode(), 0);
}

// A device item, which of its commands gets the error reply, and the program id the failure must
// name. The table cases match the exact commands "DZ" (size) and "DX5" (point 5), which map to ids
// 20001 and 20012.
struct UnreadableCase {
    const char* name;
    int deviceItem;
    CommandMatch command;
    int id;  // the item the failure must name
};

const UnreadableCase kUnreadableCases[] = {
    {"filter time", DEVICE_ITEM_FILTER_TIME, IsRead, 8},
    {"input scales", DEVICE_ITEM_INPUT_SCALES, IsRead, 1},
    {"output zero", DEVICE_ITEM_OUTPUT_ZERO, IsRead, 10004},
    {"brightness", DEVICE_ITEM_BRIGHTNESS, IsRead, 23003},
    {"table size", DEVICE_ITEM_TABLE, [](const std::string& c) { return c == "DZ"; }, 20001},
    {"table point", DEVICE_ITEM_TABLE, [](const std::string& c) { return c == "DX5"; }, 20012},
};

TEST_F(FailingDeviceTest, AReadAnsweredWithAnErrorFailsTheUploadNamingTheItem)
{
    for (const UnreadableCase& test : kUnreadableCases) {
        SCOPED_TRACE(test.name);
        // SetFilter replaces the previous case's filter, so each upload meets exactly one failing
        // item.
        m_device.SetFilter(OnItem(test.deviceItem, test.command, "E"));
        EXPECT_EQ(ThrownMessage([&] { Upload(); }),
                  FormatInserts(MessageText("IDS_MSG_READ_FAILED_ITEM"), {m_names.GetItemCaption(test.id), ItemKey(test.id)}));
    }
}

// Replies that parse but that the model cannot hold: a 0xFF byte or 26 characters in the user
// unit, table size 1000, input type 99.
struct UnfitCase {
    const char* name;
    int deviceItem;
    CommandMatch command;
    std::string reply;
    int id;
};

const UnfitCase kUnfitCases[] = {
    {"user unit with 0xFF", DEVICE_ITEM_USER_UNIT, IsRead, "D\xFF", 7},
    {"user unit of 26 characters", DEVICE_ITEM_USER_UNIT, IsRead, "D" + std::string(26, 'A'), 7},
    {"table size 1000", DEVICE_ITEM_TABLE, [](const std::string& c) { return c == "DZ"; }, "D1000", 20001},
    {"input type 99", DEVICE_ITEM_INPUT_TYPE, IsRead, "D99", 0},
};

TEST_F(FailingDeviceTest, DeviceValuesTheModelCannotHoldAreNamedAndNeverSaved)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "z9_failing_device_unfit.cfg";
    for (const UnfitCase& test : kUnfitCases) {
        SCOPED_TRACE(test.name);
        m_device.SetFilter(OnItem(test.deviceItem, test.command, test.reply));
        // Upload and save run in one block, so whichever throws first supplies the message. Either
        // way the message must contain the item's key in parentheses.
        const std::string message = ThrownMessage([&] {
            Upload();
            m_interface.Parameters().SaveToFile(file.string());
        });
        EXPECT_NE(message.find("(" + ItemKey(test.id) + ")"), std::string::npos) << message;
        // No file may exist after the case, whether the upload or the save threw. Removing it
        // afterwards keeps a file written by one failing case from carrying over to the next
        // case's check.
        EXPECT_FALSE(std::filesystem::exists(file));
        std::filesystem::remove(file);
    }
}

struct GarbledLiveCase {
    const char* name;
    int deviceItem;
    std::string reply;
    int id;  // the device-information row that must show the unknown mark
};

const GarbledLiveCase kGarbledLiveCases[] = {
    {"input value with trailing garbage", DEVICE_ITEM_INPUT_VALUE, "D12#$%", 60000},
    {"input percent of bytes only", DEVICE_ITEM_INPUT_PERCENT, "D\xff\xff", 60000},
    {"output value empty", DEVICE_ITEM_OUTPUT_VALUE, "D", 60001},
    {"output value refused", DEVICE_ITEM_OUTPUT_VALUE, "E", 60001},
    {"status", DEVICE_ITEM_STATUS, "Dxyz", 61000},
};

TEST_F(FailingDeviceTest, GarbledLiveValuesShowAsUnknownNeverAsANumber)
{
    const std::string unknown = g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    for (const GarbledLiveCase& test : kGarbledLiveCases) {
        SCOPED_TRACE(test.name);
        m_device.SetFilter(OnItem(test.deviceItem, IsRead, test.reply));
        // The flag is cleared before each read and must be set again afterwards. This shows that
        // ReadDevice finished despite the garbled reply and did not stop at it.
        m_interface.m_bDeviceRead = false;
        m_interface.ReadDevice();
        ASSERT_TRUE(m_interface.m_bDeviceRead);
        const CParBase& set = m_interface.Parameters();
        EXPECT_NE(set.GetValueText(test.id).find(unknown), std::string::npos) << set.GetValueText(test.id);
    }
    // With the filter cleared, a fresh read shows the status readably again, so the unknown mark
    // does not stick once the device answers properly.
    m_device.SetFilter({});
    m_interface.ReadDevice();
    EXPECT_EQ(m_interface.Parameters().GetValueText(61000).find(unknown), std::string::npos);
}

struct BadReply {
    const char* name;
    std::string reply;
};

// A non-numeric value, an empty line, "D" with no digits, and a number past the int range.
const BadReply kBadReplies[] = {
    {"letters", "Dabc"},
    {"empty line", ""},
    {"no value", "D"},
    {"beyond int", "D99999999999 5"},
};

struct PolledSetting {
    const char* name;
    int deviceItem;
    // One device item feeds two or four rows; a bad reply must mark all of them, and only them, in
    // this order.
    std::vector<int> ids;  // the rows the reply feeds, in the order a poll reads them
};

const PolledSetting kPolledSettings[] = {
    {"input type (list)", DEVICE_ITEM_INPUT_TYPE, {0, 50}},
    {"decimal places (list)", DEVICE_ITEM_DECIMAL_POINT, {5, 55}},
    {"filter time (number)", DEVICE_ITEM_FILTER_TIME, {8, 58}},
    {"input scales (numbers)", DEVICE_ITEM_INPUT_SCALES, {1, 2, 51, 52}},
};

TEST_F(FailingDeviceTest, AnUnreadableSettingLeavesThePollReadShowsUnknownAndIsNeverUploaded)
{
    const std::string unknown = g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    for (const PolledSetting& setting : kPolledSettings) {
        for (const BadReply& bad : kBadReplies) {
            SCOPED_TRACE(std::string(setting.name) + ", " + bad.name);
            m_device.SetFilter(OnItem(setting.deviceItem, IsRead, bad.reply));
            m_interface.m_bDeviceRead = false;
            m_interface.ReadDevice();
            ASSERT_TRUE(m_interface.m_bDeviceRead);
            const CParBase& set = m_interface.Parameters();
            // An exact match means no other item was marked unreadable. Brightness (23003) is
            // checked as a readable control.
            EXPECT_EQ(set.UnreadableItems(), setting.ids);
            for (const int id : setting.ids)
                EXPECT_EQ(set.ShownValue(id), unknown);
            EXPECT_NE(set.ShownValue(23003), unknown);
            // The upload stops at the first row of the setting, and its message names that row.
            const int first = setting.ids.front();
            EXPECT_EQ(ThrownMessage([&] { Upload(); }),
                      FormatInserts(MessageText("IDS_MSG_READ_FAILED_ITEM"), {m_names.GetItemCaption(first), ItemKey(first)}));
        }
    }
    m_device.SetFilter({});
    m_interface.ReadDevice();
    EXPECT_TRUE(m_interface.Parameters().UnreadableItems().empty());
    EXPECT_NE(m_interface.Parameters().ShownValue(0), unknown);
}

// An entry a list does not have (input type 99) reads as unknown like any other unreadable reply,
// and what depends on it, the live values' unit, keeps what the device last said readably.
TEST_F(FailingDeviceTest, AListEntryOutOfRangeReadsAsUnknown)
{
    const std::string unknown = g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    m_interface.ReadDevice();
    const std::string unit = m_interface.Parameters().GetInputUnitText(0);
    ASSERT_FALSE(unit.empty());
    // Only the two list settings: their replies select an entry, so "D99" is out of range rather
    // than malformed.
    for (const PolledSetting& setting : {kPolledSettings[0], kPolledSettings[1]}) {
        SCOPED_TRACE(setting.name);
        m_device.SetFilter(OnItem(setting.deviceItem, IsRead, "D99"));
        m_interface.m_bDeviceRead = false;
        m_interface.ReadDevice();
        ASSERT_TRUE(m_interface.m_bDeviceRead);
        const CParBase& set = m_interface.Parameters();
        EXPECT_EQ(set.UnreadableItems(), setting.ids);
        for (const int id : setting.ids)
            EXPECT_EQ(set.ShownValue(id), unknown);
        // The input unit depends on these list entries, yet it still shows the text read before
        // the filter was set.
        EXPECT_EQ(set.GetInputUnitText(0), unit);
    }
    m_device.SetFilter({});
}

TEST_F(FailingDeviceTest, AnUnreadableValueIsNeitherWrittenWithItsPairNorSaved)
{
    m_device.SetFilter(OnItem(DEVICE_ITEM_OUTPUT_SCALES, IsRead, "Dabc"));
    m_interface.ReadDevice();
    ASSERT_TRUE(m_interface.m_bDeviceRead);
    CParBase& set = m_interface.Parameters();
    // The stored numbers are taken before the write attempt, so the check afterwards shows the
    // device was left untouched.
    const std::vector<int> stored = m_device.Link().Numbers(0, DEVICE_ITEM_OUTPUT_SCALES);
    // Scale 0 % goes with scale 100 %, which the device did not tell.
    EXPECT_EQ(ThrownMessage([&] {
                  // The write needs the comm lock held. Item 1001 is written as a pair with scale
                  // 100 %, which the filter made unreadable, so the write is refused before
                  // anything reaches the device.
                  auto lock = m_device.Comm().Lock();
                  set.WriteItemToDevice(m_device.Comm(), 1001, true);
              }),
              FormatInserts(MessageText("IDS_MSG_READ_FAILED_ITEM"), {m_names.GetItemCaption(1001), "P1001"}));
    EXPECT_EQ(m_device.Link().Numbers(0, DEVICE_ITEM_OUTPUT_SCALES), stored);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "z9_failing_device_unknown.cfg";
    // The file is removed first so the existence check reflects only this save.
    std::filesystem::remove(file);
    EXPECT_EQ(ThrownMessage([&] { set.SaveToFile(file.string()); }),
              FormatInserts(MessageText("IDS_MSG_READ_FAILED_ITEM"), {m_names.GetItemCaption(1001), "P1001"}));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(KelvinRoundTrip, AnUnchangedUploadAndDownloadKeepsTheDevicesScales)
{
    LoadEnglishTexts();
    CSimDevice device("Z9RXT");
    CCommInterface& comm = device.Comm();
    // Channel 1 shows kelvin with one decimal: 0 °C is 273.15 K, which that cannot show.
    comm.SelectChannel(1);
    comm.StoreItem(9, "2");
    comm.StoreItem(DEVICE_ITEM_DECIMAL_POINT, "1");
    const std::vector<int> before = device.Link().Numbers(0, DEVICE_ITEM_INPUT_SCALES);

    CDeviceInterface host;
    host.m_pComm = &comm;
    host.UploadAll();
    const std::unique_ptr<CParBase> uploaded = host.Parameters().Clone();
    host.DownloadAll(*uploaded);
    // Even though one decimal cannot show 273.15, an unchanged upload and download must leave the
    // stored scale numbers as they were.
    EXPECT_EQ(device.Link().Numbers(0, DEVICE_ITEM_INPUT_SCALES), before);
}

} // namespace
