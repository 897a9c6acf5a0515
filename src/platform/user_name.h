#pragma once

#include <string>

// The account the program runs under, as the system names it (the login name in the environment
// where the system has no name for it); "" when neither knows.
std::string CurrentUserName();
