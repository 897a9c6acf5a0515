// Starts the installer package of the tool beside the current directory and ends at once.
// Silent by design; the exit status says whether the installer could be started.
#ifdef _WIN32

#include <windows.h>

#include <cwchar>
#include <iterator>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it lives in a writable buffer.
    wchar_t commandLine[1024];
    std::wcsncpy(commandLine, L"msiexec /i App_x86 SETUPVAR1=0", std::size(commandLine) - 1);
    commandLine[std::size(commandLine) - 1] = L'\0';
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &process))
        return 1;
    // The installer outlives us; we never wait for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

#else

#include <spawn.h>

extern char** environ;

int main()
{
    char program[] = "msiexec";
    char install[] = "/i";
    char package[] = "App_x86";
    char property[] = "SETUPVAR1=0";
    char* const argv[] = {program, install, package, property, nullptr};
    pid_t child = 0;
    return posix_spawnp(&child, program, nullptr, nullptr, argv, environ) == 0 ? 0 : 1;
}

#endif
