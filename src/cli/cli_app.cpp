/*
 * Builds the z9rcfg-cli command tree and runs one command line through it. RunCli first loads the
 * language the options ask for, since help and parse errors are printed in it, then parses. A
 * parse error is reported as usage; otherwise the action the chosen subcommand stored is run with
 * the shared context.
 */
#include "cli/cli_app.h"

#include "cli/cli_commands.h"
#include "cli/cli_help.h"
#include "cli/cli_language.h"
#include "cli/cli_version.h"
#include "cli/file_arguments.h"
#include "settings/user_settings_store.h"
#include "text/private_exception.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace {

constexpr const char* kProgram = "z9rcfg-cli";

void AddGlobalOptions(CLI::App& app, CliContext& context)
{
    app.add_option("--lang", context.strLanguage, "Language of texts and messages")
        ->check(CLI::IsMember({"en", "ja"}));
    app.add_option("--lang-dir", context.strLangDir, "Directory of English.lng and Japanese.lng")
        ->check(ExistingFolderArgument());
    app.add_flag("--json", context.bJson, "Print data as JSON");
    app.add_option("--trace", context.strTrace, "Append every command and reply, time-stamped, to this file");
    app.set_version_flag("--version", VersionText(kProgram), "Print the program's version and build, and exit");
}

// The arguments as a shell would take them back: those with blanks or quotes in single quotes.
std::string CommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int k = 0; k < argc; ++k) {
        const std::string argument = argv[k];
        // An empty argument is quoted too, so it shows as '' instead of vanishing from the line.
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
        // Only CPrivateException is caught here; any other exception passes on to the caller.
        return work();
    } catch (const CPrivateException& error) {
        context.err << error.what() << '\n';
        return failureStatus;
    }
}

std::unique_ptr<CLI::App> MakeCliApp(CliContext& context, CliAction& action)
{
    auto app = std::make_unique<CLI::App>("Configuration of two-channel signal conditioners", kProgram);
    app->formatter(MakeHelpFormatter());
    app->require_subcommand(1);
    // Options a subcommand does not know pass to its parents, so global options such as --json may
    // follow the command's name.
    app->fallthrough();
    // A path such as "/data/x.cfg" is a path on Windows too, not a "/data" option.
    app->allow_windows_style_options(false);
    AddGlobalOptions(*app, context);
    AddFileCommands(*app, action);
    AddEditCommands(*app, action);
    AddDeviceCommands(*app, action);
    AddRecordCommands(*app, action);
    AddFleetCommands(*app, action);
#ifdef Z9_PDF_REPORTS
    AddCertificateCommands(*app, action);
#endif
    LocaliseHelp(*app);
    return app;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // In order: the two streams, language, language folder and trace file left empty, the quoted
    // command line, and JSON off.
    CliContext context{out, err, {}, {}, {}, CommandLine(argc, argv), false};
    // Help and usage errors are in the chosen language too, so it is loaded first.
    ScanLanguageOptions(argc, argv, context);
    // The user settings are opened only for this choice; ChooseLanguage weighs them with what
    // --lang gave.
    LoadLanguage(context, ChooseLanguage(context, *OpenUserSettings()));
    CliAction action;
    const std::unique_ptr<CLI::App> app = MakeCliApp(context, action);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportParseError(*app, error, out, err);
    }
    return action(context);
}
