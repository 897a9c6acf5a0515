/*
 * Registers the new and show subcommands. new saves a fresh parameter set of a model to a file.
 * show prints a configuration file's items as a table or, with JSON output, as the model code and
 * rows. Each callback only chooses an action, which runs later under RunGuarded, with option
 * values kept in shared pointers.
 */
#include "cli/cli_commands.h"

#include "cli/config_file_io.h"
#include "cli/file_arguments.h"
#include "cli/json_text.h"
#include "cli/setting_values.h"
#include "cli/table_printer.h"
#include "model/par_compare.h"
#include "text/private_exception.h"
#include "text/resource_database.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>


namespace {


int NewFile(const std::string& model, const std::string& output)
{
    CreateSetForModel(model)->SaveToFile(output);
    return CLI_EXIT_OK;
}

std::vector<int> SavedGroups(const CParBase& set)
{
    std::vector<int> groups;
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        groups.push_back(group);
    return groups;
}

int ShowFile(CliContext& context, const std::string& path, int onlyGroup)
{
    const std::unique_ptr<CParBase> set = OpenConfigFile(path);
    CTablePrinter table({g_pResourceDatabase->GetText("IDS_CLI_ID"), g_pResourceDatabase->GetText("IDS_CLI_SECTION"),
                         g_pResourceDatabase->GetText("IDS_CLI_ITEM"), g_pResourceDatabase->GetText("IDS_CLI_VALUE")});
    nlohmann::json rows = nlohmann::json::array();
    // A negative group, as the default -1 is, shows every saved group; a chosen group with no
    // items gives no rows.
    for (int group : onlyGroup >= 0 ? std::vector<int>{onlyGroup} : SavedGroups(*set)) {
        const std::string section = SectionName(group);
        for (int index = 0; index < set->GetItemCount(group); ++index) {
            const int id = set->GetItemId(group, index);
            // The id is the key set takes; headings have none.
            const std::string key = id < PAR_FIRST_HEADING_ID ? ItemKey(id) : std::string();
            table.AddRow({key, section, set->GetItemCaption(id), set->FormatValue(id, set->GetValue(id), true)});
            // Both the table and the JSON rows are built; the output mode decides which one is
            // written.
            rows.push_back(SettingRowJson(*set, group, id));
        }
    }
    if (context.bJson)
        context.out << JsonText(nlohmann::json{{"model", set->ModelCode()}, {"rows", rows}}) << '\n';
    else
        table.Print(context.out);
    return CLI_EXIT_OK;
}

} // namespace

void AddFileCommands(CLI::App& app, CliAction& chosen)
{
    auto model = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    CLI::App* newCommand = app.add_subcommand("new", "Save a fresh set of a model's settings");
    newCommand->add_option("MODEL", *model, "Model code, e.g. Z9RXV or Z9RXT-2")->required();
    newCommand->add_option("--output,-o", *output, "Configuration file to write")->required();
    newCommand->callback([&chosen, model, output] {
        chosen = [model, output](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return NewFile(*model, *output); });
        };
    });

    auto path = std::make_shared<std::string>();
    // -1 means no --group was given, so ShowFile takes all saved groups.
    auto group = std::make_shared<int>(-1);
    CLI::App* show = app.add_subcommand("show", "Print every setting of a configuration file");
    show->add_option("FILE", *path, "Configuration file")->required()->check(ExistingFileArgument());
    show->add_option("--group", *group, "Only this group (0, 1 channels, 2 display, 3, 4 tables)")
        ->check(CLI::IsMember({0, 1, 2, 3, 4}));
    show->callback([&chosen, path, group] {
        chosen = [path, group](CliContext& context) {
            return RunGuarded(context, CLI_EXIT_REFUSED, [&] { return ShowFile(context, *path, *group); });
        };
    });
}
