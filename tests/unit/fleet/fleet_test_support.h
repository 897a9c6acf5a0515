#pragma once

#include "cli_runner.h"
#include "collecting_change_sink.h"
#include "fleet/fleet_run.h"
#include "scratch_dir.h"
#include "sim/sim_link.h"
#include "sim_device.h"
#include "text/resource_database.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

// A line to a simulated conditioner that calls onWrite with each command written.
class CWatchedSimLine : public CSimLinkLine {
public:
    CWatchedSimLine(z9sim::Link& link, std::function<void()> onWrite) : CSimLinkLine(link), m_onWrite(std::move(onWrite)) {}
    void Write(std::string_view bytes) override
    {
        if (m_onWrite)
            m_onWrite();
        CSimLinkLine::Write(bytes);
    }

private:
    std::function<void()> m_onWrite;
};

// Simulated conditioners on named ports, reached in process through the fleet's line factory.
class CSimFleet {
public:
    z9sim::Link& Add(const std::string& port, const std::string& model)
    {
        z9sim::SimOptions options;
        options.modelCode = model;
        return *m_links.emplace(port, std::make_unique<z9sim::Link>(options)).first->second;
    }
    z9sim::Link& operator[](const std::string& port) { return *m_links.at(port); }
    // Called with the port before each command written to it.
    void WatchWrites(std::function<void(const std::string&)> onWrite) { m_onWrite = std::move(onWrite); }

    // A port without a device cannot be opened.
    SerialLineFactory Factory()
    {
        return [this](const std::string& port) -> std::unique_ptr<ISerialLine> {
            const auto link = m_links.find(port);
            if (link == m_links.end())
                return nullptr;
            return std::make_unique<CWatchedSimLine>(*link->second, [this, port] {
                if (m_onWrite)
                    m_onWrite(port);
            });
        };
    }

private:
    std::map<std::string, std::unique_ptr<z9sim::Link>> m_links;
    std::function<void(const std::string&)> m_onWrite;
};

// Fleet runs on simulated ports, with their files in a scratch folder and their writes collected.
class FleetTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
        g_pResourceDatabase->Load("English.lng");
        m_options.lineFactory = m_fleet.Factory();
        m_options.pStop = &m_stop;
        m_options.changeSink = m_pSink;
    }

    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // A fresh set of model saved as name, with the assignments (as `set` takes them) made.
    std::string NewFile(const std::string& name, const std::string& model, std::vector<std::string> assignments)
    {
        EXPECT_EQ(RunTool({"new", model, "-o", File(name)}).status, 0);
        assignments.insert(assignments.begin(), {"set", File(name)});
        const CliRun run = RunTool(assignments);
        EXPECT_EQ(run.status, 0) << run.err;
        g_pResourceDatabase->Load("English.lng");
        return File(name);
    }

    CSimFleet m_fleet;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<CCollectingSink> m_pSink = std::make_shared<CCollectingSink>();
    FleetRunOptions m_options;
};
