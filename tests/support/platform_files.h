#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

// What a file name can lead to besides a regular file, and what the system says of it, on
// POSIX and on Windows.

// A device. A read of the POSIX one would never end: it gives bytes for ever.
#ifdef _WIN32
inline constexpr const char* kDeviceFile = "NUL";
#else
inline constexpr const char* kDeviceFile = "/dev/zero";
#endif

// Makes path a named pipe, whose read would wait for ever for a writer; Windows has none in
// its file system, so a folder stands in.
inline void MakeNonRegularFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
#else
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
#endif
}

// The reason given when a file is to be made in a folder that does not exist.
inline std::string MissingFolderReason()
{
#ifdef _WIN32
    return std::system_category().message(3);  // ERROR_PATH_NOT_FOUND
#else
    return std::generic_category().message(ENOENT);
#endif
}
