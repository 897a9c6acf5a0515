/*
 * Takes the first non-empty of USER, LOGNAME and USERNAME, else "".
 */
#include "platform/user_places.h"

std::string CurrentUserName()
{
    for (const char* name : {"USER", "LOGNAME", "USERNAME"})
        if (std::string value = EnvironmentText(name); !value.empty())
            return value;
    return "";
}
