#include "platform/user_name.h"

#include "scoped_environment_variable.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

// The change log's user comes from the system, not from what the environment happens to hold.
TEST(UserName, IsTheAccountsNameWithoutTheLoginVariables)
{
    const CScopedEnvironmentVariable user("USER", std::nullopt);
    const CScopedEnvironmentVariable logname("LOGNAME", std::nullopt);
    const CScopedEnvironmentVariable username("USERNAME", std::nullopt);
    const std::string name = CurrentUserName();
    EXPECT_FALSE(name.empty());
#ifndef _WIN32
    if (const passwd* account = ::getpwuid(::geteuid())) {
        EXPECT_EQ(name, account->pw_name);
    }
#endif
}
