/*
 * Runs the built CLI through RunTool and compares what it prints with messages read straight from
 * the English and Japanese language files, so the expectations follow the files' texts rather than
 * fixed strings. Message loads a fresh resource database for each call and fills in its inserts,
 * and FileOf maps a language code to its file. The CCliTree command tree gives every command path
 * for the help checks, and HelpKeys gives the keys each help text may come from. The last test
 * runs the CLI against the empty scratch folder and then points the global database back at the
 * language folder.
 */
#include "cli/cli_app.h"
#include "cli/cli_help.h"
#include "cli_runner.h"
#include "scratch_dir.h"
#include "device/default_port.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <regex>

namespace {

const char* FileOf(const std::string& lang)
{
    // Any code other than "ja" maps to the English file.
    return lang == "ja" ? "Japanese.lng" : "English.lng";
}

std::string Message(const std::string& lang, const char* key, std::initializer_list<std::string_view> inserts)
{
    // A separate database per call, so the expected text does not depend on the language the
    // global database has loaded.
    CResourceDatabase db;
    db.SetDirectory(Z9_LANG_DIR);
    db.Create();
    db.Load(FileOf(lang));
    return FormatInserts(db.GetMessageText(key), inserts);
}

#ifdef _WIN32
const std::string kCommands = "new, show, set, table, ports, identify, read, upload, download, compare, monitor, log, report, inventory, fleet";
#else
// The command list in the order the messages show it; the Windows build has neither simulate nor
// certificate.
const std::string kCommands = "new, show, set, table, simulate, ports, identify, read, upload, download, compare, monitor, log, report, inventory, fleet, certificate";
#endif

TEST(CliDiscovery, AnUnknownCommandIsNamedWithTheClosestOne)
{
    struct Case {
        std::vector<std::string> args;
        const char* typed;
        const char* closest;
        const char* commands;
        const char* hint;
    };
    // Each case gives the word typed, the command closest to it, the list offered (nullptr means
    // the top-level list) and the command the usage hint names; for example, "exprot" under table
    // gets "export" and the list "export, import".
    const Case cases[] = {
        {{"shwo", "x.cfg"}, "shwo", "show", nullptr, "z9rcfg-cli"},
        {{"uplaod", "--port", "sim:Z9RXV"}, "uplaod", "upload", nullptr, "z9rcfg-cli"},
        {{"--json", "comapre"}, "comapre", "compare", nullptr, "z9rcfg-cli"},
        {{"monitr"}, "monitr", "monitor", nullptr, "z9rcfg-cli"},
        {{"table", "exprot", "x.cfg"}, "exprot", "export", "export, import", "z9rcfg-cli table"},
    };
    for (const char* lang : {"en", "ja"}) {
        for (const Case& c : cases) {
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const CliRun run = RunTool(args);
            // Status 2 marks a usage error.
            EXPECT_EQ(run.status, 2) << c.typed;
            const std::string commands = c.commands ? c.commands : kCommands;
            // stderr must hold exactly two lines, the unknown-command message and then the usage
            // hint, in the language asked for.
            EXPECT_EQ(run.err, Message(lang, "IDS_CLI_UNKNOWN_COMMAND", {c.typed, c.closest, commands}) + "\n" +
                                   Message(lang, "IDS_CLI_USAGE_HINT", {c.hint}) + "\n");
        }
    }
}

TEST(CliDiscovery, UsageErrorsFollowTheLanguage)
{
    struct Case {
        std::vector<std::string> args;
        const char* key;
        std::vector<std::string> inserts;
        const char* command;
    };
    // For --group 9 the allowed values are "0,1,2,3,4", and --interval must lie between 0.05 and
    // 3600.
    const Case cases[] = {
        {{}, "IDS_CLI_USAGE_NO_COMMAND", {kCommands}, "z9rcfg-cli"},
        {{"table"}, "IDS_CLI_USAGE_NO_COMMAND", {"export, import"}, "z9rcfg-cli table"},
        {{"show"}, "IDS_CLI_USAGE_REQUIRED", {"FILE"}, "z9rcfg-cli show"},
        {{"show", Z9_LANG_DIR "/English.lng", "--group", "9"}, "IDS_CLI_USAGE_NOT_IN", {"--group", "9", "0,1,2,3,4"},
         "z9rcfg-cli show"},
        {{"show", "/nonexistent/x.cfg"}, "IDS_CLI_USAGE_NO_FILE", {"FILE", "/nonexistent/x.cfg"}, "z9rcfg-cli show"},
        {{"show", Z9_LANG_DIR}, "IDS_CLI_USAGE_IS_DIRECTORY", {"FILE", Z9_LANG_DIR}, "z9rcfg-cli show"},
        {{"show", Z9_LANG_DIR "/English.lng", "--bogus"}, "IDS_CLI_USAGE_UNEXPECTED", {"--bogus"}, "z9rcfg-cli show"},
        {{"monitor", "--count", "-1"}, "IDS_CLI_USAGE_BELOW", {"--count", "-1", "0"}, "z9rcfg-cli monitor"},
        {{"monitor", "--interval", "0"}, "IDS_CLI_USAGE_RANGE", {"--interval", "0", "0.05", "3600"}, "z9rcfg-cli monitor"},
        {{"monitor", "--count", "many"}, "IDS_CLI_USAGE_BAD_VALUE", {"--count", "many"}, "z9rcfg-cli monitor"},
        {{"table", "export", "x", "--channel"}, "IDS_CLI_USAGE_NEEDS_VALUE", {"--channel"}, "z9rcfg-cli table export"},
    };
    for (const char* lang : {"en", "ja"}) {
        for (const Case& c : cases) {
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const CliRun run = RunTool(args);
            EXPECT_EQ(run.status, 2) << c.key;
            std::vector<std::string_view> inserts(c.inserts.begin(), c.inserts.end());
            // Padding to four empty inserts lets every case pass four inserts to Message, however
            // many its message uses.
            inserts.resize(4);
            EXPECT_EQ(run.err, Message(lang, c.key, {inserts[0], inserts[1], inserts[2], inserts[3]}) + "\n" +
                                   Message(lang, "IDS_CLI_USAGE_HINT", {c.command}) + "\n")
                << lang << " " << c.key;
        }
    }
}

// Every command of the tree, by its words after the program's name.
void CollectCommands(const CLI::App& app, std::vector<std::string> path, std::vector<std::vector<std::string>>& all)
{
    // Each path is added before its subcommands, so the list starts with the root's empty path,
    // which the help test runs as the program's own help.
    all.push_back(path);
    for (const CLI::App* sub : app.get_subcommands({})) {
        std::vector<std::string> subPath = path;
        subPath.push_back(sub->get_name());
        CollectCommands(*sub, subPath, all);
    }
}

std::vector<std::vector<std::string>> AllCommands()
{
    std::vector<std::vector<std::string>> all;
    CollectCommands(*CCliTree().app, {}, all);
    return all;
}

TEST(CliDiscovery, BothLanguageFilesHoldEveryHelpText)
{
    const CCliTree tree;
    for (const char* lang : {"en", "ja"}) {
        CResourceDatabase db;
        db.SetDirectory(Z9_LANG_DIR);
        db.Create();
        db.Load(FileOf(lang));
        // HelpKeys gives, for each help text, a list of alternative keys; a language file passes
        // when any one of them has a non-empty text.
        for (const std::vector<std::string>& choices : HelpKeys(*tree.app)) {
            const bool found = std::any_of(choices.begin(), choices.end(),
                                           [&](const std::string& key) { return !db.GetMessageText(key).empty(); });
            EXPECT_TRUE(found) << FileOf(lang) << " has none of " << ::testing::PrintToString(choices);
        }
    }
}

TEST(CliDiscovery, EveryCommandsHelpIsInTheLanguageAndShowsAnExample)
{
    const auto commands = AllCommands();
    ASSERT_GE(commands.size(), 14u);  // 15 where simulate exists
    for (const char* lang : {"en", "ja"}) {
        CResourceDatabase db;
        db.SetDirectory(Z9_LANG_DIR);
        db.Create();
        db.Load(FileOf(lang));
        for (const std::vector<std::string>& path : commands) {
            std::vector<std::string> args{"--lang", lang};
            args.insert(args.end(), path.begin(), path.end());
            args.push_back("--help");
            const CliRun run = RunTool(args);
            // An empty path gives "PROGRAM", and ["table", "export"] gives "TABLE_EXPORT", so the
            // key looked up is IDS_CLI_HELP_TABLE_EXPORT.
            std::string name = "PROGRAM";
            for (std::size_t i = 0; i < path.size(); ++i)
                name = (i == 0 ? "" : name + "_") + path[i];
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
            EXPECT_EQ(run.status, 0) << name;
            const std::string description = db.GetMessageText("IDS_CLI_HELP_" + name);
            EXPECT_TRUE(run.out.starts_with(description + "\n")) << lang << " " << name << ":\n" << run.out;
            // The help must end with the example label and the command's example, its insert
            // filled with ExamplePortName().
            const std::string example = db.GetMessageText("IDS_CLI_EXAMPLE_LABEL") + "\n  " +
                                        FormatInserts(db.GetMessageText("IDS_CLI_EXAMPLE_" + name), {ExamplePortName()}) + "\n";
            EXPECT_TRUE(run.out.ends_with(example)) << lang << " " << name << ":\n" << run.out;
            EXPECT_NE(run.out.find(db.GetMessageText("IDS_CLI_WORD_USAGE") + ": z9rcfg-cli"), std::string::npos);
        }
    }
}

TEST(CliDiscovery, ExamplesNameAPortOfThisSystem)
{
#ifdef _WIN32
    const std::string port = "COM3";
#else
    const std::string port = "/dev/ttyUSB0";
#endif
    for (const char* command : {"identify", "upload", "download", "compare"}) {
        const CliRun run = RunTool({"--lang", "en", command, "--help"});
        // identify's example ends right after the port, while the other commands take further
        // arguments, hence a line feed for it and a space for the rest.
        EXPECT_NE(run.out.find(std::string(command) + " --port " + port + (std::string(command) == "identify" ? "\n" : " ")),
                  std::string::npos)
            << run.out;
    }
}

TEST(CliDiscovery, VersionNamesTheProgramItsVersionAndBuild)
{
    const CliRun run = RunTool({"--lang", "en", "--version"});
    EXPECT_EQ(run.status, 0);
    // Three numeric version parts, then a build name of lowercase letters, digits and hyphens,
    // then a field of digits and hyphens that may be empty.
    EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(z9rcfg-cli [0-9]+\.[0-9]+\.[0-9]+ \(build [0-9a-z-]+, [0-9-]*\)\n)")))
        << run.out;
    // The Japanese output must differ from the English one, so at least part of the version line
    // follows the language.
    EXPECT_NE(RunTool({"--lang", "ja", "--version"}).out, run.out);
}

class CliLanguageFiles : public ScratchDirTest {};

TEST_F(CliLanguageFiles, WithoutThemTheBuiltInEnglishIsUsedWithOneWarning)
{
    const std::string cfg = (m_dir / "f.cfg").string();
    for (const char* lang : {"en", "ja"}) {
        // The expected warning names the scratch folder as where the language file is missing, and
        // it stays in English even when ja is asked for.
        const CliRun made = RunTool({"--lang", lang, "new", "Z9RXV", "-o", cfg}, m_dir.string());
        EXPECT_EQ(made.status, 0);
        EXPECT_EQ(made.err, Message("en", "IDS_CLI_NO_LANGUAGE_FILE", {FileOf(lang), m_dir.string()}) + "\n");
        const CliRun shown = RunTool({"--lang", lang, "show", cfg, "--group", "2"}, m_dir.string());
        EXPECT_EQ(shown.status, 0);
        // Without language files the table keeps the built-in English headings and labels.
        EXPECT_TRUE(shown.out.starts_with("Id      Section  Item")) << shown.out;
        EXPECT_NE(shown.out.find("4 (brightest)"), std::string::npos) << shown.out;
        // Exactly one line on stderr for this run, so the missing file is reported only once.
        EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 1) << shown.err;
    }
    // Points the shared database back at the language folder, so later tests in this program load
    // their texts from there.
    g_pResourceDatabase->SetDirectory(Z9_LANG_DIR);
}

} // namespace
