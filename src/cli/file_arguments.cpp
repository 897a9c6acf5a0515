/*
 * Builds CLI11 validators that look up the file type of a UTF-8 argument. Each returns an error
 * text, or an empty string to accept the argument.
 */
#include "cli/file_arguments.h"

#include "text/utf8_path.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::file_type TypeOf(const std::string& name)
{
    std::error_code error;
    const fs::file_type type = fs::status(PathFromUtf8(name), error).type();
    // Any lookup error counts as not found, so an inaccessible path is reported as missing.
    return error ? fs::file_type::not_found : type;
}

} // namespace

CLI::Validator ExistingFileArgument()
{
    return CLI::Validator(
        [](std::string& name) -> std::string {
            const fs::file_type type = TypeOf(name);
            if (type == fs::file_type::not_found)
                return "File does not exist: " + name;
            // Any existing type other than a directory is accepted as a file.
            if (type == fs::file_type::directory)
                return "File is actually a directory: " + name;
            return {};
        },
        "FILE");
}

CLI::Validator ExistingFolderArgument()
{
    return CLI::Validator(
        [](std::string& name) -> std::string {
            const fs::file_type type = TypeOf(name);
            if (type == fs::file_type::not_found)
                return "Directory does not exist: " + name;
            // Any existing type other than a directory, not only a regular file, is rejected here.
            if (type != fs::file_type::directory)
                return "Directory is actually a file: " + name;
            return {};
        },
        "DIR");
}
