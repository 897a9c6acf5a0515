#pragma once

#include "device/comm_interface.h"
#include "driven_worker.h"
#include "model/device_type.h"
#include "sim/sim_link.h"
#include "sim_cable.h"

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

class CParBase;

struct SoakOptions {
    int cycles = 1200;  // about a minute
    unsigned seed = 1;
    std::chrono::milliseconds characterTimeout{200};
    bool verbose = false;
};

struct SoakCounts {
    int cycles = 0;  // polls; uploads are counted on their own
    int faults = 0;
    std::map<std::string, int> faultsByKind;
    int recoveries = 0;
    int uploads = 0;
    int uploadsVerified = 0;
    int uploadsFailedUnderFault = 0;
    int failures = 0;
};

// Polls simulated conditioners through a worker thread as the main window does, injects line
// faults at random, and checks that the state recovers and that every upload reported as
// successful holds what the device stores.
class CSoakRun {
public:
    explicit CSoakRun(const SoakOptions& options);
    SoakCounts Run();

private:
    enum class Fault { Silence, CutReply, Garbage, ModelChange, Unplug, HangUp };

    // Gives every conditioner with tables distinct points, so a misplaced reply shows.
    void SeedDevices();
    // Another conditioner on the cable, connected afresh.
    void PlugAndReconnect(const std::string& modelCode);
    void Poll();
    void PostPoll();
    void WaitPoll();
    // Returns once the worker notified; a hung worker ends the program.
    void Wait(CDrivenWorker& worker);

    void FaultEpisode();
    void Inject(Fault fault);
    void Clear(Fault fault);
    bool PollsUntilRead();

    void UploadEpisode();
    void VerifyUpload(const CParBase& uploaded);
    // The simulator's own store is the independent witness for the tables.
    bool TablesMatchDevice(const CParBase& uploaded);

    void Fail(const std::string& what);
    int Uniform(int low, int high);
    std::string RandomModel();
    z9sim::Link& Plugged() { return *m_devices.at(m_strPlugged); }

    SoakOptions m_options;
    SoakCounts m_counts;
    std::mt19937 m_random;
    CDeviceType m_registry;
    std::map<std::string, std::unique_ptr<z9sim::Link>> m_devices;  // one conditioner per model code
    std::string m_strPlugged;
    CSimCable m_cable;
    CCommInterface m_comm{m_cable.LineFactory()};
    CDrivenWorker m_poller{m_comm};  // last: its thread stops before the line goes
};
