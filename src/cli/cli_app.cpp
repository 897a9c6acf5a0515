#include "cli/cli_app.h"

#include "cli/cli_commands.h"
#include "cli/cli_language.h"
#include "settings/user_settings_store.h"
#include "text/private_exception.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace {

void AddGlobalOptions(CLI::App& app, CliContext& context)
{
    app.add_option("--lang", context.strLanguage, "Language of texts and messages")
        ->check(CLI::IsMember({"en", "ja"}));
    app.add_option("--lang-dir", context.strLangDir, "Directory of English.lng and Japanese.lng")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--json", context.bJson, "Print data as JSON");
    app.add_option("--trace", context.strTrace, "Append every command and reply, time-stamped, to this file");
}

// The arguments as a shell would take them back: those with blanks or quotes in single quotes.
std::string CommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int k = 0; k < argc; ++k) {
        const std::string argument = argv[k];
        const bool plain = !argument.empty() && argument.find_first_of(" \t'\"\\") == std::string::npos;
        std::string quoted = "'";
        for (const char c : argument)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += (k == 0 ? "" : " ") + (plain ? argument : quoted + "'");
    }
    return line;
}

} // namespace

int RunGuarded(CliContext& context, int failureStatus, const std::function<int()>& work)
{
    try {
        return work();
    } catch (const CPrivateException& error) {
        context.err << error.what() << '\n';
        return failureStatus;
    }
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CliContext context{out, err, {}, {}, {}, CommandLine(argc, argv), false};
    CLI::App app("Configuration of two-channel signal conditioners", "z9rcfg-cli");
    app.require_subcommand(1);
    app.fallthrough();
    AddGlobalOptions(app, context);
    CliAction action;
    AddFileCommands(app, action);
    AddEditCommands(app, action);
    AddDeviceCommands(app, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return status == 0 ? CLI_EXIT_OK : CLI_EXIT_USAGE;
    }

    try {
        LoadLanguage(context, ChooseLanguage(context, *OpenUserSettings()));
    } catch (const CPrivateException& error) {
        err << error.what() << '\n';
        return CLI_EXIT_REFUSED;
    }
    return action(context);
}
