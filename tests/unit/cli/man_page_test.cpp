// The manual pages say what the programs' --help says: the same commands and options. They
// ship with the Debian package, whose programs are the POSIX build's.
#ifndef _WIN32
#include "cli_runner.h"
#include "file_text.h"
#include "sim/sim_program.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace {

// The text of each ".SH" section of doc/man/<page>.1.
std::map<std::string, std::string> ManSections(const std::string& page)
{
    // The page is read from the source tree under Z9_SOURCE_DIR.
    const std::string text = ReadFileText(std::string(Z9_SOURCE_DIR) + "/doc/man/" + page + ".1");
    std::map<std::string, std::string> sections;
    static const std::regex heading(R"(\n\.SH ([A-Z ]+)\n)");
    std::string name;
    std::size_t start = 0;
    // Each body runs from the end of its heading line to the start of the next heading. Text
    // before the first heading is dropped while the name is still empty. If the page has no
    // heading at all, the whole text ends up under the key "".
    for (std::sregex_iterator it(text.begin(), text.end(), heading), end; it != end; ++it) {
        if (!name.empty())
            sections[name] = text.substr(start, static_cast<std::size_t>(it->position()) - start);
        name = (*it)[1].str();
        start = static_cast<std::size_t>(it->position() + it->length());
    }
    sections[name] = text.substr(start);
    return sections;
}

// "--channel" for every "\-\-channel" in groff text.
std::set<std::string> LongOptionsIn(const std::string& groff)
{
    // In groff "\-" is a literal hyphen; the pattern takes "\-\-" followed by words joined by
    // "\-", so "\-\-foo\-bar" becomes "--foo-bar".
    static const std::regex option(R"(\\-\\-([a-z0-9]+(\\-[a-z0-9]+)*))");
    std::set<std::string> options;
    for (std::sregex_iterator it(groff.begin(), groff.end(), option), end; it != end; ++it)
        options.insert("--" + std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
    return options;
}

std::set<std::string> LongOptionsOf(const CLI::App& app, bool withHelp)
{
    std::set<std::string> options;
    // get_lnames gives the long names without their dashes. Leaving out "help" lets a command's
    // own --help go unlisted in its man page entry.
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames())
            if (withHelp || name != "help")
                options.insert("--" + name);
    return options;
}

// The commands without subcommands of the tree, by their words: "table export".
void CollectLeaves(const CLI::App& app, const std::string& path, std::map<std::string, const CLI::App*>& leaves)
{
    // A leaf has no subcommands and is not the root; the empty filter returns every subcommand.
    if (app.get_subcommands({}).empty() && !path.empty())
        leaves[path] = &app;
    for (const CLI::App* sub : app.get_subcommands({}))
        CollectLeaves(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), leaves);
}

// Each ".TP" entry of a section by the command its tag starts with ("\fBtable export\fR").
std::map<std::string, std::string> CommandEntries(const std::string& section)
{
    // The tag is the bold command word or words. The body is taken lazily up to the next ".TP" or
    // ".PP", or to the end of the section, since "$" matches only at the end of the input here.
    static const std::regex entry(R"(\.TP\n\\fB([a-z ]+)\\fR([\s\S]*?)(?=\n\.TP\n|\n\.PP\n|$))");
    std::map<std::string, std::string> entries;
    for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it)
        entries[(*it)[1].str()] = (*it)[2].str();
    return entries;
}

class ManPage : public ::testing::Test {
protected:
    CCliTree m_tree;
    // Members are initialised in the order they are declared, so m_tree must stay above this
    // reference into it.
    const CLI::App& m_app = *m_tree.app;
};

TEST_F(ManPage, ListsTheProgramsOwnOptions)
{
    // The top-level OPTIONS section has to list exactly the program's long options, --help
    // included.
    EXPECT_EQ(LongOptionsIn(ManSections("z9rcfg-cli")["OPTIONS"]), LongOptionsOf(m_app, true));
}

TEST_F(ManPage, DescribesEveryCommandWithItsOptions)
{
    std::map<std::string, const CLI::App*> commands;
    CollectLeaves(m_app, "", commands);
    const std::map<std::string, std::string> entries = CommandEntries(ManSections("z9rcfg-cli")["COMMANDS"]);
    // Both directions are checked: every leaf command needs an entry with exactly its options, and
    // the loop below rejects entries that name no command.
    for (const auto& [path, command] : commands) {
        const auto entry = entries.find(path);
        ASSERT_NE(entry, entries.end()) << "doc/man/z9rcfg-cli.1 has no entry for " << path;
        EXPECT_EQ(LongOptionsIn(entry->second), LongOptionsOf(*command, false)) << path;
    }
    for (const auto& [path, text] : entries)
        EXPECT_TRUE(commands.contains(path)) << "doc/man/z9rcfg-cli.1 describes " << path << ", which is no command";
}

TEST(SimulatorManPage, ListsEveryOption)
{
    CLI::App app;
    z9sim::SimulatorArguments args;
    z9sim::AddSimulatorOptions(app, args);
    auto sections = ManSections("z9rsim");
    // The simulator's options are spread over the OPTIONS and FAULTS sections, which are compared
    // together against the option set.
    EXPECT_EQ(LongOptionsIn(sections["OPTIONS"] + sections["FAULTS"]), LongOptionsOf(app, true));
}

} // namespace
#endif
