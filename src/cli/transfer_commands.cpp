/*
 * Adds the upload, download and compare subcommands, which share one DeviceArguments object bound
 * at parse time. Each destination is checked before a device session starts, and a device's
 * parameters are read with UploadInto before use. Comparisons from download --dry-run, download
 * --verify and compare all pass through ReportComparison. It prints a table or JSON and returns
 * CLI_EXIT_DIFFERENT when any row differs.
 */
#include "cli/transfer_commands.h"

#include "cli/cli_refusal.h"
#include "cli/device_command_support.h"
#include "cli/file_arguments.h"
#include "cli/json_text.h"
#include "cli/output_check.h"
#include "cli/setting_values.h"
#include "cli/table_printer.h"
#include "model/par_compare.h"
#include "device/change_items.h"
#include "settings/user_settings_store.h"
#include "model/status_bits.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

// The two sets of a comparison and how the report names them.
struct CompareSides {
    // The references point at sets owned by the caller and must stay alive as long as the struct
    // is used.
    const CParBase& first;
    const CParBase& second;
    std::string strFirstHeading;
    std::string strSecondHeading;
    const char* pFirstKey;   // JSON keys, the same in every language
    const char* pSecondKey;
};

CompareSides DeviceAndFile(const CParBase& device, const CParBase& file)
{
    // The device is always the first side, matching the CompareSets(device, file) calls below.
    return {device, file, Text("IDS_LIST_COL4"), Text("IDS_LIST_COL3"), "device", "file"};
}

int CountDiffering(const std::vector<CCompareRow>& rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CCompareRow& r) { return r.bDiffers; }));
}

// The message of noneKey when nothing differs, else that of someKey with the count as %1.
std::string CountText(const std::vector<CCompareRow>& rows, const char* noneKey, const char* someKey)
{
    const int differing = CountDiffering(rows);
    if (differing == 0)
        return g_pResourceDatabase->GetMessageText(noneKey);
    return FormatInserts(g_pResourceDatabase->GetMessageText(someKey), {std::to_string(differing)});
}

// One side of a compared row: its value as show --json gives it.
nlohmann::json SideJson(const CParBase& set, const CCompareRow& row)
{
    // The value keys are copied from the row that show --json builds. "index" appears only for
    // lists and "valueText" only for non-headings, so each key is copied only when present.
    const nlohmann::json full = SettingRowJson(set, row.nGroup, row.nId);
    nlohmann::json side = nlohmann::json::object();
    for (const char* key : {"value", "index", "unit", "stored", "valueText"})
        if (full.contains(key))
            side[key] = full[key];
    return side;
}

// Prints the differing rows (every row with all) and the summary; 1 when any differ.
int ReportComparison(CliContext& context, const std::vector<CCompareRow>& rows, const CompareSides& sides,
                     const std::string& summary, bool all)
{
    // The first column marks differing rows with "*". The next two columns hold the section and
    // caption, followed by one column per side.
    CTablePrinter table({"", Text("IDS_LIST_COL5"), Text("IDS_LIST_COL6"), sides.strFirstHeading, sides.strSecondHeading});
    nlohmann::json json = nlohmann::json::array();
    for (const CCompareRow& row : rows) {
        // Without all, unchanged rows are left out of both the table and the JSON. The count below
        // still covers every row: with 40 rows and 3 differing, 3 are listed, "compared" is 40 and
        // the exit is CLI_EXIT_DIFFERENT.
        if (!all && !row.bDiffers)
            continue;
        table.AddRow({row.bDiffers ? "*" : "", row.strSection, row.strCaption, row.strFirst, row.strSecond});
        json.push_back({{"group", row.nGroup}, {"id", "P" + std::to_string(row.nId)}, {"sectionLabel", row.strSection},
                        {"captionLabel", row.strCaption}, {sides.pFirstKey, SideJson(sides.first, row)},
                        {sides.pSecondKey, SideJson(sides.second, row)}, {"differs", row.bDiffers}});
    }
    const int differing = CountDiffering(rows);
    if (context.bJson) {
        context.out << JsonText(nlohmann::json{{"rows", json},
                                               {"compared", rows.size()},
                                               {"differing", differing},
                                               {"summaryText", summary}})
                    << '\n';
    } else {
        // When no row is listed, the table, including its header, is not printed; the summary line
        // still is.
        if (!json.empty())
            table.Print(context.out);
        context.out << summary << '\n';
    }
    return differing > 0 ? CLI_EXIT_DIFFERENT : CLI_EXIT_OK;
}

void SaveOrRefuse(const CParBase& set, const std::string& path)
{
    try {
        set.SaveToFile(path);
    } catch (const CPrivateException& error) {
        // The same message is rethrown as a CRefusal.
        throw CRefusal(error.m_strMessage);
    }
}

// A model code as part of a file name: what a device replied is kept to letters, digits and '-'.
std::string FileNamePart(const std::string& code)
{
    std::string part;
    // Every character other than ASCII letters, digits and '-' is dropped, so "AB/12 x" becomes
    // "AB12x". A code left empty becomes "device".
    for (const char c : code)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-')
            part += c;
    return part.empty() ? std::string("device") : part;
}

// Saves set into a new timestamped file of dir named after the model the device reported.
void SaveIntoFolder(const CParBase& set, const std::string& code, const std::string& dir)
{
    SaveOrRefuse(set, TimestampedPath(dir, FileNamePart(code)));
}

// Saves what the device holds now into a new timestamped file of dir.
void SaveBackup(CliContext& context, CDeviceSession& session, const std::string& dir)
{
    // The model code is taken from the parameters before the upload fills them. The saved file
    // then holds the device's current settings.
    const std::string code = ModelCodeOf(session.Device().Parameters());
    UploadInto(context, session, "IDS_CLI_PHASE_BACKUP");
    SaveIntoFolder(session.Device().Parameters(), code, dir);
}

int Upload(CliContext& context, const DeviceArguments& args)
{
    // At least one destination is required, and both may be given; then the same read set is saved
    // twice.
    if (args.strOutput.empty() && args.strBackupDir.empty()) {
        context.err << g_pResourceDatabase->GetMessageText("IDS_CLI_UPLOAD_WHERE") << '\n';
        return CLI_EXIT_USAGE;
    }
    // Both destinations are checked before the session opens, so a long read never ends at a place
    // that cannot be written.
    if (!args.strOutput.empty())
        CheckOutputFile(args.strOutput);
    if (!args.strBackupDir.empty())
        CheckOutputFolder(args.strBackupDir);
    const auto session = ReadSession(context, args);
    const std::string code = ModelCodeOf(session->Device().Parameters());
    UploadInto(context, *session, "IDS_CLI_PHASE_READ");
    if (!args.strOutput.empty())
        SaveOrRefuse(session->Device().Parameters(), args.strOutput);
    if (!args.strBackupDir.empty())
        SaveIntoFolder(session->Device().Parameters(), code, args.strBackupDir);
    return CLI_EXIT_OK;
}

int Download(CliContext& context, const DeviceArguments& args)
{
    if (!args.strBackupDir.empty())
        CheckOutputFolder(args.strBackupDir);
    const std::unique_ptr<CParBase> file = OpenFileOrRefuse(args.strFile);
    // ReadSessionFor is given the file's set and the message key for a device that differs from
    // the file.
    const auto session = ReadSessionFor(context, args, *file, "IDS_MSG_DIF_DEVIE_DOWNLOAD_ERROR");
    const CParBase& device = session->Device().Parameters();
    // The status words of channels 0 and 1 are ORed, so a write lock on either channel refuses the
    // download before anything is written or backed up.
    if (((device.GetStatus(0) | device.GetStatus(1)) & kStatusWriteLock) != 0)
        Refuse("IDS_CLI_WRITE_LOCKED", {session->PortName()});
    // A dry run reads and compares only. The parser already keeps --verify and --backup out of it,
    // so nothing is saved or written.
    if (args.bDryRun) {
        UploadInto(context, *session, "IDS_CLI_PHASE_READ");
        const auto rows = CompareSets(session->Device().Parameters(), *file);
        return ReportComparison(context, rows, DeviceAndFile(session->Device().Parameters(), *file),
                                CountText(rows, "IDS_CLI_DRY_RUN_NONE", "IDS_CLI_DRY_RUN_CHANGES"), args.bAll);
    }
    // The backup is a full read and save made before any write, so it holds the settings the
    // download replaces.
    if (!args.strBackupDir.empty())
        SaveBackup(context, *session, args.strBackupDir);
    // Reading before the write is on only when --no-read-first is absent and the user settings ask
    // for it.
    session->Device().SetReadBeforeDownload(!args.bNoReadFirst && ReadsBeforeDownload(*OpenUserSettings()));
    RunPhase(context, *session, "IDS_CLI_PHASE_WRITE", [&](CDeviceInterface& target) { target.DownloadAll(*file); });
    if (!args.bVerify)
        return CLI_EXIT_OK;
    // The verify pass rereads the device and compares it with the file. Its exit code reports any
    // difference left after the write.
    UploadInto(context, *session, "IDS_CLI_PHASE_VERIFY");
    const auto rows = CompareSets(session->Device().Parameters(), *file);
    return ReportComparison(context, rows, DeviceAndFile(session->Device().Parameters(), *file), CompareSummary(rows),
                            args.bAll);
}

int CompareFiles(CliContext& context, const DeviceArguments& args)
{
    const std::unique_ptr<CParBase> first = OpenFileOrRefuse(args.strFile);
    const std::unique_ptr<CParBase> second = OpenFileOrRefuse(args.strOtherFile);
    // Files of different device ids are refused with both paths and model codes rather than
    // compared.
    if (first->DeviceId() != second->DeviceId())
        Refuse("IDS_CLI_FILES_OF_TWO_MODELS",
               {args.strFile, first->ModelCode(), args.strOtherFile, second->ModelCode()});
    const auto rows = CompareSets(*first, *second);
    // Here the table headings are the two paths and the JSON keys are "first" and "second".
    return ReportComparison(context, rows, {*first, *second, args.strFile, args.strOtherFile, "first", "second"},
                            CountText(rows, "IDS_CLI_FILES_SAME", "IDS_CLI_FILES_DIFFER"), args.bAll);
}

int Compare(CliContext& context, const DeviceArguments& args)
{
    // When OTHER is given, two files are compared and no device is opened; the option setup keeps
    // --port out of that case.
    if (!args.strOtherFile.empty())
        return CompareFiles(context, args);
    const std::unique_ptr<CParBase> file = OpenFileOrRefuse(args.strFile);
    const auto session = ReadSessionFor(context, args, *file, "IDS_MSG_DIF_DEVIE_COMPARE_ERROR");
    UploadInto(context, *session, "IDS_CLI_PHASE_READ");
    const auto rows = CompareSets(session->Device().Parameters(), *file);
    return ReportComparison(context, rows, DeviceAndFile(session->Device().Parameters(), *file), CompareSummary(rows),
                            args.bAll);
}

void AddAllOption(CLI::App& command, DeviceArguments& args)
{
    command.add_flag("--all", args.bAll, "List every setting, not only those that differ");
}

} // namespace

// All three commands bind their options into the same args object. AddDeviceCommand receives each
// command's function, which later runs with those arguments.
void AddTransferCommands(CLI::App& app, CliAction& chosen, const std::shared_ptr<DeviceArguments>& args)
{
    CLI::App* upload = AddDeviceCommand(app, chosen, "upload", "Read all settings into a configuration file", args, Upload);
    upload->add_option("--output,-o", args->strOutput, "Configuration file to write");
    upload->add_option("--backup", args->strBackupDir, "Also keep a timestamped copy in this folder");

    CLI::App* download =
        AddDeviceCommand(app, chosen, "download", "Write a configuration file's settings to the device", args, Download);
    download->add_option("FILE", args->strFile, "Configuration file")->required()->check(ExistingFileArgument());
    CLI::Option* verify = download->add_flag("--verify", args->bVerify, "Read everything back and report what differs");
    CLI::Option* backup =
        download->add_option("--backup", args->strBackupDir, "First keep a timestamped copy of the device's settings in this folder");
    // --dry-run excludes --verify and --backup at parse time, so Download never sees them
    // together.
    download->add_flag("--dry-run", args->bDryRun, "Only show what the download would change; write nothing")
        ->excludes(verify)
        ->excludes(backup);
    download->add_flag("--no-read-first", args->bNoReadFirst,
                       "Do not read the device before writing; the change log then lists every item as written");
    AddAllOption(*download, *args);

    CLI::App* compare = AddDeviceCommand(app, chosen, "compare",
                                         "Compare the device's settings with a configuration file, or two files", args, Compare);
    compare->add_option("FILE", args->strFile, "Configuration file")->required()->check(ExistingFileArgument());
    // OTHER excludes compare's --port option, which get_option finds among the options already
    // added to the command.
    compare->add_option("OTHER", args->strOtherFile, "A second configuration file, compared instead of the device")
        ->check(ExistingFileArgument())
        ->excludes(compare->get_option("--port"));
    AddAllOption(*compare, *args);
}
