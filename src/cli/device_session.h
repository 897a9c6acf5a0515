#pragma once

#include "cli/cli_context.h"
#include "device/comm_interface.h"
#include "device/device_interface.h"
#include "device/serial_settings.h"
#include "records/change_log_writer.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>

// One connection to a conditioner for the length of a command: the protocol
// object on the chosen port, optionally traced, and a device interface on it.
class CDeviceSession {
public:
    // port "" means the stored "ComSettings"/"COMPortName"; a port given here is stored once a
    // device answers on it. The device's writes are recorded in the change log; a log that
    // cannot be written is told on the error stream when the session ends. With the context's trace file the session appends a header (time,
    // command line, port, program version) and then every exchange; a trace file that cannot be
    // opened is a CRefusal.
    CDeviceSession(const std::string& port, const CliContext& context);
    ~CDeviceSession();
    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;

    // Each throws what failed; a failure of the line names the port.

    // Opens the port.
    void Connect();
    // Polls everything once; throws when no conditioner of a known model answers.
    void ReadAll();
    CDeviceInterface& Device() { return m_device; }
    const std::string& PortName() const { return m_settings.m_strPortName; }
    // Whether the trace could not take everything written to it (disk full).
    bool TraceFailed() const { return m_pTrace && !*m_pTrace; }
    CCommInterface& Comm() { return *m_pComm; }

    // Runs work (an upload or download of Device()) on a worker thread; progress(percent)
    // is called on this thread meanwhile. Rethrows the work's failure.
    void RunTransfer(const std::function<void(CDeviceInterface&)>& work,
                     const std::function<void(int)>& progress);

private:
    template <typename Work>
    void NamingThePort(Work work);

    std::ostream& m_err;
    CSerialSettings m_settings;
    // Every write of the session goes into the user's change log.
    std::shared_ptr<CChangeLogWriter> m_pChangeLog;
    std::unique_ptr<std::ofstream> m_pTrace;
    std::unique_ptr<CCommInterface> m_pComm;
    CDeviceInterface m_device;
    bool m_bStorePort;
};

// Installs the Ctrl-C handler: the exchange in progress ends at its next command.
void InstallInterruptHandler();
