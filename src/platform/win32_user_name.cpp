/*
 * Gives the Windows user name as UTF-8, or empty on failure; GetUserNameW's size counts the
 * terminator, hence size - 1.
 */
#include "platform/user_name.h"

#include "platform/win32_text.h"
#include "platform/win32_windows.h"

#include <lmcons.h>

std::string CurrentUserName()
{
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (::GetUserNameW(name, &size) && size > 1)
        return Utf8FromWide(std::wstring_view(name, size - 1));
    return "";
}
