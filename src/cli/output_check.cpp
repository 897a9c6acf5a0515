#include "cli/output_check.h"

#include "cli/device_command_support.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Writable(const fs::path& path)
{
    return ::access(path.string().c_str(), W_OK) == 0;
}

} // namespace

void CheckOutputFolder(const std::string& dir)
{
    std::error_code error;
    if (!fs::is_directory(dir, error))
        Refuse("IDS_CLI_NO_FOLDER", {dir});
    if (!Writable(dir))
        Refuse("IDS_CLI_FOLDER_NOT_WRITABLE", {dir});
}

void CheckOutputFile(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    CheckOutputFolder(parent.empty() ? std::string(".") : parent.string());
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status))
        return;
    if (!fs::is_regular_file(status) || !Writable(path))
        Refuse("IDS_CLI_CANNOT_WRITE", {path});
}

std::string TimestampedPath(const std::string& dir, const std::string& prefix)
{
    const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", fmt::localtime(std::chrono::system_clock::to_time_t(
                                                                  std::chrono::system_clock::now())));
    const fs::path base = fs::path(dir) / (prefix + "_" + stamp);
    fs::path path = base.string() + ".cfg";
    std::error_code error;
    for (int number = 2; fs::exists(fs::symlink_status(path, error)); ++number)
        path = fmt::format("{}-{}.cfg", base.string(), number);
    return path.string();
}
