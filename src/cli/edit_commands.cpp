/*
 * Registers the set and table subcommands, which edit a configuration file without a window. set
 * checks each ID=TEXT assignment against the file's saved items and stores the text as user input,
 * saving only when all of them succeed. table export and import run the set's table group command
 * with CTableExchange installed as the global table hook, which captures the table or hands in one
 * read from a text file. Each callback only chooses an action, which runs later under RunGuarded.
 */
#include "cli/cli_commands.h"

#include "cli/config_file_io.h"
#include "cli/file_arguments.h"
#include "cli/setting_values.h"
#include "platform/file_lock.h"
#include "table/table_file.h"
#include "text/number_text.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// Serves the parameter set's table command without a window: hands the table
// out, or hands a new one in.
class CTableExchange : public ITableDialogHook {
public:
    // Construction installs this object as the hook for every parameter set, and destruction
    // removes it, so its lifetime brackets the group command.
    explicit CTableExchange(const CTableFile* pReplacement) : m_pReplacement(pReplacement)
    {
        CParBase::SetTableDialogHook(this);
    }
    ~CTableExchange() override { CParBase::SetTableDialogHook(nullptr); }
    CTableExchange(const CTableExchange&) = delete;
    CTableExchange& operator=(const CTableExchange&) = delete;

    // The incoming table is always kept in m_table. Without a replacement, false leaves the
    // vectors unchanged; with one, they are overwritten and true reports the edit. The replacement
    // is only pointed to and must outlive this object.
    bool EditTable(void*, std::vector<double>& x, std::vector<double>& y) override
    {
        m_table.X = x;
        m_table.Y = y;
        if (m_pReplacement == nullptr)
            return false;
        x = m_pReplacement->X;
        y = m_pReplacement->Y;
        return true;
    }
    const CTableFile& Table() const { return m_table; }

private:
    const CTableFile* m_pReplacement;
    CTableFile m_table;
};

// Throws the message with up to two inserts; the second is empty by default.
[[noreturn]] void Refuse(const char* key, std::string_view insert, std::string_view second = {})
{
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText(key), {insert, second}));
}

bool IsSavedItem(const CParBase& set, int id)
{
    // Groups are walked from 0 until the first one with no items. A found id counts only if it is
    // below PAR_FIRST_HEADING_ID, so headings are refused, and an id in no group is refused too.
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index)
            if (set.GetItemId(group, index) == id)
                return id < PAR_FIRST_HEADING_ID;
    return false;
}

// "1=4.5" or "P1=4.5": the item id and the text as a user would type it.
std::pair<int, std::string> SplitAssignment(const CParBase& set, const std::string& assignment)
{
    // For "P23003=2" the key is "23003", the id 23003 and the text "2". Only the first '=' splits,
    // so "1=a=b" gives the text "a=b". Without '=' the id is -1, and the refusal names the whole
    // assignment.
    const std::size_t equals = assignment.find('=');
    std::string key = assignment.substr(0, equals);
    if (!key.empty() && (key.front() == 'P' || key.front() == 'p'))
        key.erase(0, 1);
    bool ok = false;
    const int id = equals == std::string::npos || key.empty() ? -1 : ParseFixed(key, false, 0, &ok);
    if (!ok || id < 0 || !IsSavedItem(set, id))
        Refuse("IDS_CLI_UNKNOWN_ITEM", assignment.substr(0, equals));
    return {id, assignment.substr(equals + 1)};
}

// Stores one assignment; a list setting takes an entry's text or number. A refusal names the
// assignment, so that among several the user sees which one failed.
void Assign(CParBase& set, const std::string& assignment)
{
    try {
        const auto [id, text] = SplitAssignment(set, assignment);
        // A list setting's text or number is turned into its entry number by ListValueForText, and
        // that number's text is stored.
        if (set.GetEditKind(id) == PAR_KIND_LIST)
            set.SetValueText(id, std::to_string(ListValueForText(set, id, text)), true);
        else
            set.SetValueText(id, text, true);
    } catch (const CPrivateException& error) {
        Refuse("IDS_CLI_IN_ASSIGNMENT", assignment, error.Message());
    }
}

int SetValues(const std::string& path, const std::vector<std::string>& assignments)
{
    // The lock is held from opening to saving. Assignments apply in order, and the first failure
    // throws before SaveToFile, so the file keeps none of them.
    const CFileLock lock(path);
    const std::unique_ptr<CParBase> set = OpenConfigFile(path);
    for (const std::string& assignment : assignments)
        Assign(*set, assignment);
    set->SaveToFile(path);
    return CLI_EXIT_OK;
}

int TableGroup(const CParBase& set, int channel)
{
    // Channel 1 uses group 3 and channel 2 uses group 4; a model whose group is empty has no
    // table.
    const int group = 2 + channel;
    if (set.GetItemCount(group) == 0)
        Refuse("IDS_CLI_NO_TABLE", set.ModelCode());
    return group;
}

// "-" writes the table to the standard output, for a pipe.
int ExportTable(CliContext& context, const std::string& path, int channel, const std::string& output)
{
    // The file is only read here, so no lock is taken and nothing is saved.
    const std::unique_ptr<CParBase> set = OpenConfigFile(path);
    const int group = TableGroup(*set, channel);
    CTableExchange exchange(nullptr);
    // With no replacement, the hook records the table and answers false, so the set stays
    // unchanged.
    set->RunGroupCommand(nullptr, group, 0);
    if (output == "-")
        context.out << exchange.Table().Text() << std::flush;
    else
        exchange.Table().Write(output);
    return CLI_EXIT_OK;
}

const char* SkipReasonKey(CTableFile::SkipReason reason)
{
    switch (reason) {
    case CTableFile::SkipReason::BeforeTable:
        return "IDS_CLI_SKIP_BEFORE_TABLE";
    case CTableFile::SkipReason::NoComma:
        return "IDS_CLI_SKIP_NO_COMMA";
    case CTableFile::SkipReason::NotANumber:
        return "IDS_CLI_SKIP_NOT_A_NUMBER";
    default:
        return "IDS_CLI_SKIP_AFTER_TABLE";
    }
}

// The lines the reader passed over and why; nothing when it read every line.
void ReportSkippedLines(CliContext& context, const std::string& input, const CTableFile& table)
{
    if (table.Skipped.empty())
        return;
    context.out << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_TABLE_SKIPPED"),
                                 {input, std::to_string(table.Skipped.size())})
                << '\n';
    // One line is printed per skipped line: its number and the reason's text.
    for (const CTableFile::CSkippedLine& skipped : table.Skipped)
        context.out << FormatInserts(g_pResourceDatabase->GetMessageText("IDS_CLI_TABLE_SKIPPED_LINE"),
                                     {std::to_string(skipped.nLine),
                                      g_pResourceDatabase->GetMessageText(SkipReasonKey(skipped.reason))})
                    << '\n';
}

int ImportTable(CliContext& context, const std::string& path, int channel, const std::string& input)
{
    const CFileLock lock(path);
    const std::unique_ptr<CParBase> set = OpenConfigFile(path);
    const int group = TableGroup(*set, channel);
    CTableFile table;
    table.Read(input);
    {
        CTableExchange exchange(&table);
        set->RunGroupCommand(nullptr, group, 0);
    }
    set->SaveToFile(path);
    // Skipped lines are reported only after the file has been saved.
    ReportSkippedLines(context, input, table);
    return CLI_EXIT_OK;
}

struct TableArguments {
    std::string strConfig;
    int nChannel = 1;
    std::string strTable;
};

void AddTableCommands(CLI::App& app, CliAction& chosen)
{
    CLI::App* table = app.add_subcommand("table", "Exchange a linearisation table with a text file");
    table->require_subcommand(1);
    // One argument block serves both subcommands, since require_subcommand(1) lets only one of
    // them run. It is shared with the callbacks so it outlives this function.
    auto args = std::make_shared<TableArguments>();
    CLI::App* exportCommand = table->add_subcommand("export", "Write a channel's table to a text file");
    exportCommand->add_option("FILE", args->strConfig, "Configuration file")->required()->check(ExistingFileArgument());
    exportCommand->add_option("--channel", args->nChannel, "Channel 1 or 2")->required()->check(CLI::IsMember({1, 2}));
    exportCommand->add_option("--output,-o", args->strTable, "Table text file to write, or - for the standard output")->required();
    // chosen is captured by reference and must outlive parsing; the file work runs only when the
    // chosen action is called with a context.
    exportCommand->callback([&chosen, args] {
        chosen = [args](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return ExportTable(context, args->strConfig, args->nChannel, args->strTable); });
        };
    });
    CLI::App* importCommand = table->add_subcommand("import", "Replace a channel's table by a text file's");
    importCommand->add_option("FILE", args->strConfig, "Configuration file")->required()->check(ExistingFileArgument());
    importCommand->add_option("--channel", args->nChannel, "Channel 1 or 2")->required()->check(CLI::IsMember({1, 2}));
    importCommand->add_option("TABLE", args->strTable, "Table text file to read")->required();
    importCommand->callback([&chosen, args] {
        chosen = [args](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return ImportTable(context, args->strConfig, args->nChannel, args->strTable); });
        };
    });
}

} // namespace

void AddEditCommands(CLI::App& app, CliAction& chosen)
{
    // Option storage lives in shared pointers because the actions run after this function returns.
    auto path = std::make_shared<std::string>();
    auto assignments = std::make_shared<std::vector<std::string>>();
    CLI::App* set = app.add_subcommand("set", "Change settings of a configuration file, checked as user input");
    set->add_option("FILE", *path, "Configuration file")->required()->check(ExistingFileArgument());
    set->add_option("ASSIGNMENTS", *assignments, "ID=TEXT pairs, e.g. 1=4.00 or P23003=2")->required();
    set->callback([&chosen, path, assignments] {
        chosen = [path, assignments](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return SetValues(*path, *assignments); });
        };
    });
    AddTableCommands(app, chosen);
}
