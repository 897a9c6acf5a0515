/*
 * Adds the "log" and "report" subcommands. Their options are parsed into argument structs held by
 * shared_ptr. Each subcommand's callback only stores an action in chosen, and that action runs
 * later with a CliContext. log filters the change log and prints it as JSON, CSV or a table.
 * report builds a ReportContents from a configuration file or from a device's freshly read
 * settings, checking the output path before any reading.
 */
#include "cli/cli_commands.h"

#include "cli/cli_refusal.h"
#include "cli/device_command_support.h"
#include "cli/file_arguments.h"
#include "cli/json_text.h"
#include "cli/output_check.h"
#include "cli/report_file.h"
#include "cli/table_printer.h"
#include "device/change_items.h"
#include "model/par_base.h"
#include "platform/atomic_file.h"
#include "records/change_log.h"
#include "records/report_contents.h"
#include "text/csv_field.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// Empty strings stand for options not given; Given turns them into the absent filter values.
struct LogArguments {
    std::string strSince;
    std::string strPort;
    std::string strModel;
    bool bCsv = false;
};

struct ReportArguments {
    std::string strFile;
    std::string strPort;
    std::string strOutput;
};

// An empty text becomes nullopt, so an option left empty filters nothing instead of matching only
// empty fields.
std::optional<std::string> Given(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional(text);
}

// Joins the fields with commas after CsvField has turned each into a CSV field, and ends the line
// with a newline.
std::string CsvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + CsvField(field);
    return line + "\n";
}

// Writes a fixed header of 15 columns, then one row per changed item. The entry's nine common
// fields are repeated on each of its rows.
void PrintCsv(std::ostream& out, const std::vector<ChangeEntry>& entries)
{
    out << CsvLine({"time", "user", "host", "port", "model", "device", "kind", "result", "message", "id", "caption",
                    "old", "new", "oldStored", "newStored"});
    CShownCaptions captions;
    for (const ChangeEntry& e : entries) {
        const std::vector<std::string> common{e.time,           e.user, e.host, e.port, e.model, e.device, KindWord(e.kind),
                                              ResultWord(e.result), e.message};
        // Items are copied so that an entry without items can get one default item here. That
        // gives it a single row with empty item columns instead of no row at all.
        std::vector<ChangeItem> items = e.items;
        if (items.empty())
            items.emplace_back();
        for (const ChangeItem& item : items) {
            std::vector<std::string> row = common;
            // An id of 0, as in that default item, prints as an empty cell; absent old values
            // print as empty too.
            row.insert(row.end(), {item.id != 0 ? std::to_string(item.id) : "", captions.Of(e.model, item), item.oldText.value_or(""),
                                   item.newText, item.oldStored.value_or(""), item.newStored});
            out << CsvLine(row);
        }
    }
}

// Column titles come from the loaded language. ChangeLogRows turns the entries into the nine text
// columns added here.
void PrintTable(std::ostream& out, const std::vector<ChangeEntry>& entries)
{
    const auto text = [](const char* key) { return g_pResourceDatabase->GetText(key); };
    CTablePrinter table({text("IDS_LOG_COL_TIME"), text("IDS_LOG_COL_USER"), text("IDS_LOG_COL_PORT"),
                         text("IDS_LOG_COL_MODEL"), text("IDS_LOG_COL_KIND"), text("IDS_LOG_COL_ITEM"),
                         text("IDS_LOG_COL_OLD"), text("IDS_LOG_COL_NEW"), text("IDS_LOG_COL_RESULT")});
    for (const ChangeLogRow& row : ChangeLogRows(entries))
        table.AddRow({row.time, row.user, row.port, row.model, row.kind, row.item, row.oldText, row.newText, row.result});
    table.Print(out);
}

// Output takes one of three forms, checked in order: JSON when the context asks for it (even with
// --csv), then CSV, then the table.
int PrintLog(CliContext& context, const LogArguments& args)
{
    ChangeLogFilter filter{{}, Given(args.strPort), Given(args.strModel)};
    if (!args.strSince.empty()) {
        // A --since text that NormaliseSince cannot read ends the command with a usage exit before
        // the log file is opened.
        filter.since = NormaliseSince(args.strSince);
        if (!filter.since) {
            context.err << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_BAD_SINCE"), {args.strSince}) << '\n';
            return CLI_EXIT_USAGE;
        }
    }
    const ChangeLogReading reading = ReadChangeLog(ChangeLogPath(), filter);
    // The count of skipped entries goes to the error stream, so out holds nothing but the log
    // itself, even in JSON or CSV form.
    if (reading.skipped > 0)
        context.err << FormatInserts(g_pResourceDatabase->GetText("IDS_LOG_SKIPPED"), {std::to_string(reading.skipped)})
                    << '\n';
    if (context.bJson) {
        nlohmann::json entries = nlohmann::json::array();
        for (const ChangeEntry& entry : reading.entries)
            entries.push_back(ToJson(entry));
        context.out << JsonText(entries) << '\n';
    } else if (args.bCsv) {
        PrintCsv(context.out, reading.entries);
    } else {
        PrintTable(context.out, reading.entries);
    }
    return CLI_EXIT_OK;
}

// Exactly one source is allowed: FILE and --port both empty, or both given, have equal emptiness
// and are refused.
int WriteReport(CliContext& context, const ReportArguments& args)
{
    if (args.strFile.empty() == args.strPort.empty())
        Refuse("IDS_CLI_REPORT_SOURCE");
    // The output path is checked before the file or device is read, so a bad extension or an
    // unwritable place is refused first.
    CheckReportPath(args.strOutput);
    ReportSource source;
    source.time = DocumentTime();
    if (!args.strFile.empty()) {
        source.fileName = args.strFile;
        WriteReportFile(BuildReport(*OpenFileOrRefuse(args.strFile), source), args.strOutput);
        return CLI_EXIT_OK;
    }
    DeviceArguments device;
    device.strPort = args.strPort;
    // ReadSession opens the device, and UploadInto fills its parameters under the read phase. Only
    // after that do Parameters(), the port name and the identification describe the device.
    const auto session = ReadSession(context, device);
    UploadInto(context, *session, "IDS_CLI_PHASE_READ");
    const CParBase& set = session->Device().Parameters();
    source.port = session->PortName();
    source.identification = DeviceIdentification(set);
    ReportContents report = BuildReport(set, source);
    WriteReportFile(report, args.strOutput);
    return CLI_EXIT_OK;
}

}  // namespace

// Argument structs are shared_ptr because the option bindings and the stored actions outlive this
// function. chosen is captured by reference and must outlive the command-line parse and the run.
void AddRecordCommands(CLI::App& app, CliAction& chosen)
{
    auto logArgs = std::make_shared<LogArguments>();
    CLI::App* log = app.add_subcommand("log", "Print the change log of device writes");
    log->add_option("--since", logArgs->strSince, "Only entries at or after this UTC time");
    log->add_option("--port", logArgs->strPort, "Only entries of this port");
    log->add_option("--model", logArgs->strModel, "Only entries of this model");
    log->add_flag("--csv", logArgs->bCsv, "Print CSV, one row per changed item");
    log->callback([&chosen, logArgs] {
        chosen = [logArgs](CliContext& context) { return PrintLog(context, *logArgs); };
    });

    auto reportArgs = std::make_shared<ReportArguments>();
    CLI::App* report = app.add_subcommand("report", "Write a printable configuration report of a file or a device");
    // FILE is optional here and is checked to exist at parse time. WriteReport then enforces the
    // choice between FILE and --port.
    report->add_option("FILE", reportArgs->strFile, "Configuration file to report")->check(ExistingFileArgument());
    report->add_option("--port", reportArgs->strPort,
                       "Serial device, or sim:<model code> for a built-in simulated conditioner");
    report->add_option("--output,-o", reportArgs->strOutput, "Report to write: .pdf or .html")->required();
    report->callback([&chosen, reportArgs] {
        chosen = [reportArgs](CliContext& context) {
            // The interrupt handler is installed when the action runs, before RunDeviceCommand
            // starts the report.
            InstallInterruptHandler();
            return RunDeviceCommand(context, [&] { return WriteReport(context, *reportArgs); });
        };
    });
}
