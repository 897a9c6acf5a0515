/*
 * Registers the commands that list ports, read a device once and watch it, and carries out their
 * work. Every device command here shares one DeviceArguments object filled by the parser, and each
 * callback only stores its action in chosen for the caller to run with a context. Results go to
 * the output stream as tables in the run's language or, with context.bJson, as JSON. Notes and
 * lost or back messages go to the error stream. Device commands go through AddDeviceCommand, so
 * their failures and interrupts map to exit statuses; ports and simulate do not.
 */
#include "cli/cli_commands.h"

#include "cli/cli_refusal.h"
#include "cli/device_command_support.h"
#include "cli/device_json.h"
#include "cli/json_text.h"
#include "cli/transfer_commands.h"
#include "cli/guarded_line.h"
#include "text/iso_time.h"
#include "cli/monitor_csv.h"
#include "cli/port_probe.h"
#include "cli/status_flags.h"
#include "cli/table_printer.h"
#include "device/com_port_list.h"
#include "device/network_port_name.h"
#include "device/network_ports_store.h"
#include "device/serial_adapters.h"
#include "device/serial_io.h"
#include "model/device_info_ids.h"
#include "model/device_type.h"
#include "settings/user_settings_store.h"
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

// How long a probed port may take for each character of its reply: a conditioner answers
// within milliseconds, and a port without one must not hold up the list.
constexpr std::chrono::milliseconds kProbeTimeout{300};

int Ports(CliContext& context, bool probe)
{
    const std::unique_ptr<IUserSettings> settings = OpenUserSettings();
    const std::string stored = settings->GetProfileString("ComSettings", "COMPortName", "");
    CComPortList list;
    list.AddNetworkPorts(StoredNetworkPorts(*settings));
    // A stored port the system does not list (a link, a terminal) is still the one a command uses.
    list.KeepPort(stored, settings->GetProfileString("ComSettings", "COMPortDisplayName", stored));
    // -1 when the list does not hold the stored name, so no row gets the mark.
    const int storedIndex = list.Lists(stored) ? list.IndexOf(stored) : -1;
    nlohmann::json ports = nlohmann::json::array();
    std::vector<std::string> header{"", Text("IDS_CLI_PORT"), Text("IDS_CLI_DESCRIPTION"), Text("IDS_CLI_USB")};
    if (probe)
        header.push_back(Text("IDS_CLI_ANSWERING_MODEL"));
    CTablePrinter table(header);
    std::vector<std::string> notes;
    for (int k = 0; k < list.GetCount(); ++k) {
        const CComPortEntry& entry = list.Entries()[static_cast<std::size_t>(k)];
        std::string usb;
        // Joins the non-empty USB parts with single spaces, with the serial prefixed by '#'; e.g.
        // maker "FTDI", an empty product and serial "A1" give "FTDI #A1".
        for (const std::string& part : {entry.port.strUsbMaker, entry.port.strUsbProduct,
                                        entry.port.strUsbSerial.empty() ? "" : "#" + entry.port.strUsbSerial})
            if (!part.empty())
                usb += (usb.empty() ? "" : " ") + part;
        const bool isStored = k == storedIndex;
        nlohmann::json port{{"port", entry.strPathName},
                            {"name", entry.strDisplayName},
                            {"usbManufacturer", entry.port.strUsbMaker},
                            {"usbProduct", entry.port.strUsbProduct},
                            {"usbSerial", entry.port.strUsbSerial},
                            {"device", entry.port.strDevice},
                            {"stored", isStored}};
        std::vector<std::string> row{isStored ? "*" : "", entry.strPathName, entry.strDisplayName, usb};
        if (probe) {
            // Ports are probed one after another on this thread, so the waits of silent ports add
            // up.
            const PortProbe answer = ProbeModel(entry.strPathName, kProbeTimeout);
            // A port with no answering model gets JSON null rather than an empty string, as does
            // an unknown latency timer.
            port["model"] = answer.strModel.empty() ? nlohmann::json(nullptr) : nlohmann::json(answer.strModel);
            port["latencyTimerMs"] = answer.latency.timerMs ? nlohmann::json(*answer.latency.timerMs) : nlohmann::json(nullptr);
            row.push_back(answer.strModel);
            if (const std::string note = AdapterLatencyNote(entry.strPathName, answer.latency); !note.empty())
                notes.push_back(note);
            // The udev rule check applies only to ports whose USB maker is exactly "FTDI".
            if (entry.port.strUsbMaker == "FTDI") {
                const bool eventCharRule = EventCharRuleInstalled(UdevRuleFolders());
                port["eventCharRule"] = eventCharRule;
                if (!eventCharRule)
                    notes.push_back(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_ADAPTER_EVENT_CHAR"), {entry.strPathName}));
            }
            if (const auto network = ParseNetworkPortName(entry.strPathName); network && network->protocol == NetworkProtocol::Raw)
                notes.push_back(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_NET_RAW_SETTINGS"), {entry.strPathName}));
        }
        table.AddRow(row);
        ports.push_back(port);
    }
    // The JSON and the table hold the same ports; notes go to the error stream after either, so
    // they never mix into the output.
    if (context.bJson)
        context.out << JsonText(ports) << '\n';
    else
        table.Print(context.out);
    for (const std::string& note : notes)
        context.err << note << '\n';
    return CLI_EXIT_OK;
}

int Identify(CliContext& context, const DeviceArguments& args)
{
    const auto session = ReadSession(context, args);
    const CParBase& set = session->Device().Parameters();
    const std::string code = set.GetValueText(kModelCodeId);
    // The label comes from the device id, not from the reported code text.
    const std::string name = CDeviceType::ModelNameForId(set.DeviceId());
    const std::string version = set.GetValueText(kSoftVersionId);
    if (context.bJson) {
        context.out << JsonText(nlohmann::json{
                           {"port", session->PortName()}, {"model", code}, {"modelLabel", name}, {"version", version}})
                    << '\n';
        return CLI_EXIT_OK;
    }
    // The constructor's pair is the table's header, so the model code row serves as the heading.
    CTablePrinter table({set.GetItemCaption(kModelCodeId), code});
    table.AddRow({Text("IDS_CLI_MODEL_NAME"), name});
    table.AddRow({set.GetItemCaption(kSoftVersionId), version});
    table.Print(context.out);
    return CLI_EXIT_OK;
}

// A status word as hexadecimal, followed by the labels of the bits it has set.
std::string StatusWordText(int word)
{
    // An unknown status prints a word instead of a hexadecimal value.
    if (word == PAR_VALUE_UNKNOWN)
        return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    const std::string labels = StatusFlagLabels(word);
    // The cast to unsigned keeps a word with the top bit set from printing with a minus sign; the
    // labels follow after two spaces.
    return fmt::format("0x{:08X}", static_cast<unsigned>(word)) + (labels.empty() ? "" : "  " + labels);
}

int Read(CliContext& context, const DeviceArguments& args)
{
    const auto session = ReadSession(context, args);
    const CParBase& set = session->Device().Parameters();
    if (context.bJson) {
        nlohmann::json rows = nlohmann::json::array();
        for (int index = 0; index < set.GetItemCount(PAR_GROUP_DEVICE_INFO); ++index)
            rows.push_back(DeviceInfoRowJson(set, set.GetItemId(PAR_GROUP_DEVICE_INFO, index)));
        context.out << JsonText(nlohmann::json{{"port", session->PortName()},
                                               {"model", set.GetValueText(kModelCodeId)},
                                               {"rows", rows},
                                               {"status", StatusJson(set)}})
                    << '\n';
        return CLI_EXIT_OK;
    }
    CTablePrinter table({Text("IDS_CLI_ITEM"), Text("IDS_CLI_VALUE")});
    for (int index = 0; index < set.GetItemCount(PAR_GROUP_DEVICE_INFO); ++index) {
        const int id = set.GetItemId(PAR_GROUP_DEVICE_INFO, index);
        table.AddRow({set.GetItemCaption(id), set.FormatValue(id, set.GetValue(id), true)});
    }
    // The two status words are numbered 1 and 2 for the user, though channels count from 0.
    for (int channel = 0; channel < 2; ++channel)
        table.AddRow({fmt::format("{} {}", Text("IDS_CLI_STATUS_WORD"), channel + 1), StatusWordText(set.GetStatus(channel))});
    table.Print(context.out);
    return CLI_EXIT_OK;
}

void PrintLiveRow(CliContext& context, const std::string& time, const CParBase& set)
{
    if (context.bJson) {
        // Each reading is flushed as a line of its own, so a reader of a pipe sees it at once.
        context.out << JsonLine({{"time", time}, {"read", true}, {"rows", LiveRowsJson(set)}, {"status", StatusJson(set)}})
                    << '\n' << std::flush;
        return;
    }
    std::string line = time;
    // The live values are the ids from kFirstLiveValueId through kLastLiveValueId inclusive, each
    // after two spaces, then the status text.
    for (int id = kFirstLiveValueId; id <= kLastLiveValueId; ++id)
        line += "  " + set.FormatValue(id, set.GetValue(id), true);
    line += "  " + set.GetValueText(kStatusTextId);
    context.out << line << '\n' << std::flush;
}

// A failed poll is a line of its own with its time; why it failed is said once, when the device is lost.
void PrintFailedPoll(CliContext& context, const std::string& time, const std::string& message)
{
    if (context.bJson)
        context.out << JsonLine({{"time", time}, {"read", false}, {"messageText", message}}) << '\n' << std::flush;
    else
        context.out << time << "  " << g_pResourceDatabase->GetMessageText("IDS_CLI_NO_READING") << '\n' << std::flush;
}

// Sleeps in short steps so that Ctrl-C ends a long interval at once.
void SleepUnlessInterrupted(std::chrono::steady_clock::time_point until)
{
    constexpr std::chrono::milliseconds kStep{100};
    // Each wait is at most 100 ms, so an interrupt is noticed within that; when a poll took longer
    // than the interval, until has passed and no sleep happens.
    while (!g_bInterrupted && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_until(std::min(until, std::chrono::steady_clock::now() + kStep));
}

[[noreturn]] void RefuseUnwritable(const std::string& path)
{
    Refuse("IDS_CLI_CANNOT_WRITE", {path});
}

// Polls until the count or an interrupt; says once when the device is lost and once when it is
// back. 3 when the last poll failed, 4 when the CSV or the trace could not be written.
int Monitor(CliContext& context, const DeviceArguments& args)
{
    std::unique_ptr<CMonitorCsv> pCsv;
    if (!args.strCsv.empty()) {
        pCsv = std::make_unique<CMonitorCsv>(args.strCsv);
        // A CSV that cannot be opened is refused before any connection is made.
        if (!pCsv->Good())
            RefuseUnwritable(args.strCsv);
    }
    CDeviceSession session(args.strPort, context);
    session.Connect();
    const auto interval = std::chrono::duration<double>(args.dInterval);
    bool lastRead = false;
    bool lost = false;
    // A count of 0 or less polls until interrupted; e.g. --count 3 runs cycles 0, 1 and 2.
    for (int cycle = 0; (args.nCount <= 0 || cycle < args.nCount) && !g_bInterrupted; ++cycle) {
        const auto started = std::chrono::steady_clock::now();
        try {
            session.ReadAll();
            const std::string time = IsoUtcTime(std::chrono::system_clock::now());
            if (lost)
                context.err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_DEVICE_BACK"), {time}) << '\n';
            lastRead = true;
            lost = false;
            PrintLiveRow(context, time, session.Device().Parameters());
            if (pCsv)
                pCsv->AddReading(time, session.Device().Parameters());
        } catch (const CPrivateException& failure) {
            // A failure while interrupted ends the loop without reporting a lost device or
            // printing a failed poll.
            if (g_bInterrupted)
                break;
            const std::string time = IsoUtcTime(std::chrono::system_clock::now());
            // lost makes the lost and back messages appear once per change of state rather than on
            // every poll.
            if (!lost)
                context.err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_DEVICE_LOST"), {time, failure.what()})
                            << '\n';
            lastRead = false;
            lost = true;
            PrintFailedPoll(context, time, failure.what());
            if (pCsv)
                pCsv->AddFailure(time, failure.what());
        }
        // Both outputs are checked every cycle, so a CSV or trace that stops being writable ends
        // the run with status 4 at once.
        if (pCsv && !pCsv->Good())
            RefuseUnwritable(args.strCsv);
        if (session.TraceFailed())
            RefuseUnwritable(context.strTrace);
        // The next poll starts one interval after this one started, so a slow read shortens the
        // wait; e.g. a 1 s interval and a 0.3 s read leave 0.7 s of sleep.
        SleepUnlessInterrupted(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval));
    }
    // Checked again after Finish, so a failure while completing the CSV still gives status 4.
    if (pCsv) {
        pCsv->Finish();
        if (!pCsv->Good())
            RefuseUnwritable(args.strCsv);
    }
    // Only the last poll decides: a run whose last poll succeeded ends with 0 even after earlier
    // failures.
    return lastRead ? CLI_EXIT_OK : CLI_EXIT_COMMUNICATION;
}

#ifndef _WIN32
// The simulator serves a pseudo-terminal, which Windows does not have.
void AddSimulateCommand(CLI::App& app, CliAction& chosen)
{
    // The simulator's options are kept apart from the device commands' arguments.
    auto args = std::make_shared<z9sim::SimulatorArguments>();
    CLI::App* simulate = app.add_subcommand("simulate", "Run a simulated conditioner on a pseudo-terminal until interrupted");
    z9sim::AddSimulatorOptions(*simulate, *args);
    simulate->add_option("MODEL", args->options.modelCode, "Model code, e.g. Z9RXV or Z9RXT-2");
    // Simulate does not go through RunDeviceCommand, so its status is whatever RunSimulator
    // returns.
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
    // One DeviceArguments object backs the options of every command added here, transfer commands
    // included.
    auto args = std::make_shared<DeviceArguments>();
    CLI::App* ports = app.add_subcommand("ports", "List the serial ports and the simulated conditioners; * marks the stored port");
    ports->add_flag("--probe", args->bProbe, "Ask each port which model answers (a short wait per port)");
    ports->callback([&chosen, args] {
        chosen = [args](CliContext& context) { return Ports(context, args->bProbe); };
    });
    AddDeviceCommand(app, chosen, "identify", "Print the connected model and its software version", args, Identify);
    AddDeviceCommand(app, chosen, "read", "Print the live values and status once", args, Read);
    AddTransferCommands(app, chosen, args);
    CLI::App* monitor = AddDeviceCommand(app, chosen, "monitor", "Poll and print the live values", args, Monitor);
    // The range keeps intervals between 0.05 s and one hour, and a negative --count is refused, so
    // the loop's "0 or less" case can only be 0 from here.
    monitor->add_option("--interval", args->dInterval, "Seconds between polls")->check(CLI::Range(0.05, 3600.0));
    monitor->add_option("--count", args->nCount, "Number of polls (0: until interrupted)")->check(CLI::NonNegativeNumber);
    monitor->add_option("--csv", args->strCsv, "Also write time, values and status to this CSV file");
}
