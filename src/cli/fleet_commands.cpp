/*
 * Drives the fleet commands: inventory, which identifies the device on each port, and fleet upload
 * and download, which back up every device into a folder or write configuration files as a plan
 * lists them. AddFleetCommands registers all three with one shared FleetArguments, and the chosen
 * action installs the interrupt handler and runs the command's function. Each command builds a
 * CFleetCommand, whose Run hands FleetRunOptions to the fleet work on another thread while this
 * thread turns Ctrl-C into the stop flag. Results come back in port or plan-row order and are
 * printed as a table, CSV or JSON. Downloads also write a retry plan and an optional report.
 */
#include "cli/cli_commands.h"

#include "cli/config_file_io.h"
#include "cli/device_command_support.h"
#include "cli/fleet_progress.h"
#include "cli/guarded_line.h"
#include "cli/json_text.h"
#include "cli/output_check.h"
#include "cli/report_file.h"
#include "cli/table_printer.h"
#include "device/com_port_list.h"
#include "fleet/fleet_download.h"
#include "fleet/fleet_report.h"
#include "fleet/inventory.h"
#include "fleet/plant_backup.h"
#include "platform/atomic_file.h"
#include "records/change_log.h"
#include "records/change_log_writer.h"
#include "settings/user_settings_store.h"
#include "text/csv_field.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>

namespace {

// How often the main thread looks for Ctrl-C while the workers run.
constexpr std::chrono::milliseconds kInterruptWatch{50};

// Filled by command-line parsing and shared by every fleet subcommand, so each command reads only
// the fields its own options set.
struct FleetArguments {
    std::vector<std::string> ports;
    std::string strDir;
    std::string strPlan;
    std::string strReport;
    // Stays 0 when --jobs is not given, since the option accepts only positive numbers.
    int nJobs = 0;
    bool bFingerprint = false;
    bool bCsv = false;
    bool bDryRun = false;
};

// A fleet run's options and the things that outlive it: the stop Ctrl-C sets, the progress
// lines and the change log.
class CFleetCommand {
public:
    // Jobs, stop flag, progress callback and change sink are set once here, and Run passes these
    // same options to the work.
    CFleetCommand(CliContext& context, const std::vector<std::string>& ports, int jobs)
        : m_progress(context, ports),
          m_pChangeLog(std::make_shared<CChangeLogWriter>(CChangeLogFile(ChangeLogPath()), nullptr)),
          m_err(context.err)
    {
        m_options.nJobs = jobs;
        // The options point into this object, so they must not be used after it is gone.
        m_options.pStop = &m_stop;
        // Workers call this from their own threads, which CFleetProgress::Enter allows by locking.
        m_options.onPhase = [this](std::size_t index, FleetPhase phase) { m_progress.Enter(index, phase); };
        m_options.changeSink = m_pChangeLog;
    }
    // Flushes what the change log still holds, then reports its first write failure, if any, on
    // the error stream.
    ~CFleetCommand()
    {
        m_pChangeLog->Flush();
        if (const std::string failure = m_pChangeLog->FirstFailure(); !failure.empty())
            m_err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_LOG_WRITE_FAILED"), {failure}) << '\n';
    }
    // Copying is barred because the options hold a pointer to m_stop and a callback bound to this
    // object, so a copy would still reach the original.
    CFleetCommand(const CFleetCommand&) = delete;
    CFleetCommand& operator=(const CFleetCommand&) = delete;

    // Runs work on a thread of its own while this one watches for Ctrl-C, which stops the run:
    // every worker ends its exchange, a device being written goes back to normal operation.
    template <typename Work>
    auto Run(Work work) -> decltype(work(std::declval<const FleetRunOptions&>()))
    {
        // The lambda captures by reference, which holds because get below waits for the work to
        // end before Run returns; get also rethrows any exception the work threw.
        auto done = std::async(std::launch::async, [&] { return work(m_options); });
        // Every 50 ms it checks g_bInterrupted; once that is set, m_stop stays true and the work
        // sees it through options.pStop.
        while (done.wait_for(kInterruptWatch) != std::future_status::ready)
            if (g_bInterrupted)
                m_stop = true;
        return done.get();
    }

private:
    std::atomic<bool> m_stop{false};
    CFleetProgress m_progress;
    std::shared_ptr<CChangeLogWriter> m_pChangeLog;
    std::ostream& m_err;
    // Declared last, so it is built after the members its fields point to; the constructor body
    // fills it.
    FleetRunOptions m_options;
};

// One decimal for the summary table: 3.14159 gives "3.1".
std::string Seconds(double seconds)
{
    return fmt::format("{:.1f}", seconds);
}

// ---- inventory ----

// No ports named: every USB serial adapter, and the stored port when it is a network port.
std::vector<std::string> InventoryPorts(const std::vector<std::string>& named)
{
    // Named ports are used as given, without checking them against the adapters found.
    if (!named.empty())
        return named;
    std::vector<std::string> ports = AdapterPorts(CComPortList());
    const std::string stored = OpenUserSettings()->GetProfileString("ComSettings", "COMPortName", "");
    // Only a stored name containing "://" is added; any other stored name is left out.
    if (stored.find("://") != std::string::npos)
        ports.push_back(stored);
    return ports;
}

// Builds the table, the CSV and the JSON in one pass and prints just one: JSON when the context
// asks for it, else CSV with --csv, else the table.
void PrintInventory(CliContext& context, const std::vector<InventoryEntry>& entries, const FleetArguments& args)
{
    std::vector<std::string> header{Text("IDS_CLI_PORT"), Text("IDS_FLEET_STABLE_NAME"), Text("IDS_FLEET_MODEL"),
                                    Text("IDS_CLI_MODEL_NAME"), Text("IDS_FLEET_VERSION"), Text("IDS_FLEET_STATE")};
    if (args.bFingerprint)
        header.push_back(Text("IDS_FLEET_FINGERPRINT"));
    CTablePrinter table(header);
    nlohmann::json json = nlohmann::json::array();
    // The CSV header uses fixed keys rather than the table's translated headings, and gains a
    // sha256 column only with --fingerprint.
    std::string csv = "port,stableName,model,modelName,version,state" + std::string(args.bFingerprint ? ",sha256" : "") + "\n";
    for (const InventoryEntry& entry : entries) {
        std::vector<std::string> row{entry.names.strNode, entry.names.strStable, entry.strModel, entry.strModelName,
                                     entry.strVersion, PortStateLabel(entry.state)};
        if (args.bFingerprint)
            row.push_back(entry.strFingerprint);
        table.AddRow(row);
        // Index 5 is the state column: the table already took the translated label, so the CSV
        // gets the fixed state word in its place.
        row[5] = PortStateWord(entry.state);
        for (std::size_t k = 0; k < row.size(); ++k)
            csv += (k > 0 ? "," : "") + CsvField(row[k]);
        csv += '\n';
        // The JSON carries both the state word and its label, plus the entry's message, which
        // neither the table nor the CSV shows.
        nlohmann::json item{{"port", entry.names.strNode}, {"stableName", entry.names.strStable},
                            {"model", entry.strModel},      {"modelLabel", entry.strModelName},
                            {"version", entry.strVersion},  {"state", PortStateWord(entry.state)},
                            {"stateLabel", PortStateLabel(entry.state)}, {"messageText", entry.strMessage}};
        if (args.bFingerprint)
            item["sha256"] = entry.strFingerprint;
        json.push_back(item);
    }
    if (context.bJson)
        context.out << JsonText(json) << '\n';
    else if (args.bCsv)
        context.out << csv;
    else
        table.Print(context.out);
}

int Inventory(CliContext& context, const FleetArguments& args)
{
    const std::vector<std::string> ports = InventoryPorts(args.ports);
    // Having no ports to look at is not an error: the message goes to the error stream and the
    // exit code stays OK.
    if (ports.empty()) {
        context.err << Text("IDS_FLEET_NO_ADAPTERS") << '\n';
        return CLI_EXIT_OK;
    }
    CFleetCommand command(context, ports, args.nJobs);
    const auto entries = command.Run([&](const FleetRunOptions& options) {
        return TakeInventory(ports, args.bFingerprint, options);
    });
    PrintInventory(context, entries, args);
    return CLI_EXIT_OK;
}

// ---- fleet upload ----

int Backup(CliContext& context, const FleetArguments& args)
{
    // The folder is checked before any port is opened, so a missing or read-only folder fails
    // before any device is touched.
    CheckOutputFolder(args.strDir);
    const std::vector<std::string> ports = InventoryPorts(args.ports);
    CFleetCommand command(context, ports, args.nJobs);
    const auto entries = command.Run([&](const FleetRunOptions& options) { return BackupPlant(args.strDir, ports, options); });
    CTablePrinter table({Text("IDS_CLI_PORT"), Text("IDS_FLEET_MODEL"), Text("IDS_FLEET_RESULT"), Text("IDS_FLEET_FILE")});
    bool allSaved = true;
    for (const BackupEntry& entry : entries) {
        // A single unsaved backup makes the exit code CLI_EXIT_DIFFERENT; the table still lists
        // every port, with the file when saved and the message otherwise.
        allSaved = allSaved && entry.Saved();
        table.AddRow({entry.strPort, entry.strModel,
                      FleetOutcomeLabel(entry.Saved() ? FleetOutcome::Done : FleetOutcome::Failed),
                      entry.Saved() ? entry.strFile : entry.strMessage});
    }
    if (context.bJson)
        context.out << JsonText(nlohmann::json::parse(ManifestText(entries))) << '\n';
    else
        table.Print(context.out);
    return allSaved ? CLI_EXIT_OK : CLI_EXIT_DIFFERENT;
}

// ---- fleet download ----

nlohmann::json ChangesJson(const std::vector<ChangeItem>& items)
{
    // Each id gets a "P" prefix, so item 12 becomes "P12"; a change with no old text gets null for
    // "old".
    nlohmann::json changes = nlohmann::json::array();
    for (const ChangeItem& item : items)
        changes.push_back({{"id", "P" + std::to_string(item.id)}, {"captionLabel", item.caption},
                           {"old", item.oldText ? nlohmann::json(*item.oldText) : nlohmann::json(nullptr)},
                           {"new", item.newText}});
    return changes;
}

nlohmann::json DifferencesJson(const std::vector<CCompareRow>& rows)
{
    nlohmann::json differences = nlohmann::json::array();
    // deviceText is the compare row's first side and fileText its second.
    for (const CCompareRow& row : rows)
        differences.push_back({{"id", "P" + std::to_string(row.nId)}, {"sectionLabel", row.strSection},
                               {"captionLabel", row.strCaption}, {"deviceText", row.strFirst}, {"fileText", row.strSecond}});
    return differences;
}

// Relies on results[k] belonging to plan.rows[k]. Rows without differences print nothing; each
// other row prints a heading with its port and file, then a table of its differing settings.
void PrintDryRunDifferences(CliContext& context, const FleetPlan& plan, const std::vector<FleetRowResult>& results)
{
    for (std::size_t k = 0; k < results.size(); ++k) {
        if (results[k].differences.empty())
            continue;
        context.out << plan.rows[k].strPort << " (" << plan.rows[k].strFile << ")\n";
        CTablePrinter table({Text("IDS_LIST_COL5"), Text("IDS_LIST_COL6"), Text("IDS_LIST_COL4"), Text("IDS_LIST_COL3")});
        for (const CCompareRow& row : results[k].differences)
            table.AddRow({row.strSection, row.strCaption, row.strFirst, row.strSecond});
        table.Print(context.out);
        context.out << '\n';
    }
}

void PrintSummary(CliContext& context, const FleetPlan& plan, const std::vector<FleetRowResult>& results,
                  const std::string& retryPath, bool dryRun)
{
    // JSON holds everything, differences included, and returns before any table is printed.
    if (context.bJson) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t k = 0; k < results.size(); ++k) {
            const FleetRowResult& result = results[k];
            rows.push_back({{"line", plan.rows[k].nLine}, {"port", plan.rows[k].strPort}, {"tag", plan.rows[k].strTag},
                            {"model", result.strModel}, {"result", FleetOutcomeWord(result.outcome)},
                            {"resultLabel", FleetOutcomeLabel(result.outcome)}, {"seconds", result.dSeconds},
                            {"messageText", result.strMessage}, {"changes", ChangesJson(result.changes)},
                            {"differences", DifferencesJson(result.differences)}});
        }
        context.out << JsonText(nlohmann::json{{"rows", rows}, {"dryRun", dryRun},
                                               {"retryPlan", retryPath.empty() ? nlohmann::json(nullptr) : nlohmann::json(retryPath)}})
                    << '\n';
        return;
    }
    if (dryRun)
        PrintDryRunDifferences(context, plan, results);
    CTablePrinter table({Text("IDS_CLI_PORT"), Text("IDS_FLEET_TAG"), Text("IDS_FLEET_MODEL"), Text("IDS_FLEET_RESULT"),
                         Text("IDS_FLEET_SECONDS")});
    for (std::size_t k = 0; k < results.size(); ++k)
        table.AddRow({plan.rows[k].strPort, plan.rows[k].strTag, results[k].strModel, FleetOutcomeLabel(results[k].outcome),
                      Seconds(results[k].dSeconds)});
    table.Print(context.out);
    // Messages follow the table, one line for each port that has one.
    for (std::size_t k = 0; k < results.size(); ++k)
        if (!results[k].strMessage.empty())
            context.out << plan.rows[k].strPort << ": " << results[k].strMessage << '\n';
}

// Writes the rows that need another go beside the plan; "" when none do.
std::string WriteRetryPlan(const FleetPlan& plan, const std::vector<FleetRowResult>& results)
{
    // Keeps pointers into plan.rows, in plan order, for each row whose outcome needs another go.
    std::vector<const PlanRow*> rows;
    for (std::size_t k = 0; k < results.size(); ++k)
        if (NeedsRetry(results[k].outcome))
            rows.push_back(&plan.rows[k]);
    if (rows.empty())
        return {};
    // The path is derived from the plan's own path.
    const std::string path = RetryPlanPath(plan.strPath);
    try {
        WriteFileAtomically(path, PlanText(plan, rows));
    } catch (const CFileWriteError& error) {
        // A write failure refuses the command with the path and the error text.
        Refuse("IDS_MSG_CANNOT_SAVE_NEW_FILE", {path, error.what()});
    }
    return path;
}

int DownloadStatus(const std::vector<FleetRowResult>& results)
{
    // Done and Unchanged both count as success, and any other outcome makes the exit code
    // CLI_EXIT_DIFFERENT; an empty result list exits OK.
    const bool allDone = std::all_of(results.begin(), results.end(), [](const FleetRowResult& r) {
        return r.outcome == FleetOutcome::Done || r.outcome == FleetOutcome::Unchanged;
    });
    return allDone ? CLI_EXIT_OK : CLI_EXIT_DIFFERENT;
}

int RunPlanCommand(CliContext& context, const FleetArguments& args)
{
    // Checked before the plan runs, so a bad report path fails before any device is written.
    if (!args.strReport.empty())
        CheckReportPath(args.strReport);
    const FleetPlan plan = LoadPlan(args.strPlan, {OpenConfigFile, CreateSetForModel});
    // Plan warnings are shown but do not stop the run.
    for (const std::string& warning : plan.warnings)
        context.err << warning << '\n';
    std::vector<std::string> ports;
    // Ports follow plan row order, so the index a phase is reported for matches the row's index.
    for (const PlanRow& row : plan.rows)
        ports.push_back(row.strPort);
    std::vector<FleetRowResult> results;
    {
        CFleetCommand command(context, ports, args.nJobs);
        results = command.Run([&](const FleetRunOptions& options) { return RunPlan(plan, args.bDryRun, options); });
    }
    // A dry run writes nothing, not even a retry plan.
    const std::string retryPath = args.bDryRun ? std::string() : WriteRetryPlan(plan, results);
    PrintSummary(context, plan, results, retryPath, args.bDryRun);
    if (!args.strReport.empty())
        WriteReportFile(FleetReport(plan, results, args.bDryRun), args.strReport);
    if (!retryPath.empty())
        context.err << FormatInserts(Text("IDS_FLEET_RETRY"), {"z9rcfg-cli fleet download " + retryPath}) << '\n';
    return DownloadStatus(results);
}

// A CBadPlan thrown anywhere in the run is printed on its own line and ends with the usage exit
// code.
int FleetDownload(CliContext& context, const FleetArguments& args)
{
    try {
        return RunPlanCommand(context, args);
    } catch (const CBadPlan& bad) {
        context.err << bad.m_strMessage << '\n';
        return CLI_EXIT_USAGE;
    }
}

using FleetWork = int (*)(CliContext&, const FleetArguments&);

// Adds a subcommand with the shared --jobs option; its callback only records which action to run,
// so nothing touches a device while parsing.
CLI::App* AddFleetCommand(CLI::App& parent, CliAction& chosen, const char* name, const char* help,
                          const std::shared_ptr<FleetArguments>& args, FleetWork work)
{
    CLI::App* command = parent.add_subcommand(name, help);
    command->add_option("--jobs,-j", args->nJobs, "Ports worked on at once (default: all)")->check(CLI::PositiveNumber);
    // chosen is captured by reference and must outlive parsing; args is shared so the action still
    // holds the parsed values after AddFleetCommands returns.
    command->callback([&chosen, args, work] {
        chosen = [args, work](CliContext& context) {
            // The interrupt handler is installed only when a fleet command actually runs.
            InstallInterruptHandler();
            return RunDeviceCommand(context, [&] { return work(context, *args); });
        };
    });
    return command;
}

} // namespace

void AddFleetCommands(CLI::App& app, CliAction& chosen)
{
    // A single FleetArguments serves all three subcommands, since only one runs per call.
    auto args = std::make_shared<FleetArguments>();
    CLI::App* inventory =
        AddFleetCommand(app, chosen, "inventory", "Identify the device on every port at once; writes nothing", args, Inventory);
    inventory->add_option("PORT", args->ports, "Ports to look at (default: every USB serial adapter)");
    inventory->add_flag("--fingerprint", args->bFingerprint, "Also read every setting and print its SHA-256 fingerprint");
    inventory->add_flag("--csv", args->bCsv, "Print CSV");

    // inventory sits at the top level, while upload and download need "fleet" followed by exactly
    // one of them.
    CLI::App* fleet = app.add_subcommand("fleet", "Back up or configure many devices at once");
    fleet->require_subcommand(1);
    CLI::App* upload = AddFleetCommand(*fleet, chosen, "upload", "Back up every device into a folder, with a manifest", args, Backup);
    upload->add_option("DIR", args->strDir, "Folder for the backups and manifest.json")->required();
    upload->add_option("PORT", args->ports, "Ports to back up (default: every USB serial adapter)");
    CLI::App* download =
        AddFleetCommand(*fleet, chosen, "download", "Write configuration files to devices as a plan lists them", args, FleetDownload);
    download->add_option("PLAN", args->strPlan, "Plan file: CSV with port, model, file and optionally tag, expect")->required();
    download->add_flag("--dry-run", args->bDryRun, "Only show what the download would change; write nothing");
    download->add_option("--report", args->strReport, "Also write a report of the run: .pdf or .html");
}
