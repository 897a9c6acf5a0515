#pragma once

#include "cli/cli_app.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include "private_user_settings.h"

#include <sstream>
#include <string>
#include <vector>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command-line tool in-process with the source tree's language files, or those of langDir.
inline CliRun RunTool(std::vector<std::string> args, const std::string& langDir = Z9_LANG_DIR)
{
    args.insert(args.begin(), {"z9rcfg-cli", "--lang-dir", langDir});
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The tool's tree of commands and options, as a run builds it, for tests that walk it.
struct CCliTree {
    CliContext context{std::cout, std::cerr, {}, {}, {}, {}, false};
    CliAction action;
    std::unique_ptr<CLI::App> app = MakeCliApp(context, action);
};
