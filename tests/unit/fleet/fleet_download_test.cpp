/*
 * Runs the fleet functions in process against the simulated ports of m_fleet, which are named
 * dc-1, dc-2, tc-1 and rtd-1. SetUp adds these devices and three config files, and Plan writes a
 * plan CSV and loads it. RunPlan gives one result per plan row, and the change log collected by
 * m_pSink shows what each run recorded. Fingerprints takes an inventory before and after a run;
 * comparing the two proves whether a device was written. Every call gets the fixture's m_options,
 * and setting m_stop from a write watcher stops a run partway.
 */
#include "fleet_test_support.h"
#include "file_text.h"

#include "cli/config_file_io.h"
#include "device/device_items.h"
#include "fleet/fleet_download.h"
#include "fleet/fleet_report.h"
#include "fleet/inventory.h"
#include "fleet/plant_backup.h"
#include "records/report_html.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace {

class FleetDownloadTest : public FleetTest {
protected:
    // dc-1 and dc-2 share a model. The three files set P23003 to different values per model.
    void SetUp() override
    {
        FleetTest::SetUp();
        m_fleet.Add("dc-1", "Z9RXV");
        m_fleet.Add("dc-2", "Z9RXV");
        m_fleet.Add("tc-1", "Z9RXT");
        m_fleet.Add("rtd-1", "Z9RXR");
        NewFile("dc.cfg", "Z9RXV", {"P23003=3"});
        NewFile("tc.cfg", "Z9RXT", {"P23003=2"});
        NewFile("rtd.cfg", "Z9RXR", {"P23003=1"});
    }

    FleetPlan Plan(const std::string& rows)
    {
        // Empty expect cells mean no fingerprint is checked, as the rows without one show by
        // running to Done.
        std::ofstream(File("plan.csv")) << "port,model,file,tag,expect\n" << rows;
        return LoadPlan(File("plan.csv"), {OpenConfigFile, CreateSetForModel});
    }

    // The settings each port's device holds now.
    std::map<std::string, std::string> Fingerprints(const std::vector<std::string>& ports)
    {
        std::map<std::string, std::string> fingerprints;
        // The second argument asks for fingerprints. Equal maps before and after a run prove no
        // device changed.
        for (const InventoryEntry& entry : TakeInventory(ports, true, m_options))
            fingerprints[entry.strPort] = entry.strFingerprint;
        return fingerprints;
    }
};

TEST_F(FleetDownloadTest, InventoryNamesEveryDeviceAndThePortsWithoutOne)
{
    const auto entries = TakeInventory({"dc-1", "tc-1", "rtd-1", "nothing"}, false, m_options);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].strModel, "Z9RXV");
    EXPECT_EQ(entries[1].strModel, "Z9RXT");
    EXPECT_EQ(entries[2].strModel, "Z9RXR");
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(entries[k].state, PortState::Answering);
        EXPECT_FALSE(entries[k].strModelName.empty());
        EXPECT_FALSE(entries[k].strVersion.empty());
    }
    EXPECT_EQ(entries[3].state, PortState::Unavailable);
    // Taking an inventory records nothing in the change log.
    EXPECT_TRUE(m_pSink->Entries().empty());
}

TEST_F(FleetDownloadTest, APlanWritesEachDeviceButRefusesTheRowOfAnotherModelUntouched)
{
    const auto before = Fingerprints({"rtd-1"});
    const FleetPlan plan = Plan("dc-1,Z9RXV,dc.cfg,A1,\ndc-2,Z9RXV,dc.cfg,A2,\ntc-1,Z9RXT,tc.cfg,B1,\n"
                                "rtd-1,Z9RXT,tc.cfg,C1,\n");
    const auto results = RunPlan(plan, false, m_options);
    ASSERT_EQ(results.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(results[k].outcome, FleetOutcome::Done) << k << ": " << results[k].strMessage;
    EXPECT_EQ(results[3].outcome, FleetOutcome::Refused);
    // The refusal names the model the device really is.
    EXPECT_NE(results[3].strMessage.find("Z9RXR"), std::string::npos) << results[3].strMessage;
    EXPECT_EQ(Fingerprints({"rtd-1"}), before);
    // Each download's change-log entry carries its row's tag; nothing was recorded for the refused row.
    std::set<std::string> tags;
    // Only Download entries count, keyed "port=tag", so a refused row that recorded anything would
    // show up here.
    for (const ChangeEntry& entry : m_pSink->Entries())
        if (entry.kind == ChangeKind::Download)
            tags.insert(entry.port + "=" + entry.tag);
    EXPECT_EQ(tags, (std::set<std::string>{"dc-1=A1", "dc-2=A2", "tc-1=B1"}));
    EXPECT_FALSE(results[0].changes.empty());
    // The report lists the summary and each device's changed items.
    const std::string html = ReportHtml(FleetReport(plan, results, false));
    for (const char* said : {"dc-1 (A1)", "rtd-1 (C1)", "refused", "P23003"})
        EXPECT_NE(html.find(said), std::string::npos) << said;
}

TEST_F(FleetDownloadTest, TwoDevicesOfOneModelSwappedAreCaughtByTheirFingerprints)
{
    // dc-2 holds other settings than dc-1: back both up as they are.
    ASSERT_EQ(RunPlan(Plan("dc-2,Z9RXV,dc.cfg,,\n"), false, m_options)[0].outcome, FleetOutcome::Done);
    const auto backup = BackupPlant(m_dir.string(), {"dc-1", "dc-2"}, m_options);
    ASSERT_TRUE(backup[0].Saved() && backup[1].Saved());
    ASSERT_NE(backup[0].strSha256, backup[1].strSha256);
    const nlohmann::json manifest = nlohmann::json::parse(ReadFileText(m_dir / "manifest.json"));
    EXPECT_EQ(manifest["devices"][1]["sha256"], backup[1].strSha256);
    // Each backup file is named after its port and model.
    EXPECT_EQ(manifest["devices"][1]["file"], "dc-2_Z9RXV.cfg");
    const auto before = Fingerprints({"dc-1", "dc-2"});
    // The plan meant dc-1's device for dc-2's port and the other way round.
    const auto results = RunPlan(Plan("dc-1,Z9RXV,dc.cfg,," + backup[1].strSha256 + "\ndc-2,Z9RXV,dc.cfg,,"
                                      + backup[0].strSha256 + "\n"),
                                 false, m_options);
    EXPECT_EQ(results[0].outcome, FleetOutcome::Refused);
    EXPECT_EQ(results[1].outcome, FleetOutcome::Refused);
    EXPECT_EQ(Fingerprints({"dc-1", "dc-2"}), before);
    // With the right fingerprint the row goes through.
    EXPECT_EQ(RunPlan(Plan("dc-1,Z9RXV,dc.cfg,," + backup[0].strSha256 + "\n"), false, m_options)[0].outcome,
              FleetOutcome::Done);
}

TEST_F(FleetDownloadTest, ADeviceFallingSilentFailsItsRowWhileTheOthersFinish)
{
    // Silent from the tenth write on: past the read before writing, in the middle of the writes.
    int writes = 0;
    m_fleet.WatchWrites([&](const std::string& port) {
        // Counts only tc-1's writes in download mode. The tenth of them makes tc-1 stop answering.
        if (port == "tc-1" && m_fleet["tc-1"].Mode() == OPERATING_MODE_DOWNLOAD && ++writes == 10) {
            z9sim::Faults silent;
            silent.silent = true;
            m_fleet["tc-1"].SetFaults(silent);
        }
    });
    const auto results = RunPlan(Plan("dc-1,Z9RXV,dc.cfg,,\ntc-1,Z9RXT,tc.cfg,,\nrtd-1,Z9RXR,rtd.cfg,,\n"), false, m_options);
    EXPECT_EQ(results[0].outcome, FleetOutcome::Done);
    EXPECT_EQ(results[1].outcome, FleetOutcome::Failed);
    EXPECT_EQ(results[2].outcome, FleetOutcome::Done);
    // A failed row is one that a retry should pick up.
    EXPECT_TRUE(NeedsRetry(results[1].outcome));
    // It fell silent in the middle of its download, which the change log records as failed.
    bool failedDownload = false;
    for (const ChangeEntry& entry : m_pSink->Entries())
        failedDownload |= entry.port == "tc-1" && entry.kind == ChangeKind::Download && entry.result == ChangeResult::Failed;
    EXPECT_TRUE(failedDownload);
}

TEST_F(FleetDownloadTest, AStoppedRunLeavesEveryDeviceInNormalOperation)
{
    // Stopped in the middle of the writes to one device, as Ctrl-C would.
    int writes = 0;
    m_fleet.WatchWrites([&](const std::string& port) {
        // Stops the run at tc-1's twentieth download write.
        if (port == "tc-1" && m_fleet["tc-1"].Mode() == OPERATING_MODE_DOWNLOAD && ++writes == 20)
            m_stop = true;
    });
    const auto results = RunPlan(Plan("dc-1,Z9RXV,dc.cfg,,\ntc-1,Z9RXT,tc.cfg,,\nrtd-1,Z9RXR,rtd.cfg,,\n"), false, m_options);
    EXPECT_EQ(results[1].outcome, FleetOutcome::Interrupted);
    // Every device, the interrupted one included, ends in normal operating mode.
    for (const char* port : {"dc-1", "tc-1", "rtd-1"})
        EXPECT_EQ(m_fleet[port].Mode(), OPERATING_MODE_NORMAL) << port;
}

TEST_F(FleetDownloadTest, ADryRunListsTheDifferencesAndWritesNothing)
{
    const auto before = Fingerprints({"dc-1", "tc-1"});
    // The second argument asks for a dry run, which reports Differs without writing anything or
    // logging any change.
    const auto results = RunPlan(Plan("dc-1,Z9RXV,dc.cfg,,\ntc-1,Z9RXT,tc.cfg,,\n"), true, m_options);
    EXPECT_EQ(results[0].outcome, FleetOutcome::Differs);
    ASSERT_FALSE(results[0].differences.empty());
    EXPECT_EQ(Fingerprints({"dc-1", "tc-1"}), before);
    EXPECT_TRUE(m_pSink->Entries().empty());
}

} // namespace
