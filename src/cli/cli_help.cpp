/*
 * Localises CLI11's help and usage errors from the language file and lays out help rows by display
 * width. Keys are built from the command path and option names, so table export's --output gets a
 * key ending in TABLE_EXPORT_OPT_OUTPUT. LocaliseHelp replaces descriptions, examples, group names
 * and labels where the language file has a text and keeps CLI11's own where it is empty. HelpKeys
 * lists the same keys so they can be checked against the file. ReportParseError matches CLI11's
 * message against known patterns and rewrites it with the captured parts.
 */
#include "cli/cli_help.h"

#include "cli/cli_context.h"
#include "cli/table_printer.h"
#include "device/default_port.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <regex>

namespace {

std::string Text(const std::string& key)
{
    return g_pResourceDatabase->GetMessageText(key);
}

// A name as part of a key: upper case, "-" as "_".
std::string KeyWord(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        // Cast through unsigned char, since toupper is undefined for negative char values such as
        // bytes of UTF-8 text.
        return c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return name;
}

// "TABLE_EXPORT" for `table export`, "PROGRAM" for the program itself.
std::string KeyPath(const CLI::App& app)
{
    std::string path;
    // Walks up to the root but leaves it out, so the program's name never enters a key and `table
    // export` gives TABLE_EXPORT.
    for (const CLI::App* pApp = &app; pApp->get_parent() != nullptr; pApp = pApp->get_parent())
        path = KeyWord(pApp->get_name()) + (path.empty() ? "" : "_") + path;
    return path.empty() ? "PROGRAM" : path;
}

// "OUTPUT" for --output,-o; "FILE" for the positional FILE.
std::string KeyName(const CLI::Option& option)
{
    std::string name = option.get_single_name();
    return KeyWord(name.erase(0, name.find_first_not_of('-')));
}

// The keys of commands and options are made from their names; the CLI tests check that the
// language files hold every one (HelpKeys). Written in two parts, as they are no keys themselves.
const std::string kHelpKey = std::string("IDS") + "_CLI_HELP";

std::string HelpKey(const CLI::App& app)
{
    return kHelpKey + "_" + KeyPath(app);
}

std::string ExampleKey(const CLI::App& app)
{
    return std::string("IDS") + "_CLI_EXAMPLE_" + KeyPath(app);
}

// Options ("_OPT_") and positional arguments ("_ARG_") may share a name: `simulate --model MODEL`.
std::vector<std::string> OptionKeys(const CLI::App& app, const CLI::Option& option)
{
    const std::string kind = option.nonpositional() ? "_OPT_" : "_ARG_";
    // The command's own key comes first and a shared key for the same name second; FirstText takes
    // the first with text, so an option used by many commands can be described once.
    return {HelpKey(app) + kind + KeyName(option), kHelpKey + kind + KeyName(option)};
}

std::string FirstText(const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        if (std::string text = Text(key); !text.empty())
            return text;
    return {};
}

std::string CommandPath(const CLI::App& app)
{
    std::string path = app.get_name();
    for (const CLI::App* pApp = app.get_parent(); pApp != nullptr; pApp = pApp->get_parent())
        path = pApp->get_name() + " " + path;
    return path;
}

void LocaliseCommand(CLI::App& app)
{
    if (std::string text = Text(HelpKey(app)); !text.empty())
        app.description(text);
    // The example text gets ExamplePortName() as its only insert and is printed under the example
    // label, indented two blanks.
    if (std::string example = Text(ExampleKey(app)); !example.empty())
        app.footer(Text("IDS_CLI_EXAMPLE_LABEL") + "\n  " + FormatInserts(example, {ExamplePortName()}));
    const std::string optionGroup = Text("IDS_CLI_WORD_OPTION_GROUP");
    for (CLI::Option* option : app.get_options()) {
        if (std::string text = FirstText(OptionKeys(app, *option)); !text.empty())
            option->description(text);
        // In CLI11 an empty group hides an option, so only grouped options move into the
        // translated group and hidden ones stay hidden.
        if (!option->get_group().empty() && !optionGroup.empty())
            option->group(optionGroup);
    }
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group(Text("IDS_CLI_WORD_COMMAND_GROUP"));
        LocaliseCommand(*sub);
    }
}

// The command of the parse that went furthest down the tree.
const CLI::App& DeepestCommand(const CLI::App& app)
{
    // Follows the first parsed subcommand at each level, so a bad option of `table export` is
    // reported from export.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed())
            return DeepestCommand(*sub);
    return app;
}

std::string CommandNames(const CLI::App& app)
{
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

// Levenshtein distance kept in one row: diagonal holds the previous row's value one column left
// before it is overwritten. For "lgo" and "log" the result is 2, two substitutions.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string ClosestCommand(const CLI::App& app, const std::string& typed)
{
    std::string closest;
    std::size_t best = std::string::npos;
    for (const CLI::App* sub : app.get_subcommands({})) {
        // Only a smaller distance replaces the best, so on a tie the first subcommand listed wins.
        const std::size_t distance = EditDistance(typed, sub->get_name());
        if (distance < best) {
            best = distance;
            closest = sub->get_name();
        }
    }
    return closest;
}

// A word where a command of app was expected, or "". Words a command does not take fall
// through to the commands above it.
std::string UnknownCommand(const CLI::App& app)
{
    if (app.get_subcommands({}).empty())
        return {};
    // Leftover words of this command and then of each parent are searched, since fallthrough hands
    // unknown words upward; the first not starting with '-' is taken as the mistyped command.
    for (const CLI::App* pApp = &app; pApp != nullptr; pApp = pApp->get_parent())
        for (const std::string& argument : pApp->remaining())
            if (!argument.starts_with('-'))
                return argument;
    return {};
}

// Patterns are tried in order and the first whole-message match wins, so specific forms come
// first: a non-numeric value before the range forms, and a range without upper bound before the
// general range.
struct CUsagePattern {
    const char* pattern;
    const char* key;
};

// CLI11's messages, and the language file's texts that say the same (the captures in order).
const CUsagePattern kUsagePatterns[] = {
    {R"(^(.+): (.*) not in \{(.*)\}$)", "IDS_CLI_USAGE_NOT_IN"},
    {R"(^(.+): File does not exist: (.*)$)", "IDS_CLI_USAGE_NO_FILE"},
    {R"(^(.+): File is actually a directory: (.*)$)", "IDS_CLI_USAGE_IS_DIRECTORY"},
    {R"(^(.+): Directory does not exist: (.*)$)", "IDS_CLI_USAGE_NO_DIRECTORY"},
    {R"(^(.+): Directory is actually a file: (.*)$)", "IDS_CLI_USAGE_NOT_DIRECTORY"},
    {R"(^(.+): Value (.*[^-+.0-9eE].*|) not in range .*$)", "IDS_CLI_USAGE_BAD_VALUE"},  // a range check sees text first
    {R"(^(.+): Value (.*) not in range (.*) to 1797693[0-9.]*$)", "IDS_CLI_USAGE_BELOW"},  // no upper bound
    {R"(^(.+): Value (.*) not in range (.*) to (.*)$)", "IDS_CLI_USAGE_RANGE"},
    {R"(^(.+): Value (.*) could not be converted$)", "IDS_CLI_USAGE_BAD_VALUE"},
    {R"(^(.+): Failed parsing (.*) as a .*$)", "IDS_CLI_USAGE_BAD_VALUE"},
    {R"(^Could not convert: (.+) = (.*)$)", "IDS_CLI_USAGE_BAD_VALUE"},
    {R"(^The value (.*) is not an allowed value for (.+)$)", "IDS_CLI_USAGE_NOT_ALLOWED"},
    {R"(^(.+): [0-9]+ required .* missing$)", "IDS_CLI_USAGE_NEEDS_VALUE"},
    {R"(^The following arguments? (?:was|were) not expected: (.*)$)", "IDS_CLI_USAGE_UNEXPECTED"},
    {R"(^(.+) requires (.+)$)", "IDS_CLI_USAGE_REQUIRES"},
    {R"(^(.+) excludes (.+)$)", "IDS_CLI_USAGE_EXCLUDES"},
    {R"(^(.+) is required$)", "IDS_CLI_USAGE_REQUIRED"},
};

// CLI11 prints range bounds with six decimals: "0.050000" reads better as "0.05".
std::string WithoutTrailingZeros(std::string text)
{
    static const std::regex decimal(R"(-?[0-9]+\.[0-9]*)");
    if (!std::regex_match(text, decimal))
        return text;
    // The pattern requires a point, so "100" stays; "0.050000" becomes "0.05", and "2.000000"
    // becomes "2." and then "2".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

std::string UsageMessage(const CLI::App& command, const CLI::ParseError& error)
{
    const std::string message = error.what();
    // A leftover command word is reported before CLI11's message is looked at, with the closest
    // command and the list of all.
    if (const std::string unknown = UnknownCommand(command); !unknown.empty())
        return FormatInserts(Text("IDS_CLI_UNKNOWN_COMMAND"),
                             {unknown, ClosestCommand(command, unknown), CommandNames(command)});
    if (message == "A subcommand is required")
        return FormatInserts(Text("IDS_CLI_USAGE_NO_COMMAND"), {CommandNames(command)});
    for (const CUsagePattern& usage : kUsagePatterns) {
        std::smatch match;
        if (!std::regex_match(message, match, std::regex(usage.pattern)))
            continue;
        std::array<std::string, 4> parts;
        // Up to four captures fill the inserts in order; a pattern with fewer leaves the rest
        // empty, and each part loses trailing zeros.
        for (std::size_t i = 1; i < match.size() && i <= parts.size(); ++i)
            parts[i - 1] = WithoutTrailingZeros(match.str(i));
        return FormatInserts(Text(usage.key), {parts[0], parts[1], parts[2], parts[3]});
    }
    // A message no pattern matches is printed as CLI11 wrote it, untranslated.
    return message;
}

// CLI11 pads its columns by bytes; a Japanese character takes three bytes but two cells.
class CDisplayWidthFormatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* pOption, bool positional) const override
    {
        return Row(make_option_name(pOption, positional) + make_option_opts(pOption), make_option_desc(pOption));
    }
    std::string make_subcommand(const CLI::App* pSub) const override
    {
        return Row(pSub->get_display_name(true), pSub->get_description());
    }

private:
    std::string Row(const std::string& name, const std::string& description) const
    {
        const std::string indent(column_width_, ' ');
        std::string row = "  " + name;
        if (!description.empty()) {
            // Descriptions start at column_width_ cells; a row already that wide puts the
            // description on the next line, indented to the column. With width 30 and a 12-cell
            // row, 18 blanks follow.
            const std::size_t used = DisplayWidth(row);
            row += used >= column_width_ ? "\n" + indent : std::string(column_width_ - used, ' ');
            for (const char c : description)
                row += c == '\n' ? "\n" + indent : std::string(1, c);
        }
        return row + "\n";
    }
};

} // namespace

std::shared_ptr<CLI::FormatterBase> MakeHelpFormatter()
{
    return std::make_shared<CDisplayWidthFormatter>();
}

void LocaliseHelp(CLI::App& app)
{
    const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
    const std::pair<const char*, const char*> labels[] = {
        {"Usage", "IDS_CLI_WORD_USAGE"},       {"OPTIONS", "IDS_CLI_WORD_OPTIONS"},
        {"SUBCOMMAND", "IDS_CLI_WORD_COMMAND"}, {"SUBCOMMANDS", "IDS_CLI_WORD_COMMAND"},
        {"REQUIRED", "IDS_CLI_WORD_REQUIRED"}, {"Positionals", "IDS_CLI_WORD_ARGUMENTS"},
    };
    for (const auto& [label, key] : labels)
        if (std::string text = Text(key); !text.empty())
            formatter->label(label, text);
    LocaliseCommand(app);
}

std::vector<std::vector<std::string>> HelpKeys(const CLI::App& app)
{
    // Each inner list holds alternatives: an option is described when either of its two keys has a
    // text.
    std::vector<std::vector<std::string>> keys{{HelpKey(app)}, {ExampleKey(app)}};
    for (const CLI::Option* option : app.get_options())
        keys.push_back(OptionKeys(app, *option));
    for (const CLI::App* sub : app.get_subcommands({})) {
        const auto subKeys = HelpKeys(*sub);
        keys.insert(keys.end(), subKeys.begin(), subKeys.end());
    }
    return keys;
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::ostream& out, std::ostream& err)
{
    // --help and --version arrive as a ParseError with the Success code; CLI11 prints those itself
    // and its exit code is returned.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return app.exit(error, out, err);
    const CLI::App& command = DeepestCommand(app);
    err << UsageMessage(command, error) << '\n'
        << FormatInserts(Text("IDS_CLI_USAGE_HINT"), {CommandPath(command)}) << '\n';
    return CLI_EXIT_USAGE;
}
