#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

// Device commands store the port they used and record their writes in the change log. A test
// program that includes this keeps that store and that log, its own and its child programs', in a
// scratch folder instead of the user's: the Qt store takes its folder from XDG_CONFIG_HOME, read
// before the first test runs, the change log from XDG_STATE_HOME (LOCALAPPDATA on Windows, where
// test programs running side by side under one Wine prefix would otherwise share one log).
class CPrivateUserSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
#ifdef _WIN32
        m_dir = std::filesystem::temp_directory_path() / ("z9_settings_" + std::to_string(::_getpid()));
        std::filesystem::create_directories(m_dir);
        ::_wputenv_s(L"LOCALAPPDATA", m_dir.c_str());
#else
        m_dir = std::filesystem::temp_directory_path() / ("z9_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
#endif
    }
    void TearDown() override
    {
        std::error_code ignored;  // a child still holding a file must not fail the run
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::filesystem::path m_dir;
};

// gtest owns the environment.
inline ::testing::Environment* const g_pPrivateUserSettings =
    ::testing::AddGlobalTestEnvironment(new CPrivateUserSettings);
