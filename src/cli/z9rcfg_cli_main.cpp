/*
 * Starts the command-line tool: turns the arguments into strings, hands RunCli pointers into them
 * with the standard streams, and returns its exit code.
 */
#include "cli/cli_app.h"
#include "platform/console_output.h"

#include <iostream>

int main(int argc, char** argv)
{
    const CConsoleOutput console;
    const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    // Each pointer refers into a string of arguments, which must stay alive until RunCli returns.
    std::vector<const char*> words;
    for (const std::string& argument : arguments)
        words.push_back(argument.c_str());
    return RunCli(static_cast<int>(words.size()), words.data(), std::cout, std::cerr);
}
