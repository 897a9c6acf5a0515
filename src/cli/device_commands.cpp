#include "cli/cli_commands.h"

#include "cli/cli_refusal.h"
#include "cli/config_file_io.h"
#include "cli/json_text.h"
#include "cli/device_session.h"
#include "cli/guarded_line.h"
#include "cli/monitor_csv.h"
#include "cli/table_printer.h"
#include "device/com_port_list.h"
#include "model/device_type.h"
#include "model/par_compare.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"
#ifndef _WIN32
#include "sim/sim_program.h"
#endif

#include <CLI/CLI.hpp>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace {

constexpr int kDeviceInfoGroup = 10;

struct DeviceArguments {
    std::string strPort;
    std::string strFile;
    std::string strOutput;
    bool bVerify = false;
    double dInterval = 1.0;
    int nCount = 0;
    std::string strCsv;
};

std::string Text(const char* key)
{
    return g_pResourceDatabase->GetText(key);
}

// A bar on stderr when it is a terminal; nothing otherwise, so logs stay clean.
std::function<void(int)> ProgressBar(CliContext& context)
{
    if (::isatty(STDERR_FILENO) == 0 || &context.err != &std::cerr)
        return [](int) {};
    return [&context](int percent) {
        const int filled = std::clamp(percent, 0, 100) * 30 / 100;
        context.err << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
                    << std::string(static_cast<std::size_t>(30 - filled), ' ') << "] " << fmt::format("{:3}", percent)
                    << " %" << (percent >= 100 ? "\n" : "") << std::flush;
    };
}

[[noreturn]] void Refuse(const char* key)
{
    throw CRefusal(g_pResourceDatabase->GetMessageText(key));
}

int RunDeviceCommandWork(CliContext& context, const std::function<int()>& work)
{
    try {
        return work();
    } catch (const CRefusal& refusal) {
        context.err << refusal.what() << '\n';
        return CLI_EXIT_REFUSED;
    } catch (const CPrivateException& failure) {
        context.err << failure.what() << '\n';
        return CLI_EXIT_COMMUNICATION;
    }
}

// Ctrl-C or SIGTERM ends a command with the shell's status for that signal (130 for Ctrl-C).
int RunDeviceCommand(CliContext& context, const std::function<int()>& work)
{
    const int status = RunDeviceCommandWork(context, work);
    const int signal = g_nInterruptSignal;
    return signal != 0 ? CLI_EXIT_SIGNAL_BASE + signal : status;
}

std::unique_ptr<CParBase> OpenFileOrRefuse(const std::string& path)
{
    try {
        return OpenConfigFile(path);
    } catch (const CPrivateException& error) {
        throw CRefusal(error.m_strMessage);
    }
}

// A session on the chosen port with the device identified and read once.
std::unique_ptr<CDeviceSession> ReadSession(const CliContext& context, const DeviceArguments& args)
{
    auto session = std::make_unique<CDeviceSession>(args.strPort, context.strTrace);
    session->Connect();
    session->ReadAll();
    return session;
}

// The same, refused when the connected model is not the file's.
std::unique_ptr<CDeviceSession> ReadSessionFor(const CliContext& context, const DeviceArguments& args,
                                               const CParBase& file, const char* refusalKey)
{
    std::unique_ptr<CDeviceSession> session = ReadSession(context, args);
    if (session->Device().Parameters().DeviceId() != file.DeviceId())
        Refuse(refusalKey);
    return session;
}

int Ports(CliContext& context)
{
    const CComPortList list;
    nlohmann::json ports = nlohmann::json::array();
    CTablePrinter table({Text("IDS_CLI_PORT"), Text("IDS_CLI_DESCRIPTION"), Text("IDS_CLI_USB")});
    for (const CComPortEntry& entry : list.Entries()) {
        const std::string usb = (entry.port.strUsbMaker + " " + entry.port.strUsbProduct);
        table.AddRow({entry.strPathName, entry.strDisplayName, usb == " " ? "" : usb});
        ports.push_back({{"port", entry.strPathName},
                         {"name", entry.strDisplayName},
                         {"usbManufacturer", entry.port.strUsbMaker},
                         {"usbProduct", entry.port.strUsbProduct}});
    }
    if (context.bJson)
        context.out << JsonText(ports) << '\n';
    else
        table.Print(context.out);
    return CLI_EXIT_OK;
}

int Identify(CliContext& context, const DeviceArguments& args)
{
    const auto session = ReadSession(context, args);
    const CParBase& set = session->Device().Parameters();
    const std::string code = set.GetValueText(61003);
    const std::string name = CDeviceType::ModelNameForId(set.DeviceId());
    const std::string version = set.GetValueText(61004);
    if (context.bJson) {
        context.out << JsonText(nlohmann::json{{"model", code}, {"name", name}, {"version", version}}) << '\n';
        return CLI_EXIT_OK;
    }
    CTablePrinter table({set.GetItemCaption(61003), code});
    table.AddRow({Text("IDS_CLI_MODEL_NAME"), name});
    table.AddRow({set.GetItemCaption(61004), version});
    table.Print(context.out);
    return CLI_EXIT_OK;
}

int Read(CliContext& context, const DeviceArguments& args)
{
    const auto session = ReadSession(context, args);
    const CParBase& set = session->Device().Parameters();
    CTablePrinter table({Text("IDS_CLI_ITEM"), Text("IDS_CLI_VALUE")});
    nlohmann::json rows = nlohmann::json::array();
    for (int index = 0; index < set.GetItemCount(kDeviceInfoGroup); ++index) {
        const int id = set.GetItemId(kDeviceInfoGroup, index);
        const std::string caption = set.GetItemCaption(id);
        const std::string value = set.FormatValue(id, set.GetValue(id), true);
        table.AddRow({caption, value});
        rows.push_back({{"id", id}, {"caption", caption}, {"value", value}});
    }
    const int status[2] = {set.GetStatus(0), set.GetStatus(1)};
    for (int channel = 0; channel < 2; ++channel)
        table.AddRow({fmt::format("{} {}", Text("IDS_CLI_STATUS_WORD"), channel + 1),
                      fmt::format("0x{:08X}", static_cast<unsigned>(status[channel]))});
    if (context.bJson)
        context.out << JsonText(nlohmann::json{{"rows", rows}, {"status", {status[0], status[1]}}}) << '\n';
    else
        table.Print(context.out);
    return CLI_EXIT_OK;
}

void UploadInto(CliContext& context, CDeviceSession& session)
{
    session.RunTransfer([](CDeviceInterface& device) { device.UploadAll(); }, ProgressBar(context));
}

int Upload(CliContext& context, const DeviceArguments& args)
{
    const auto session = ReadSession(context, args);
    UploadInto(context, *session);
    try {
        session->Device().Parameters().SaveToFile(args.strOutput);
    } catch (const CPrivateException& error) {
        throw CRefusal(error.m_strMessage);
    }
    return CLI_EXIT_OK;
}

// Prints the rows (all, or only the differing ones) and the summary; 1 when any differ.
int ReportComparison(CliContext& context, const std::vector<CCompareRow>& rows, bool onlyDiffering)
{
    CTablePrinter table({"", Text("IDS_LIST_COL5"), Text("IDS_LIST_COL6"), Text("IDS_LIST_COL4"), Text("IDS_LIST_COL3")});
    nlohmann::json json = nlohmann::json::array();
    bool differs = false;
    for (const CCompareRow& row : rows) {
        differs = differs || row.bDiffers;
        if (onlyDiffering && !row.bDiffers)
            continue;
        table.AddRow({row.bDiffers ? "*" : "", row.strSection, row.strCaption, row.strFirst, row.strSecond});
        json.push_back({{"group", row.nGroup}, {"id", row.nId}, {"section", row.strSection},
                        {"caption", row.strCaption}, {"device", row.strFirst}, {"file", row.strSecond},
                        {"differs", row.bDiffers}});
    }
    if (context.bJson) {
        context.out << JsonText(nlohmann::json{{"rows", json}, {"summary", CompareSummary(rows)}}) << '\n';
    } else {
        table.Print(context.out);
        context.out << CompareSummary(rows) << '\n';
    }
    return differs ? CLI_EXIT_DIFFERENT : CLI_EXIT_OK;
}

// Status bit of a device that refuses every write.
constexpr int kWriteLockBit = 0x20000;

int Download(CliContext& context, const DeviceArguments& args)
{
    const std::unique_ptr<CParBase> file = OpenFileOrRefuse(args.strFile);
    const auto session = ReadSessionFor(context, args, *file, "IDS_MSG_DIF_DEVIE_DOWNLOAD_ERROR");
    const CParBase& device = session->Device().Parameters();
    if (((device.GetStatus(0) | device.GetStatus(1)) & kWriteLockBit) != 0)
        throw CRefusal(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_WRITE_LOCKED"), {session->PortName()}));
    session->RunTransfer([&](CDeviceInterface& device) { device.DownloadAll(*file); }, ProgressBar(context));
    if (!args.bVerify)
        return CLI_EXIT_OK;
    UploadInto(context, *session);
    return ReportComparison(context, CompareSets(session->Device().Parameters(), *file), true);
}

int Compare(CliContext& context, const DeviceArguments& args)
{
    const std::unique_ptr<CParBase> file = OpenFileOrRefuse(args.strFile);
    const auto session = ReadSessionFor(context, args, *file, "IDS_MSG_DIF_DEVIE_COMPARE_ERROR");
    UploadInto(context, *session);
    return ReportComparison(context, CompareSets(session->Device().Parameters(), *file), false);
}

std::string IsoTime(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(when)),
                       ms.count());
}

constexpr int kLiveValueIds[] = {60000, 60001, 60002, 60003};

void PrintLiveRow(CliContext& context, const std::string& time, const CParBase& set)
{
    std::string line = time;
    for (const int id : kLiveValueIds)
        line += "  " + set.FormatValue(id, set.GetValue(id), true);
    line += "  " + set.GetValueText(61000);
    context.out << line << '\n' << std::flush;
}

// Sleeps in short steps so that Ctrl-C ends a long interval at once.
void SleepUnlessInterrupted(std::chrono::steady_clock::time_point until)
{
    constexpr std::chrono::milliseconds kStep{100};
    while (!g_bInterrupted && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_until(std::min(until, std::chrono::steady_clock::now() + kStep));
}

[[noreturn]] void RefuseUnwritable(const std::string& path)
{
    throw CRefusal(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_CANNOT_WRITE"), {path}));
}

// Polls until the count or an interrupt; 3 when no poll read the device, 4 when the CSV or the
// trace could not be written.
int Monitor(CliContext& context, const DeviceArguments& args)
{
    std::unique_ptr<CMonitorCsv> pCsv;
    if (!args.strCsv.empty()) {
        pCsv = std::make_unique<CMonitorCsv>(args.strCsv);
        if (!pCsv->Good())
            RefuseUnwritable(args.strCsv);
    }
    CDeviceSession session(args.strPort, context.strTrace);
    session.Connect();
    const auto interval = std::chrono::duration<double>(args.dInterval);
    bool anyRead = false;
    for (int cycle = 0; (args.nCount <= 0 || cycle < args.nCount) && !g_bInterrupted; ++cycle) {
        const auto started = std::chrono::steady_clock::now();
        try {
            session.ReadAll();
            anyRead = true;
            const std::string time = IsoTime(std::chrono::system_clock::now());
            PrintLiveRow(context, time, session.Device().Parameters());
            if (pCsv)
                pCsv->AddReading(time, session.Device().Parameters());
        } catch (const CPrivateException& failure) {
            if (g_bInterrupted)
                break;
            context.err << failure.what() << '\n';
            if (pCsv)
                pCsv->AddFailure(IsoTime(std::chrono::system_clock::now()), failure.what());
        }
        if (pCsv && !pCsv->Good())
            RefuseUnwritable(args.strCsv);
        if (session.TraceFailed())
            RefuseUnwritable(context.strTrace);
        SleepUnlessInterrupted(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval));
    }
    if (pCsv) {
        pCsv->Finish();
        if (!pCsv->Good())
            RefuseUnwritable(args.strCsv);
    }
    return anyRead ? CLI_EXIT_OK : CLI_EXIT_COMMUNICATION;
}

using DeviceWork = int (*)(CliContext&, const DeviceArguments&);

CLI::App* AddDeviceCommand(CLI::App& app, CliAction& chosen, const char* name, const char* help,
                           const std::shared_ptr<DeviceArguments>& args, DeviceWork work)
{
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("--port", args->strPort,
                        "Serial device, or sim:<model code> for a built-in simulated conditioner "
                        "(default: the stored port)");
    command->callback([&chosen, args, work] {
        chosen = [args, work](CliContext& context) {
            InstallInterruptHandler();
            return RunDeviceCommand(context, [&] { return work(context, *args); });
        };
    });
    return command;
}

#ifndef _WIN32
// The simulator serves a pseudo-terminal, which Windows does not have.
void AddSimulateCommand(CLI::App& app, CliAction& chosen)
{
    auto args = std::make_shared<z9sim::SimulatorArguments>();
    CLI::App* simulate = app.add_subcommand("simulate", "Run a simulated conditioner on a pseudo-terminal until interrupted");
    z9sim::AddSimulatorOptions(*simulate, *args);
    simulate->add_option("MODEL", args->options.modelCode, "Model code, e.g. Z9RXV or Z9RXT-2");
    simulate->callback([&chosen, args] {
        chosen = [args](CliContext&) { return z9sim::RunSimulator(*args); };
    });
}
#endif

} // namespace

void AddDeviceCommands(CLI::App& app, CliAction& chosen)
{
#ifndef _WIN32
    AddSimulateCommand(app, chosen);
#endif
    app.add_subcommand("ports", "List the serial ports and the simulated conditioners")->callback([&chosen] {
        chosen = [](CliContext& context) { return Ports(context); };
    });
    auto args = std::make_shared<DeviceArguments>();
    AddDeviceCommand(app, chosen, "identify", "Print the connected model and its software version", args, Identify);
    AddDeviceCommand(app, chosen, "read", "Print the live values and status once", args, Read);
    AddDeviceCommand(app, chosen, "upload", "Read all settings into a configuration file", args, Upload)
        ->add_option("--output,-o", args->strOutput, "Configuration file to write")
        ->required();
    CLI::App* download =
        AddDeviceCommand(app, chosen, "download", "Write a configuration file's settings to the device", args, Download);
    download->add_option("FILE", args->strFile, "Configuration file")->required()->check(CLI::ExistingFile);
    download->add_flag("--verify", args->bVerify, "Read everything back and report what differs");
    AddDeviceCommand(app, chosen, "compare", "Compare the device's settings with a configuration file", args, Compare)
        ->add_option("FILE", args->strFile, "Configuration file")
        ->required()
        ->check(CLI::ExistingFile);
    CLI::App* monitor = AddDeviceCommand(app, chosen, "monitor", "Poll and print the live values", args, Monitor);
    monitor->add_option("--interval", args->dInterval, "Seconds between polls")->check(CLI::Range(0.05, 3600.0));
    monitor->add_option("--count", args->nCount, "Number of polls (0: until interrupted)")->check(CLI::NonNegativeNumber);
    monitor->add_option("--csv", args->strCsv, "Also write time, values and status to this CSV file");
}
