#include "platform/console_output.h"

// POSIX terminals take UTF-8 as it is.
struct CConsoleOutput::Streams {};

CConsoleOutput::CConsoleOutput() = default;
CConsoleOutput::~CConsoleOutput() = default;

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv)
{
    return {argv, argv + argc};
}
