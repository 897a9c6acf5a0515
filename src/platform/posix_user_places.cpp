/*
 * Finds the state directory, the host name and environment text from POSIX calls and variables.
 */
#include "platform/user_places.h"

#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

fs::path UserStateDirectory()
{
    const std::string state = EnvironmentText("XDG_STATE_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (!state.empty() && state.front() == '/')
        return fs::path(state) / "z9rcfg";
    const std::string home = EnvironmentText("HOME");
    return home.empty() ? fs::path() : fs::path(home) / ".local" / "state" / "z9rcfg";
}

std::string CurrentHostName()
{
    char name[256] = {};
    // One byte short of the zeroed buffer, so a name cut at the limit still ends in a NUL.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
