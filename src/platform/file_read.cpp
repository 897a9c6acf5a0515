#include "platform/file_read.h"

#include "platform/unique_fd.h"
#include "text/utf8_path.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include "platform/win32_text.h"
#endif

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace {

#ifdef _WIN32
// Binary, or the C runtime would change line ends; opens never block on Windows.
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#endif

// The language file's text; its own English while no language file is loaded (the file
// refused may be the language file itself).
[[noreturn]] void Refuse(const char* key, std::string_view english, std::initializer_list<std::string_view> inserts)
{
    const std::string text = g_pResourceDatabase->GetMessageText(key);
    throw CPrivateException(FormatInserts(text.empty() ? english : std::string_view(text), inserts));
}

[[noreturn]] void RefuseNotRegular(const std::string& path)
{
    Refuse("IDS_MSG_FILE_NOT_REGULAR", "%1 is not a regular file.", {path});
}

[[noreturn]] void RefuseTooLarge(const std::string& path, std::size_t maxBytes)
{
    Refuse("IDS_MSG_FILE_TOO_LARGE", "%1 is larger than %2 bytes, which no file of this kind reaches.",
           {path, std::to_string(maxBytes)});
}

int OpenForReading(const std::string& path)
{
#ifdef _WIN32
    return ::_wopen(WideFromUtf8(path).c_str(), kReadFlags);
#else
    return ::open(path.c_str(), kReadFlags);
#endif
}

} // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    // Refused before it is opened: opening a serial port or a tape drive does something.
    std::error_code error;
    const auto type = std::filesystem::status(PathFromUtf8(path), error).type();
    if (!error && type != std::filesystem::file_type::regular)
        RefuseNotRegular(path);
    // Checked again on what was opened, in case the name changed in between; without
    // O_NONBLOCK, opening a pipe with no writer would wait for ever.
    const CUniqueFd file(OpenForReading(path));
    if (file.Get() < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        RefuseNotRegular(path);
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        RefuseTooLarge(path, maxBytes);
    // The file may grow while it is read: one byte past the limit is enough to know.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    while (bytes.size() <= maxBytes) {
        const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
    RefuseTooLarge(path, maxBytes);
}
