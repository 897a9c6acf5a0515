#pragma once

#include <memory>
#include <string>
#include <vector>

// The program's standard output and error as the user reads them. While an object exists, text
// that std::cout and std::cerr write to a Windows console reaches it as UTF-16 (WriteConsoleW),
// whatever the console's code page, which is left alone as it outlives the program. Pipes, files
// and the terminals of other systems get the UTF-8 bytes as they are.
class CConsoleOutput {
public:
    CConsoleOutput();
    ~CConsoleOutput();
    CConsoleOutput(const CConsoleOutput&) = delete;
    CConsoleOutput& operator=(const CConsoleOutput&) = delete;

private:
    struct Streams;
    std::unique_ptr<Streams> m_pStreams;
};

// The program's arguments (argv[0] first) as UTF-8. Windows reads them as UTF-16
// (GetCommandLineW): the narrow argv has only what the ANSI code page can hold.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);
