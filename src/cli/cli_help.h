#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
class FormatterBase;
class ParseError;
} // namespace CLI

// The help's layout, with columns aligned by the cells texts take on a terminal. Commands take
// their formatter from the one they are added to, so it is set before any command is added.
std::shared_ptr<CLI::FormatterBase> MakeHelpFormatter();

// Gives every command and option of app (the whole tree) its help text from the language file,
// an example under each command's help, and the help's own words in the language of the run.
// Help texts are found by the command's path: "IDS_CLI_HELP_TABLE_EXPORT" for `table export`,
// "IDS_CLI_HELP_PROGRAM" for the program; an option's by "IDS_CLI_HELP_<PATH>_OPT_<NAME>", else
// the shared "IDS_CLI_HELP_OPT_<NAME>" (positional arguments: _ARG_ instead of _OPT_); examples by
// "IDS_CLI_EXAMPLE_<PATH>".
void LocaliseHelp(CLI::App& app);

// Every key LocaliseHelp looks up for app, as the alternatives of each lookup in their order.
std::vector<std::vector<std::string>> HelpKeys(const CLI::App& app);

// Prints what a failed parse calls for: help or the version on out, or the usage error in the
// language of the run on err. Returns the exit status (0 for help and version, else 2).
int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::ostream& out, std::ostream& err);
