/*
 * Reads the per-user state folder and the host name from environment variables, taking their
 * values as UTF-16 and giving UTF-8.
 */
#include "platform/user_places.h"

#include "platform/win32_text.h"
#include "platform/win32_windows.h"

#include <cstdlib>

namespace fs = std::filesystem;

fs::path UserStateDirectory()
{
    // Without LOCALAPPDATA the path is empty, which callers take to mean that no folder is known.
    const std::string local = EnvironmentText("LOCALAPPDATA");
    return local.empty() ? fs::path() : fs::path(WideFromUtf8(local)) / "Z9RCFG";
}

std::string CurrentHostName()
{
    return EnvironmentText("COMPUTERNAME");
}

std::string EnvironmentText(const char* name)
{
    // Each byte of the name is widened on its own, so the name must be ASCII.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value != nullptr ? Utf8FromWide(value) : std::string();
}
