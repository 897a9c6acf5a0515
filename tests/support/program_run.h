#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProgramRun {
    int status = -1;  // exit status, or -1 when the program did not run to an exit
    std::string out;
    std::string err;
    bool bEndedInTime = true;  // false when a bounded wait had to kill it
};

// Where and with what environment a program runs; empty means as the test itself.
struct ProgramPlace {
    std::string directory;
    std::vector<std::string> environment;
    int errorFd = -1;  // where the error stream goes instead of being captured (a terminal)
};

// A program (by path) running in the background, both output streams captured.
class CProgramProcess {
public:
    CProgramProcess(const std::string& program, std::vector<std::string> arguments, const ProgramPlace& place = {})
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
        const int outFd = mkstemp(m_outPath);
        const int errFd = mkstemp(m_errPath);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, place.errorFd >= 0 ? place.errorFd : errFd, STDERR_FILENO);
        if (!place.directory.empty())
            posix_spawn_file_actions_addchdir_np(&actions, place.directory.c_str());
        if (posix_spawn(&m_child, program.c_str(), &actions, nullptr, argv.data(),
                        place.environment.empty() ? environ : envp.data()) != 0)
            m_child = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(outFd);
        close(errFd);
    }
    ~CProgramProcess()
    {
        if (m_child > 0)
            Wait(std::chrono::seconds(0));
        std::remove(m_outPath);
        std::remove(m_errPath);
    }
    CProgramProcess(const CProgramProcess&) = delete;
    CProgramProcess& operator=(const CProgramProcess&) = delete;

    pid_t Pid() const { return m_child; }

    void Signal(int signal) const
    {
        if (m_child > 0)
            kill(m_child, signal);
    }

    // Waits for the end, at most bound when one is given; a program still running then is
    // killed and its run marked as not ended in time.
    ProgramRun Wait(std::optional<std::chrono::milliseconds> bound = std::nullopt)
    {
        ProgramRun run;
        if (m_child > 0) {
            int status = 0;
            run.bEndedInTime = WaitWithin(bound, status);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_child = -1;
        }
        run.out = Slurp(m_outPath);
        run.err = Slurp(m_errPath);
        return run;
    }

private:
    bool WaitWithin(std::optional<std::chrono::milliseconds> bound, int& status) const
    {
        if (!bound) {
            waitpid(m_child, &status, 0);
            return true;
        }
        const auto deadline = std::chrono::steady_clock::now() + *bound;
        while (waitpid(m_child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_child, SIGKILL);
                waitpid(m_child, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    static std::string Slurp(const char* path)
    {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    pid_t m_child = -1;
    char m_outPath[32] = "/tmp/z9run_outXXXXXX";
    char m_errPath[32] = "/tmp/z9run_errXXXXXX";
};

// Runs a program (by path) to its end, capturing both output streams.
inline ProgramRun RunProgramAt(const std::string& program, std::vector<std::string> arguments,
                               const ProgramPlace& place = {})
{
    return CProgramProcess(program, std::move(arguments), place).Wait();
}

// The path of a built program of this project.
inline std::string BuiltProgram(const std::string& name)
{
    return std::string(Z9_BIN_DIR) + "/" + name;
}

// Runs a built program of this project to its end, capturing both output streams.
inline ProgramRun RunProgram(const std::string& name, std::vector<std::string> arguments,
                             const ProgramPlace& place = {})
{
    return RunProgramAt(BuiltProgram(name), std::move(arguments), place);
}
