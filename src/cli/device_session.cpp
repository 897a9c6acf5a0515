/*
 * Opens and drives one session with a conditioner for a command-line run. Settings come from the
 * given port or the stored one. The constructor opens an optional trace, a change log and a
 * protocol object whose lines are wrapped to write the trace, then points the device interface at
 * it. Connect, ReadAll and RunTransfer run their work through NamingThePort, which adds the port
 * name to line failures, and a successful ReadAll on a given port stores that port. The destructor
 * closes the line under its lock and reports change-log write failures.
 */
#include "cli/device_session.h"

#include "cli/cli_refusal.h"
#include "cli/cli_version.h"
#include "cli/guarded_line.h"
#include "text/iso_time.h"
#include "device/com_port_list.h"
#include "device/default_port.h"
#include "device/network_ports_store.h"
#include "device/serial_line_factory.h"
#include "device/serial_settings.h"
#include "settings/user_settings_store.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#include "text/utf8_path.h"

#include <csignal>
#include <future>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kProgressInterval{100};

extern "C" void OnInterrupt(int signal)
{
    // The handler only records the signal; NamingThePort reads g_bInterrupted to leave an
    // interrupted failure unwrapped.
    g_nInterruptSignal = signal;
    g_bInterruptRequested = true;
    g_bInterrupted = true;
}

// The port a device answered on becomes the stored one, shared with the window's setting, with
// the name the port list shows for it.
void StorePort(const std::string& port)
{
    const CComPortList ports;
    const int index = ports.IndexOf(port);
    // The display name is taken only when the entry at the found index has exactly this path;
    // otherwise the port itself is stored as the display name.
    const std::string listed = ports.GetPathName(index) == port ? ports.GetDisplayName(index) : std::string();
    const std::unique_ptr<IUserSettings> store = OpenUserSettings();
    store->WriteProfileString("ComSettings", "COMPortName", port);
    store->WriteProfileString("ComSettings", "COMPortDisplayName", listed.empty() ? port : listed);
    AddStoredNetworkPort(*store, port);
}

CSerialSettings SettingsForPort(const std::string& port)
{
    CSerialSettings settings;
    // A given port keeps every other setting at its default; only an empty one loads the stored
    // settings.
    if (port.empty()) {
        const std::unique_ptr<IUserSettings> store = OpenUserSettings();
        // Without a stored port the platform's default would be tried, which is rarely the right one.
        if (store->GetProfileString("ComSettings", "COMPortName", "").empty())
            throw CRefusal(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_NO_STORED_PORT"), {ExamplePortName()}));
        settings.LoadFromRegistry(*store);
    } else {
        settings.m_strPortName = port;
        settings.m_strDisplayName = port;
    }
    return settings;
}

} // namespace

void InstallInterruptHandler()
{
#ifdef _WIN32
    // Ctrl-C arrives as SIGINT through the C runtime.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#else
    // Value-initialised, so sa_flags is zero and SA_RESTART is not set for these handlers.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

// SettingsForPort runs first and may throw a refusal before any file is opened. Members start in
// declaration order, so m_settings, and with it PortName(), is ready when the trace header is
// written.
CDeviceSession::CDeviceSession(const std::string& port, const CliContext& context)
    : m_err(context.err),
      m_settings(SettingsForPort(port)),
      m_pChangeLog(std::make_shared<CChangeLogWriter>(CChangeLogFile(ChangeLogPath()), nullptr)),
      m_bStorePort(!port.empty())
{
    if (!context.strTrace.empty()) {
        m_pTrace = std::make_unique<std::ofstream>(PathFromUtf8(context.strTrace), std::ios::app);
        if (!*m_pTrace)
            throw CRefusal(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_CANNOT_WRITE"), {context.strTrace}));
        *m_pTrace << "# session " << IsoUtcTime(std::chrono::system_clock::now()) << '\n'
                  << "# command " << context.strCommandLine << '\n'
                  << "# port " << PortName() << '\n'
                  << "# program " << VersionText("z9rcfg-cli") << '\n'
                  << std::flush;
    }
    // The pointer is null without a trace. m_pTrace is declared before m_pComm, so the stream is
    // destroyed after the protocol object whose lines write to it.
    std::ostream* pTrace = m_pTrace.get();
    m_pComm = std::make_unique<CCommInterface>([pTrace](const std::string& name) -> std::unique_ptr<ISerialLine> {
        return std::make_unique<CGuardedLine>(CreateSerialLine(name), pTrace);
    });
    m_pComm->SetChangeSink(m_pChangeLog);
    // m_pComm is declared before m_device, so it outlives the device that talks through it.
    m_device.m_pComm = m_pComm.get();
}

CDeviceSession::~CDeviceSession()
{
    // Closing happens under the same lock Connect takes. A failed log write is only reported on
    // the error stream, never thrown from the destructor.
    const auto lock = m_pComm->Lock();
    m_pComm->Close();
    m_pChangeLog->Flush();
    if (const std::string failure = m_pChangeLog->FirstFailure(); !failure.empty())
        m_err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_LOG_WRITE_FAILED"), {failure}) << '\n';
}

// A user with several adapters must learn which one failed; a refusal or an interruption
// is no failure of the line.
template <typename Work>
void CDeviceSession::NamingThePort(Work work)
{
    try {
        work();
    } catch (const CRefusal&) {
        throw;
    } catch (const CPrivateException& failure) {
        if (g_bInterrupted || failure.m_strMessage.find(PortName()) != std::string::npos)
            throw;
        throw CPrivateException(
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_PORT_FAILED"), {PortName(), failure.m_strMessage}));
    }
}

void CDeviceSession::Connect()
{
    NamingThePort([this] {
        const auto lock = m_pComm->Lock();
        try {
            m_pComm->Connect(m_settings);
        } catch (const CPrivateException&) {
            // A failed connect closes the port before rethrowing, so the line is not left half
            // open.
            m_pComm->Close();
            throw;
        }
    });
}

void CDeviceSession::ReadAll()
{
    NamingThePort([this] {
        // Cleared first, so a flag left from an earlier read cannot pass a read that found no
        // device.
        m_device.m_bDeviceRead = false;
        m_device.ReadDevice();
    });
    if (!m_device.m_bDeviceRead)
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_NO_DEVICE"), {PortName()}));
    // Only a port given on the command line is stored, and only after the first successful read.
    if (m_bStorePort)
        StorePort(PortName());
    m_bStorePort = false;
}

void CDeviceSession::RunTransfer(const std::function<void(CDeviceInterface&)>& work,
                                 const std::function<void(int)>& progress)
{
    NamingThePort([&] {
        // The work runs on a worker thread; its future carries any exception back.
        std::packaged_task<void()> task([&] { work(m_device); });
        std::future<void> done = task.get_future();
        std::thread worker(std::move(task));
        // While the work runs, progress is reported on this thread every 100 ms.
        while (done.wait_for(kProgressInterval) != std::future_status::ready)
            progress(m_device.GetProgress());
        worker.join();
        // get() rethrows the work's exception after the join, still inside NamingThePort, so line
        // failures name the port. The last call reports the final percentage.
        done.get();
        progress(m_device.GetProgress());
    });
}
