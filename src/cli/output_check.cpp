/*
 * Checks output folders and files before work starts, refusing with a message when one is missing
 * or not writable, and picks a free timestamped .cfg name.
 */
#include "cli/output_check.h"

#include "cli/device_command_support.h"
#include "text/utf8_path.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#ifdef _WIN32
#include <io.h>
#endif
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Writable(const std::string& path)
{
#ifdef _WIN32
    return ::_waccess(PathFromUtf8(path).c_str(), W_OK) == 0;
#else
    return ::access(path.c_str(), W_OK) == 0;
#endif
}

} // namespace

void CheckOutputFolder(const std::string& dir)
{
    std::error_code error;
    // An error while reading the folder counts as no folder.
    if (!fs::is_directory(PathFromUtf8(dir), error))
        Refuse("IDS_CLI_NO_FOLDER", {dir});
    if (!Writable(dir))
        Refuse("IDS_CLI_FOLDER_NOT_WRITABLE", {dir});
}

void CheckOutputFile(const std::string& path)
{
    const fs::path parent = PathFromUtf8(path).parent_path();
    // A bare file name is checked against the current folder.
    CheckOutputFolder(parent.empty() ? std::string(".") : PathUtf8(parent));
    std::error_code error;
    const fs::file_status status = fs::status(PathFromUtf8(path), error);
    // A missing file is accepted, and so is a status that cannot be read; an existing one must be
    // a regular, writable file.
    if (!fs::exists(status))
        return;
    if (!fs::is_regular_file(status) || !Writable(path))
        Refuse("IDS_CLI_CANNOT_WRITE", {path});
}

std::string TimestampedPath(const std::string& dir, const std::string& prefix)
{
    const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(std::chrono::system_clock::to_time_t(
                                                                  std::chrono::system_clock::now())));
    const std::string base = PathUtf8(PathFromUtf8(dir) / (prefix + "_" + stamp));
    fs::path path = PathFromUtf8(base + ".cfg");
    std::error_code error;
    // Names take the form prefix_stamp.cfg in local time, then -2, -3 and so on until one is free;
    // symlink_status counts a dangling link as taken.
    for (int number = 2; fs::exists(fs::symlink_status(path, error)); ++number)
        path = PathFromUtf8(fmt::format("{}-{}.cfg", base, number));
    return PathUtf8(path);
}
