#pragma once

// Windows has no per-process file size limit; tests that need one do not run there.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// Runs work in a child process whose files may not grow past limit bytes, so that a write
// fails part-way with EFBIG, and returns the status work exits with (-1 when the child did
// not exit). The limit stays in the child: the tests keep theirs.
inline int ExitStatusWithFileSizeLimit(rlim_t limit, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
#endif
