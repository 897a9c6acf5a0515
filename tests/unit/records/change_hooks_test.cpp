/*
 * Drives a simulated Z9RXV device through the device layer, downloads, edits, fine adjustment and
 * loop-test output holds. It checks the change entries a collecting sink receives. SetUp attaches
 * the sink to the protocol object before the first read, and each test expects exactly the entries
 * its own write causes. The device reads in SetUp add no entries. Faults injected into the
 * simulated link show how refused and failed writes are logged, and that a failure while reading
 * before a download leaves no entry.
 */
#include "device/change_items.h"
#include "device/device_interface.h"
#include "device/recorded_edit.h"
#include "maintenance/loop_test_commands.h"
#include "model/par_base.h"

#include "records_test_support.h"
#include "sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int kFilterTime = 8;  // channel 1

// Every write of the device layer, the maintenance exchanges and the edits reaches the sink the
// protocol object carries, with the port, the model and the outcome.
class ChangeHooksTest : public ::testing::Test {
protected:
    // The 200 ms character timeout bounds each exchange. The initial read must succeed, or every
    // test below would be judging an unread device.
    void SetUp() override
    {
        LoadTexts();
        m_sim.Comm().Serial().SetCharacterTimeout(200ms);
        m_sim.Comm().SetChangeSink(m_sink);
        m_device.m_pComm = &m_sim.Comm();
        m_device.ReadDevice();
        ASSERT_TRUE(m_device.m_bDeviceRead);
    }

    // Returns an empty entry when none was recorded, so a test can go on to report its other
    // expectations after the count check fails.
    ChangeEntry OnlyEntry()
    {
        const std::vector<ChangeEntry> entries = m_sink->Entries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? ChangeEntry{} : entries.front();
    }

    void LockWrites() { m_sim.Link().SetFaults({.writeLock = true}); }

    // Declared before m_device, which keeps a raw pointer to m_sim.Comm(). Members are destroyed
    // in reverse order, so the device goes first.
    CSimDevice m_sim{"Z9RXV"};
    std::shared_ptr<CCollectingSink> m_sink = std::make_shared<CCollectingSink>();
    CDeviceInterface m_device;
};

const ChangeItem* FindItem(const ChangeEntry& entry, int id)
{
    const auto it = std::find_if(entry.items.begin(), entry.items.end(), [&](const ChangeItem& item) { return item.id == id; });
    return it == entry.items.end() ? nullptr : &*it;
}

// The file copy is unbound and differs from the device in three items. The download reads first,
// so the brightness item's old value "3" comes from that read even though no poll fetches it. The
// timeout item still appears, with no old text, because its reply was made unreadable.
TEST_F(ChangeHooksTest, ADownloadReadsFirstAndIsOneEntryWithWhatItChanges)
{
    std::unique_ptr<CParBase> file = m_device.Parameters().Clone();
    file->SetDeviceBound(false);
    file->SetValueText(23003, "2", true);  // display: never read by a poll, read by the download
    file->SetValueText(23004, "20", true);  // display timeout: its reply will not read
    file->SetValueText(kFilterTime, "3", true);  // channel 1: read by the poll
    m_sim.SetFilter(OnItem(93, IsRead, "Dabc"));
    const std::string oldFilter = m_device.Parameters().FormatValue(kFilterTime, m_device.Parameters().GetValue(kFilterTime), true);
    m_device.DownloadAll(*file);

    const ChangeEntry entry = OnlyEntry();
    EXPECT_EQ(entry.kind, ChangeKind::Download);
    EXPECT_EQ(entry.result, ChangeResult::Done);
    EXPECT_EQ(entry.port, "sim:Z9RXV");
    EXPECT_EQ(entry.model, "Z9RXV");
    EXPECT_NE(entry.device.find("Z9RXV"), std::string::npos) << entry.device;
    const ChangeItem* filter = FindItem(entry, kFilterTime);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->oldText, oldFilter);
    EXPECT_EQ(filter->newStored, StoredText(*file, kFilterTime));
    const ChangeItem* brightness = FindItem(entry, 23003);
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->oldStored, "3");
    const ChangeItem* timeout = FindItem(entry, 23004);
    ASSERT_NE(timeout, nullptr);
    EXPECT_FALSE(timeout->oldText) << "the device did not answer it readably";
    EXPECT_EQ(entry.items.size(), 3u) << "nothing else changed";
    for (const ChangeItem& item : entry.items)
        EXPECT_NE(item.oldStored, item.newStored) << item.caption << " did not change";
}

// After an upload, only the brightness item differs from the device, and its old value is known.
TEST_F(ChangeHooksTest, ADownloadAfterAnUploadListsOnlyTheChangedItem)
{
    m_device.UploadAll();
    std::unique_ptr<CParBase> file = m_device.Parameters().Clone();
    file->SetValueText(23003, "2", true);
    m_device.DownloadAll(*file);
    const ChangeEntry entry = OnlyEntry();
    ASSERT_EQ(entry.items.size(), 1u);
    EXPECT_EQ(entry.items[0].id, 23003);
    EXPECT_TRUE(entry.items[0].oldText);
}

TEST_F(ChangeHooksTest, AWriteLockedDeviceRefusesADownloadAndTheLogSaysSo)
{
    LockWrites();
    EXPECT_THROW(m_device.DownloadAll(m_device.Parameters()), CRefusedWrite);
    const ChangeEntry entry = OnlyEntry();
    EXPECT_EQ(entry.result, ChangeResult::Refused);
    EXPECT_FALSE(entry.message.empty());
}

// With no read before the download, the link stopping after three exchanges hits the writes
// themselves, so the entry is Failed. The 20 ms timeout keeps the test short.
TEST_F(ChangeHooksTest, ALineThatFailsDuringADownloadIsLoggedAsFailed)
{
    m_device.SetReadBeforeDownload(false);
    m_sim.Link().SetFaults({.stopAfter = 3});
    m_sim.Comm().Serial().SetCharacterTimeout(20ms);
    EXPECT_ANY_THROW(m_device.DownloadAll(m_device.Parameters()));
    EXPECT_EQ(OnlyEntry().result, ChangeResult::Failed);
}

// With the read before the download on, the same fault strikes during that read. No write is made
// and no entry is recorded, and the link's mode stays 0.
TEST_F(ChangeHooksTest, ALineThatFailsWhileTheDownloadReadsWritesAndRecordsNothing)
{
    m_sim.Link().SetFaults({.stopAfter = 3});
    m_sim.Comm().Serial().SetCharacterTimeout(20ms);
    EXPECT_ANY_THROW(m_device.DownloadAll(m_device.Parameters()));
    EXPECT_TRUE(m_sink->Entries().empty());
    EXPECT_EQ(m_sim.Link().Mode(), 0);
}

TEST_F(ChangeHooksTest, AnEditIsLoggedWithItsOldAndNewValue)
{
    // The comm lock is held for the whole edit, which ApplyEditToDevice performs directly on the
    // protocol object.
    auto lock = m_sim.Comm().Lock();
    CParEdit edit;
    edit.Result = CParEdit::ResultText;
    edit.Text = "3";
    const std::string before = StoredText(m_device.Parameters(), kFilterTime);
    ApplyEditToDevice(m_device.Parameters(), m_sim.Comm(), kFilterTime, edit);
    const ChangeEntry entry = OnlyEntry();
    EXPECT_EQ(entry.kind, ChangeKind::Edit);
    ASSERT_EQ(entry.items.size(), 1u);
    EXPECT_EQ(entry.items[0].oldStored, before);
    EXPECT_EQ(entry.items[0].newStored, StoredText(m_device.Parameters(), kFilterTime));
    EXPECT_NE(entry.items[0].newStored, before);
    EXPECT_EQ(entry.result, ChangeResult::Done);
}

TEST_F(ChangeHooksTest, ARefusedEditIsLoggedAsRefused)
{
    LockWrites();
    auto lock = m_sim.Comm().Lock();
    CParEdit edit;
    edit.Result = CParEdit::ResultText;
    edit.Text = "3";
    EXPECT_THROW(ApplyEditToDevice(m_device.Parameters(), m_sim.Comm(), kFilterTime, edit), CRefusedWrite);
    EXPECT_EQ(OnlyEntry().result, ChangeResult::Refused);
}

// The request copies the current adjustment, so only channel 2's output zero, raised by 100,
// differs. That is the single item, captioned with Ch2.
TEST_F(ChangeHooksTest, AFineAdjustmentListsTheValuesThatMove)
{
    CAdjustInfo request = m_device.m_adjust;
    request.m_nInputChannels = request.m_nOutputChannels = 2;
    request.m_nOutputZero[1] += 100;
    m_device.WriteAdjustment(request);
    const ChangeEntry entry = OnlyEntry();
    EXPECT_EQ(entry.kind, ChangeKind::Adjustment);
    ASSERT_EQ(entry.items.size(), 1u);
    EXPECT_NE(entry.items[0].caption.find("Ch2"), std::string::npos) << entry.items[0].caption;
    EXPECT_EQ(entry.items[0].newStored, std::to_string(request.m_nOutputZero[1]));
    EXPECT_EQ(entry.result, ChangeResult::Done);
}

// Fixing the output logs "2", the hold logs its value, and the release logs "0". ReadHeldOutput
// logs nothing. Under a write lock, HoldOutput returns false instead of throwing and logs a
// Refused entry, for four entries in all.
TEST_F(ChangeHooksTest, LoopTestHoldsAndReleasesAreLoggedAndARefusalIsNoError)
{
    FixOutput(m_sim.Comm());
    EXPECT_TRUE(HoldOutput(m_sim.Comm(), 1, 500000));
    EXPECT_EQ(ReadHeldOutput(m_sim.Comm(), 1), 500000);
    ReleaseOutput(m_sim.Comm());
    LockWrites();
    EXPECT_FALSE(HoldOutput(m_sim.Comm(), 0, 250000));

    const std::vector<ChangeEntry> entries = m_sink->Entries();
    ASSERT_EQ(entries.size(), 4u);
    const std::pair<std::string, ChangeResult> expected[] = {{"2", ChangeResult::Done},
                                                             {"500000", ChangeResult::Done},
                                                             {"0", ChangeResult::Done},
                                                             {"250000", ChangeResult::Refused}};
    for (std::size_t n = 0; n < entries.size(); ++n) {
        EXPECT_EQ(entries[n].kind, ChangeKind::LoopTest);
        ASSERT_EQ(entries[n].items.size(), 1u);
        EXPECT_EQ(entries[n].items[0].newStored, expected[n].first) << n;
        EXPECT_EQ(entries[n].result, expected[n].second) << n;
    }
}

// Mode 2 shows FixOutput still reached the device after the sink was removed.
TEST_F(ChangeHooksTest, WithoutASinkNothingIsRecordedAndTheWriteStillHappens)
{
    m_sim.Comm().SetChangeSink(nullptr);
    FixOutput(m_sim.Comm());
    EXPECT_TRUE(m_sink->Entries().empty());
    EXPECT_EQ(m_sim.Link().Mode(), 2);
}

}  // namespace
