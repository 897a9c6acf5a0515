// Many devices at once through the CLI, in process, against simulators on pseudo-terminals
// whose exchange logs show what reached each device.
#ifndef _WIN32
#include "cli_runner.h"
#include "file_text.h"
#include "text/sha256.h"
#include "scratch_dir.h"
#include "sim/pty_server.h"
#include "sim/sim_link.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

namespace {

// A write acknowledged by a bare "D" (reads answer with a value), but for the table's "DR", which
// only loads its working copy for reading.
int CountWrites(const std::vector<z9sim::Exchange>& history)
{
    // Example: a command "Dx" answered "D" counts one. "DR" answered "D" counts none, and so does
    // a lone "D" (size 1) or any reply other than "D".
    int writes = 0;
    for (const z9sim::Exchange& exchange : history)
        writes += exchange.command.size() > 1 && exchange.command[0] == 'D' && exchange.command != "DR"
                      && exchange.reply == "D"
                  ? 1
                  : 0;
    return writes;
}

struct PtyDevice {
    // A simulator with no faults and no log. server is declared after link because it is built on
    // link, and members are built in that order.
    explicit PtyDevice(const std::string& model) : link(z9sim::SimOptions{.modelCode = model, .faults = {}, .log = nullptr}) {}
    z9sim::Link link;
    z9sim::PtyServer server{link};
};

class FleetCliTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // Four devices, two of them of one model. Their index k gives Port(k) and Writes(k).
        for (const char* model : {"Z9RXV", "Z9RXV", "Z9RXT", "Z9RXR"})
            m_devices.push_back(std::make_unique<PtyDevice>(model));
        // One file per model, each created for its model and then set to P23003=1.
        for (const auto& [name, model] : {std::pair{"dc", "Z9RXV"}, {"tc", "Z9RXT"}, {"rtd", "Z9RXR"}}) {
            ASSERT_EQ(Tool({"new", model, "-o", File(std::string(name) + ".cfg")}).status, 0);
            ASSERT_EQ(Tool({"set", File(std::string(name) + ".cfg"), "P23003=1"}).status, 0);
        }
    }

    CliRun Tool(std::vector<std::string> args) const
    {
        // Runs the tool in process with English messages.
        args.insert(args.begin(), {"--lang", "en"});
        return RunTool(std::move(args));
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }
    std::string Port(std::size_t k) const { return m_devices[k]->server.SlavePath(); }
    int Writes(std::size_t k) const { return CountWrites(m_devices[k]->link.History()); }

    // A plan of rows "port index,model,file,tag".
    std::string Plan(const std::vector<std::tuple<std::size_t, const char*, const char*, const char*>>& rows)
    {
        std::ofstream plan(File("plant.csv"));
        plan << "# the bench\nport,model,file,tag\n";
        for (const auto& [k, model, file, tag] : rows)
            plan << Port(k) << ',' << model << ',' << file << ',' << tag << '\n';
        return File("plant.csv");
    }

    std::vector<std::unique_ptr<PtyDevice>> m_devices;
};

TEST_F(FleetCliTest, InventoryNamesFourDevices)
{
    // Entries come back in the order the ports were given, and an inventory writes nothing.
    const CliRun run = Tool({"--json", "inventory", Port(0), Port(1), Port(2), Port(3)});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json entries = nlohmann::json::parse(run.out);
    ASSERT_EQ(entries.size(), 4u);
    const char* models[] = {"Z9RXV", "Z9RXV", "Z9RXT", "Z9RXR"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(entries[k]["port"], Port(k));
        EXPECT_EQ(entries[k]["model"], models[k]);
        EXPECT_EQ(entries[k]["state"], "answering");
        EXPECT_EQ(Writes(k), 0);
    }
    // A sim: port is read through the CSV form as well. Its stableName column comes out empty.
    const CliRun csv = Tool({"inventory", "--csv", "sim:Z9RXM"});
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "port,stableName,model,modelName,version,state") << csv.out;
    EXPECT_NE(csv.out.find("sim:Z9RXM,,Z9RXM,"), std::string::npos) << csv.out;
}

TEST_F(FleetCliTest, APlanWithOneWrongModelRowDownloadsThreeAndWritesARetryPlan)
{
    // The last row claims Z9RXT for device 3, which is a Z9RXR, so that row is refused and the run
    // ends with status 1.
    const std::string plan = Plan({{0, "Z9RXV", "dc.cfg", "A1"}, {1, "Z9RXV", "dc.cfg", "A2"}, {2, "Z9RXT", "tc.cfg", "B1"},
                                   {3, "Z9RXT", "tc.cfg", "C1"}});
    const CliRun run = Tool({"--json", "fleet", "download", plan, "--report", File("run.html")});
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    const char* results[] = {"done", "done", "done", "refused"};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(summary["rows"][k]["result"], results[k]) << summary["rows"][k].dump();
    EXPECT_GT(Writes(0), 0);
    EXPECT_EQ(Writes(3), 0);
    // Only the refused row is left to retry, and the command that does it is printed.
    const std::string retry = File("plant.retry.csv");
    EXPECT_EQ(summary["retryPlan"], retry);
    EXPECT_EQ(ReadFileText(retry), "port,model,file,tag\n" + Port(3) + ",Z9RXT,tc.cfg,C1\n");
    EXPECT_NE(run.err.find("z9rcfg-cli fleet download " + retry), std::string::npos) << run.err;
    const std::string report = ReadFileText(File("run.html"));
    EXPECT_NE(report.find(Port(3) + " (C1)"), std::string::npos);
    // The change log names each download's tag.
    const nlohmann::json log = nlohmann::json::parse(Tool({"--json", "log", "--port", Port(2)}).out);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["tag"], "B1");
}

TEST_F(FleetCliTest, ADryRunListsDifferencesAndABadPlanIsRefusedBeforeAnyDevice)
{
    const std::string plan = Plan({{0, "Z9RXV", "dc.cfg", ""}, {2, "Z9RXT", "tc.cfg", ""}});
    const CliRun dry = Tool({"fleet", "download", plan, "--dry-run"});
    // A dry run that finds differences ends with status 1, yet writes to neither device.
    EXPECT_EQ(dry.status, 1) << dry.err;
    EXPECT_NE(dry.out.find("Brightness"), std::string::npos) << dry.out;
    EXPECT_EQ(Writes(0) + Writes(2), 0);
    // Cleared so the check at the end shows the bad plan reached no device at all.
    m_devices[0]->link.ClearHistory();
    // The second row pairs tc.cfg with a Z9RXV model. The plan is refused with status 2, and the
    // error names its line.
    const std::string bad = Plan({{0, "Z9RXV", "dc.cfg", ""}, {2, "Z9RXV", "tc.cfg", ""}});
    const CliRun refused = Tool({"fleet", "download", bad});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("line 4"), std::string::npos) << refused.err;
    EXPECT_TRUE(m_devices[0]->link.History().empty());
}

TEST_F(FleetCliTest, AnUploadBacksUpEveryDeviceWithItsFingerprintInTheManifest)
{
    // The missing port fails alone: two devices are saved, one failure is listed, and the status
    // is 1.
    const CliRun run = Tool({"fleet", "upload", m_dir.string(), Port(0), Port(2), File("no-such-port")});
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json manifest = nlohmann::json::parse(ReadFileText(m_dir / "manifest.json"));
    ASSERT_EQ(manifest["devices"].size(), 2u);
    ASSERT_EQ(manifest["failed"].size(), 1u);
    for (const nlohmann::json& device : manifest["devices"]) {
        // Each saved file hashes to the fingerprint the manifest gives for it.
        EXPECT_EQ(Sha256Hex(ReadFileText(m_dir / device["file"].get<std::string>())), device["sha256"]);
    }
    const CliRun inventory = Tool({"--json", "inventory", "--fingerprint", Port(2)});
    // The second saved device, Port(2), shows the same fingerprint in a live inventory as in its
    // backup.
    EXPECT_EQ(nlohmann::json::parse(inventory.out)[0]["sha256"], manifest["devices"][1]["sha256"]);
}

} // namespace
#endif
