#pragma once

#include <ostream>
#include <string>

// Exit statuses of z9rcfg-cli.
enum CliExit {
    CLI_EXIT_OK = 0,
    CLI_EXIT_DIFFERENT = 1,
    CLI_EXIT_USAGE = 2,
    CLI_EXIT_COMMUNICATION = 3,
    CLI_EXIT_REFUSED = 4,
    CLI_EXIT_SIGNAL_BASE = 128,  // plus the signal that ended a device command
};

// What every command sees: the streams and the global options.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    std::string strLanguage;   // "en", "ja" or "" for the stored or locale choice
    std::string strLangDir;    // "" for the program's own directory
    std::string strTrace;      // "" for no trace of the serial exchanges
    std::string strCommandLine; // the program's arguments as given, for the trace
    bool bJson = false;
    bool bErrLineOpen = false; // a progress bar waits on the error stream for the end of its line
};
