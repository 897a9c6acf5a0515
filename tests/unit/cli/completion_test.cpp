// The bash completion offers exactly the program's commands and options, and completes them.
#ifndef _WIN32
#include "cli_runner.h"
#include "program_run.h"
#include "sim/sim_program.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// The folder of completion scripts in the source tree, one per program name.
const std::string kCompletions = std::string(Z9_SOURCE_DIR) + "/packaging/bash-completion/";

// What a bash that sourced the completion file of program prints for script.
std::string InBash(const std::string& program, const std::string& script)
{
    // bash -c sources the script and runs script in the same shell, so its functions and variables
    // are defined; a failed source stops the && chain and the status check fails.
    const ProgramRun run = RunProgramAt("/bin/bash", {"-c", "source '" + kCompletions + program + "' && " + script});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

std::set<std::string> Words(const std::string& text)
{
    std::istringstream words(text);
    // Splits on whitespace into a set, so order and repeated words do not count.
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The words a command is completed with: its commands and every name of its options.
std::set<std::string> WordsOf(const CLI::App& app)
{
    std::set<std::string> words;
    // An empty filter makes get_subcommands return every subcommand.
    for (const CLI::App* sub : app.get_subcommands({}))
        words.insert(sub->get_name());
    for (const CLI::Option* option : app.get_options()) {
        // Long names get "--" and short names "-", as they are typed.
        for (const std::string& name : option->get_lnames())
            words.insert("--" + name);
        for (const std::string& name : option->get_snames())
            words.insert("-" + name);
    }
    return words;
}

void ExpectWordsOfEveryCommand(const CLI::App& app, const std::string& path)
{
    // _z9rcfg_cli_words is given the command path and must print exactly that command's
    // subcommands and option names; the recursion then checks each subcommand with the path
    // extended, for example "table export".
    EXPECT_EQ(Words(InBash("z9rcfg-cli", "_z9rcfg_cli_words '" + path + "'")), WordsOf(app))
        << "packaging/bash-completion/z9rcfg-cli, command \"" << path << '"';
    for (const CLI::App* sub : app.get_subcommands({}))
        ExpectWordsOfEveryCommand(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name());
}

TEST(BashCompletion, OffersEveryCommandAndOption)
{
    ExpectWordsOfEveryCommand(*CCliTree().app, "");
}

TEST(BashCompletion, OffersEverySimulatorOption)
{
    CLI::App app;
    z9sim::SimulatorArguments args;
    z9sim::AddSimulatorOptions(app, args);
    // A fresh App filled by AddSimulatorOptions gives the simulator's option names, compared with
    // the $_z9rsim_options variable.
    EXPECT_EQ(Words(InBash("z9rsim", "echo $_z9rsim_options")), WordsOf(app));
}

TEST(BashCompletion, CompletesWhatIsTyped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"z9rcfg-cli sh", "show"},
        {"z9rcfg-cli --lang ja ta", "table"},
        {"z9rcfg-cli --lang-dir /tmp ta", "table"},
        {"z9rcfg-cli table ex", "export"},
        {"z9rcfg-cli table export x.cfg --ch", "--channel"},
        {"z9rcfg-cli table export x.cfg --channel ", "1 2"},
        {"z9rcfg-cli new z9rxt", "z9rxt z9rxt-2"},
        {"z9rcfg-cli --lang ", "en ja"},
        {"z9rcfg-cli download --port /dev/null f.cfg --d", "--dry-run"},
        {"z9rcfg-cli show f.cfg --group ", "0 1 2 3 4"},
        {"z9rcfg-cli identify --port sim:Z9RXT", "Z9RXT Z9RXT-2"},  // bash keeps "sim:", the word's part before its colon
        {"z9rcfg-cli --lang-dir /tmp upload --port sim:Z9RXM-", "Z9RXM-2"},
        {"z9rcfg-cli ", "new show set table simulate ports identify read upload download compare monitor log report certificate inventory fleet"},
    };
    for (const auto& [line, expected] : cases) {
        // COMP_LINE holds the typed line and COMP_POINT puts the cursor at its end, the way bash
        // calls a completion function; _z9rcfg_cli fills COMPREPLY, and echo prints its words
        // joined by spaces with a closing line feed.
        const std::string script = std::string("COMP_LINE='") + line + "'; COMP_POINT=${#COMP_LINE}; _z9rcfg_cli; echo ${COMPREPLY[*]}";
        EXPECT_EQ(InBash("z9rcfg-cli", script), std::string(expected) + "\n") << line;
    }
}

} // namespace
#endif
