// A backup restored through a configuration file leaves the device exactly as it was: every
// digit the line carries survives upload, save, open and download, and the change log of the
// download names exactly what it changed.

#include "collecting_change_sink.h"
#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "model/device_type.h"
#include "model/par_base.h"
#include "model/par_compare.h"
#include "scratch_dir.h"
#include "serial_test_support.h"
#include "sim_device.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One setting written through the protocol, as another tool or the front panel would: the
// device item, the command arguments, and the numbers the device then stores.
struct LineWrite {
    int item;
    std::vector<std::string> arguments;
};

constexpr int kTableItem = 97;

// Values with every digit of the line (value × 10000) that the program's checks accept. The
// display scales (× 100 on the line) and the plain counts carry no hidden digits and stay.
std::vector<LineWrite> ExactWrites(const std::string& model, int channel)
{
    const int d = channel;  // channel 2 gets other last digits
    const auto number = [](long long value) { return std::to_string(value); };
    std::vector<LineWrite> writes = {
        {19, {number(40003 + d) + " " + number(199996 - d)}},
        {82, {number(-1234 - d)}},
        {83, {"S" + number(999876 + d)}},
    };
    const auto add = [&](std::vector<LineWrite> more) { writes.insert(writes.end(), more.begin(), more.end()); };
    const LineWrite temperatureAdjust{80, {"ZZ" + number(-1234 - d) + " " + number(5678 + d), "S" + number(4321 + d)}};
    if (model.starts_with("Z9RXV"))
        add({{12, {number(40004 + d) + " " + number(199993 - d)}},
             {80, {"ZZ" + number(-1234 - d) + " " + number(5678 + d), "S" + number(999876 + d)}}});
    if (model.starts_with("Z9RXM"))
        add({{12, {number(-49999 + d) + " " + number(1049997 - d)}}});
    if (model.starts_with("Z9RXR"))
        add({{12, {number(1234 + d) + " " + number(999877 - d)}}, temperatureAdjust, {76, {number(12345 + d)}}});
    if (model.starts_with("Z9RXT"))
        add({{12, {number(1234 + d) + " " + number(9999877 - d)}}, temperatureAdjust, {78, {number(250003 + d)}}});
    if (model.starts_with("Z9RXS"))
        add({{6, {number(1 + d) + " " + number(2699993 - d)}}, {28, {number(-49993 - d)}}, {29, {number(1049997 + d)}}});
    const bool hasTable = !model.starts_with("Z9RXR") && !model.starts_with("Z9RXT");
    if (hasTable) {
        LineWrite table{kTableItem, {"R", "Z4"}};
        const int x[] = {-49999, 300001, 600007, 1049993};
        for (int point = 0; point < 4; ++point) {
            table.arguments.push_back(fmt::format("X{}D{}", point, x[point] + d));
            table.arguments.push_back(fmt::format("Y{}D{}", point, x[point] + 3 - d));
        }
        // A point past the table's size is kept on the device too.
        table.arguments.push_back(fmt::format("X10D{}", 123457 + d));
        table.arguments.push_back("W");
        writes.push_back(table);
    }
    return writes;
}

// What the device stores for the items the test writes, and its whole tables.
using StoreSnapshot = std::map<std::string, std::vector<int>>;

StoreSnapshot Snapshot(z9sim::Link& link, const std::string& model)
{
    StoreSnapshot store;
    for (int channel = 0; channel < 2; ++channel) {
        for (const LineWrite& write : ExactWrites(model, channel)) {
            if (write.item != kTableItem) {
                store[fmt::format("ch{} item {}", channel + 1, write.item)] = link.Numbers(channel, write.item);
                continue;
            }
            std::vector<int> points{link.TableSize(channel)};
            for (int point = 0; point < 111; ++point) {
                points.push_back(link.TablePoint(channel, point, false));
                points.push_back(link.TablePoint(channel, point, true));
            }
            store[fmt::format("ch{} table", channel + 1)] = points;
        }
    }
    return store;
}

void WriteThroughLine(CCommInterface& comm, const std::string& model)
{
    for (int channel = 0; channel < 2; ++channel) {
        comm.SelectChannel(channel + 1);
        for (const LineWrite& write : ExactWrites(model, channel)) {
            comm.SelectItem(write.item);
            for (const std::string& argument : write.arguments)
                comm.StoreSelected(argument);
        }
    }
}

class ExactRestoreTest : public ScratchDirTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        LoadEnglishTexts();
    }

    // A device interface on the simulated device's line.
    std::unique_ptr<CDeviceInterface> DeviceOn(CSimDevice& device)
    {
        auto pDevice = std::make_unique<CDeviceInterface>();
        pDevice->m_pComm = &device.Comm();
        return pDevice;
    }

    std::unique_ptr<CParBase> NewSetOf(const std::string& model)
    {
        return m_registry.PrototypeForModelCode(model)->Clone();
    }

    CDeviceType m_registry;
};

TEST_P(ExactRestoreTest, UploadSaveOpenDownloadLeavesEveryLineValueAsItWas)
{
    const std::string model = GetParam();
    CSimDevice sim(model);
    WriteThroughLine(sim.Comm(), model);
    const StoreSnapshot before = Snapshot(sim.Link(), model);

    auto pDevice = DeviceOn(sim);
    pDevice->UploadAll();
    const std::string path = (m_dir / "backup.cfg").string();
    pDevice->Parameters().SaveToFile(path);
    auto pFile = NewSetOf(model);
    pFile->LoadFromFile(path);

    // Somebody re-trims the device; the restore must bring back every digit.
    CSimDevice fresh(model);
    auto pTarget = DeviceOn(fresh);
    pTarget->UploadAll();
    ASSERT_NE(Snapshot(fresh.Link(), model), before);
    pTarget->DownloadAll(*pFile);

    EXPECT_EQ(Snapshot(fresh.Link(), model), before);
    EXPECT_EQ(fresh.Link().Mode(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ExactRestoreTest,
                         ::testing::Values("Z9RXV", "Z9RXM", "Z9RXR", "Z9RXT", "Z9RXS", "Z9RXT-2"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

class DownloadRecordTest : public ExactRestoreTest {};

// The download's entry lists exactly the items whose line value changed, with every digit.
TEST_F(DownloadRecordTest, NamesExactlyTheChangedItemsWithTheirTrueValues)
{
    CSimDevice sim("Z9RXV");
    auto sink = std::make_shared<CCollectingSink>();
    sim.Comm().SetChangeSink(sink);
    auto pDevice = DeviceOn(sim);
    pDevice->UploadAll();
    auto pFile = pDevice->Parameters().Clone();
    pFile->SetValueText(10004, "-0.1234", true);  // output fine zero of channel 1
    pFile->SetValueText(1052, "19.9996", true);    // output scale 100 % of channel 2
    // Not uploaded by this interface: the download must read what the device holds itself.
    auto pTarget = DeviceOn(sim);
    pTarget->DownloadAll(*pFile);

    ASSERT_EQ(sink->Entries().size(), 1u);
    const std::vector<ChangeItem> items = sink->Entries().front().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 10004);
    EXPECT_EQ(items[0].oldText, "+0.000 (%)");
    EXPECT_EQ(items[0].newText, "-0.1234 (%)");
    EXPECT_EQ(items[1].id, 1052);
    EXPECT_EQ(items[1].oldText, "20.000 (mA)");
    EXPECT_EQ(items[1].newText, "19.9996 (mA)");
    for (const ChangeItem& item : items) {
        EXPECT_FALSE(item.written);
        EXPECT_NE(item.oldText, item.newText);
    }

    // The same file again changes nothing, and the entry says so by naming no item.
    pTarget->DownloadAll(*pFile);
    ASSERT_EQ(sink->Entries().size(), 2u);
    EXPECT_TRUE(sink->Entries().back().items.empty());
}

TEST_F(DownloadRecordTest, WithoutTheReadEveryItemIsWrittenNeverChanged)
{
    CSimDevice sim("Z9RXV");
    auto sink = std::make_shared<CCollectingSink>();
    sim.Comm().SetChangeSink(sink);
    auto pDevice = DeviceOn(sim);
    pDevice->SetReadBeforeDownload(false);
    pDevice->UploadAll();
    const auto pFile = pDevice->Parameters().Clone();
    sim.ClearLog();
    pDevice->DownloadAll(*pFile);

    // The first item the download selects is the operating mode: nothing is read before it.
    const std::vector<std::string> commands = sim.Commands();
    const auto firstItem = std::find_if(commands.begin(), commands.end(), [](const std::string& c) { return c.starts_with('I'); });
    ASSERT_NE(firstItem, commands.end());
    EXPECT_EQ(*firstItem, "I01");
    ASSERT_EQ(sink->Entries().size(), 1u);
    const std::vector<ChangeItem> items = sink->Entries().front().items;
    ASSERT_FALSE(items.empty());
    for (const ChangeItem& item : items) {
        EXPECT_TRUE(item.written) << item.caption;
        EXPECT_FALSE(item.oldText.has_value()) << item.caption;
    }
}

// A last-digit difference is a difference, and the texts shown carry the digit that differs.
TEST(ExactCompare, ShowsTheDigitThatDiffers)
{
    LoadEnglishTexts();
    CDeviceType registry;
    auto pFirst = registry.PrototypeForModelCode("Z9RXV")->Clone();
    auto pSecond = pFirst->Clone();
    pSecond->SetValueText(10005, "99.9876", true);
    for (const CCompareRow& row : CompareSets(*pFirst, *pSecond)) {
        EXPECT_EQ(row.bDiffers, row.nId == 10005) << row.strCaption;
        if (row.bDiffers) {
            EXPECT_EQ(row.strFirst, "100.000 (%)");
            EXPECT_EQ(row.strSecond, "99.9876 (%)");
        }
    }
}

}  // namespace
