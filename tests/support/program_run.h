#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1;  // exit status, or -1 when the program did not run to an exit
    std::string out;
    std::string err;
};

// Where and with what environment a program runs; empty means as the test itself.
struct ProgramPlace {
    std::string directory;
    std::vector<std::string> environment;
};

// Runs a program (by path) to its end, capturing both output streams.
inline ProgramRun RunProgramAt(const std::string& program, std::vector<std::string> arguments,
                               const ProgramPlace& place = {})
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = place.environment;
    std::vector<char*> envp;
    for (std::string& variable : environmentTexts)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char outPath[] = "/tmp/z9run_outXXXXXX";
    char errPath[] = "/tmp/z9run_errXXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    if (!place.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, place.directory.c_str());
    pid_t child = -1;
    ProgramRun run;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(),
                    place.environment.empty() ? environ : envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    auto slurp = [](const char* path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        std::remove(path);
        return text.str();
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// Runs a built program of this project to its end, capturing both output streams.
inline ProgramRun RunProgram(const std::string& name, std::vector<std::string> arguments,
                             const ProgramPlace& place = {})
{
    return RunProgramAt(std::string(Z9_BIN_DIR) + "/" + name, std::move(arguments), place);
}
