/*
 * Connects the z9rsim command line to a running simulation. AddSimulatorOptions binds CLI11
 * options to the fields of a SimulatorArguments. RunSimulator blocks SIGINT and SIGTERM and passes
 * that struct to ServeUntilSignal. ServeUntilSignal opens the optional log, builds a Link from the
 * options and sets its two input signals. It serves the Link through a PtyServer, prints the
 * terminal's path and, if asked, links to it, then sleeps in sigwait until a stop signal arrives.
 * An exception on that path becomes exit status 1, with its message on standard error.
 */
#include "sim/sim_program.h"

#include "sim/pty_server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace z9sim {

namespace {

// Replaces a stale link of an earlier run, never any other file.
bool CreateLink(const std::string& path, const std::string& target)
{
    namespace fs = std::filesystem;
    // One error_code is shared by all three calls, and create_symlink sets or clears it last, so
    // only the create step's outcome decides the return value.
    std::error_code error;
    // symlink_status examines the path itself, not its target, so a regular file or directory at
    // the path is left in place and create_symlink then fails on it.
    if (fs::is_symlink(fs::symlink_status(path, error)))
        fs::remove(path, error);
    fs::create_symlink(target, path, error);
    if (error)
        std::cerr << "z9rsim: cannot create link " << path << ": " << error.message() << '\n';
    return !error;
}

int ServeUntilSignal(SimulatorArguments& args, const sigset_t& stopSignals)
{
    // args.options.log points at this stream; declared before the Link and the server, it is
    // destroyed after both.
    std::ofstream logFile;
    if (!args.logPath.empty()) {
        // Opened for appending, so several runs can share one log file.
        logFile.open(args.logPath, std::ios::app);
        if (!logFile) {
            std::cerr << "z9rsim: cannot open log file " << args.logPath << '\n';
            return 1;
        }
        args.options.log = &logFile;
    }
    // An unknown code only gives a warning; the run goes on.
    if (!IsKnownModel(args.options.modelCode))
        std::cerr << "z9rsim: unknown model code " << args.options.modelCode << ", answering as Z9RXV\n";
    Link link(args.options);
    link.SetInputSignal(0, args.input[0]);
    link.SetInputSignal(1, args.input[1]);
    // PtyServer takes the link by reference; declared after it, the server is destroyed first.
    PtyServer server(link);
    // A failed link ends the run with status 1 before any path is printed.
    if (!args.linkPath.empty() && !CreateLink(args.linkPath, server.SlavePath()))
        return 1;
    // std::endl flushes, so a process reading standard output gets the path at once.
    std::cout << server.SlavePath() << std::endl;
    int received = 0;
    // Both signals are blocked, so they do not end the process: sigwait consumes the first one
    // pending and returns.
    sigwait(&stopSignals, &received);
    if (!args.linkPath.empty())
        std::filesystem::remove(args.linkPath);
    return 0;
}

}  // namespace

// Each option writes straight into a field of args, so parsing fills args in place; options left
// off keep the defaults already stored there.
void AddSimulatorOptions(CLI::App& app, SimulatorArguments& args)
{
    Faults& faults = args.options.faults;
    app.add_option("--model", args.options.modelCode, "model code; an unknown code emulates Z9RXV under that code")
        ->capture_default_str();
    app.add_option("--link", args.linkPath, "create a symbolic link to the terminal at this path");
    app.add_option("--log", args.logPath, "append every exchange to this file");
    app.add_option("--input1", args.input[0], "input signal of channel 1, percent of its range");
    app.add_option("--input2", args.input[1], "input signal of channel 2, percent of its range");
    app.add_flag("--silent", faults.silent, "never reply");
    app.add_flag("--cut-reply", faults.cutReply, "send replies without their carriage return");
    app.add_flag("--garbage", faults.garbage, "send garbage instead of replies");
    app.add_option("--stop-after", faults.stopAfter, "stop replying after this many commands");
    app.add_flag("--real-timing", faults.realTiming, "pace bytes like a 38400-baud line");
    // CLI11 refuses latencies outside 0 to 255 at parse time.
    app.add_option("--adapter-latency", args.options.adapterLatencyMs,
                   "deliver replies at the ticks of a USB adapter's latency timer of this many ms")
        ->check(CLI::Range(0, 255));
    app.add_flag("--adapter-event-char", args.options.adapterEventChar,
                 "the adapter's event character is CR: it passes a reply on when its CR arrives");
    app.add_option("--corrupt-item", faults.corruptItem, "report another value than the stored one for this item");
    app.add_flag("--write-lock", faults.writeLock, "set the write-lock status bit and refuse writes");
}

int RunSimulator(SimulatorArguments& args)
{
    // Blocked before any thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the calling thread's mask, so threads started later also leave these signals
    // to sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Failures in opening, linking or serving become exit status 1.
    try {
        return ServeUntilSignal(args, stopSignals);
    } catch (const std::exception& e) {
        std::cerr << "z9rsim: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace z9sim
