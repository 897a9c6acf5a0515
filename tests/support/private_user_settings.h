#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Device commands store the port they used and record their writes in the change log. A test
// program that includes this keeps that store and that log, its own and its child programs', in a
// scratch folder instead of the user's: the Qt store takes its folder from XDG_CONFIG_HOME, read
// before the first test runs, the change log from XDG_STATE_HOME.
class CPrivateUserSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("z9_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

private:
    std::filesystem::path m_dir;
};

// gtest owns the environment.
inline ::testing::Environment* const g_pPrivateUserSettings =
    ::testing::AddGlobalTestEnvironment(new CPrivateUserSettings);
#endif
