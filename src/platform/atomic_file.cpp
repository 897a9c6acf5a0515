#include "platform/atomic_file.h"

#include "platform/unique_fd.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The kernel gives up on a chain of links at the same length.
constexpr int kMaxLinkHops = 40;

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

std::string MessageReason(const char* key, const std::string& path)
{
    return FormatInserts(g_pResourceDatabase->GetMessageText(key), {path});
}

bool WriteAllAt(int fd, std::string_view data)
{
    off_t offset = 0;
    while (!data.empty()) {
        const ssize_t written = ::pwrite(fd, data.data(), data.size(), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// The file a chain of symbolic links ends at; path itself when it is none.
fs::path FollowLinks(const fs::path& path)
{
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return current;
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            throw CFileWriteError(SystemReason(error.value()), true);
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw CFileWriteError(SystemReason(ELOOP), true);
}

// Creates a new file beside target; permissions follow the process's umask like any new file.
int CreateTemporaryBeside(const fs::path& target, std::string& tempPath)
{
    static std::atomic<unsigned> s_nCounter{0};
    const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = (directory / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
                                 + std::to_string(s_nCounter++) + ".tmp"))
                       .string();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the place of the old one with the old one's owner, group and mode;
// false when the mode could not be set.
bool TakeOverAttributes(int fd, const struct stat& previous)
{
    // Only the superuser may give a file away, and an owner only to a group of its own; what
    // is not allowed stays as the new file has it.
    if (::fchown(fd, previous.st_uid, previous.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), previous.st_gid);
    }
    // The mode comes last: a change of owner clears the set-id bits.
    return ::fchmod(fd, previous.st_mode & 07777) == 0;
}

void FlushDirectory(const fs::path& file)
{
    // The rename is on the disk only once the directory is; a failure here loses nothing
    // that a crash would not.
    const fs::path directory = file.has_parent_path() ? file.parent_path() : ".";
    const CUniqueFd handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Get() >= 0)
        ::fsync(handle.Get());
}

void ReplaceByRename(const fs::path& target, std::string_view text, const struct stat* pPrevious)
{
    const bool previousKept = pPrevious != nullptr;
    std::string tempPath;
    CUniqueFd file(CreateTemporaryBeside(target, tempPath));
    if (file.Get() < 0)
        throw CFileWriteError(SystemReason(errno), previousKept);
    const auto discard = [&](int error) {
        ::unlink(tempPath.c_str());
        throw CFileWriteError(SystemReason(error), previousKept, true);
    };
    if (pPrevious != nullptr && !TakeOverAttributes(file.Get(), *pPrevious))
        discard(errno);
    // fsync first: a crash right after the rename must not leave an empty file behind.
    if (!WriteAllAt(file.Get(), text) || ::fsync(file.Get()) != 0)
        discard(errno);
    if (!file.Close())
        discard(errno);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        discard(errno);
    FlushDirectory(target);
}

void RewriteInPlace(const fs::path& target, std::string_view text)
{
    const CUniqueFd file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0)
        throw CFileWriteError(SystemReason(errno), true);
    if (!S_ISREG(info.st_mode))
        throw CFileWriteError(MessageReason("IDS_MSG_FILE_NOT_REGULAR", target.string()), true);
    if (!text.empty()) {
        const int reserved = ::posix_fallocate(file.Get(), 0, static_cast<off_t>(text.size()));
        if (reserved != 0)
            throw CFileWriteError(SystemReason(reserved), true, true);
    }
    if (!WriteAllAt(file.Get(), text) || ::ftruncate(file.Get(), static_cast<off_t>(text.size())) != 0
        || ::fsync(file.Get()) != 0)
        throw CFileWriteError(SystemReason(errno), false, true);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view text)
{
    const fs::path target = FollowLinks(path);
    struct stat previous {};
    if (::stat(target.c_str(), &previous) != 0) {
        if (errno != ENOENT)
            throw CFileWriteError(SystemReason(errno), false);
        ReplaceByRename(target, text, nullptr);
        return;
    }
    if (!S_ISREG(previous.st_mode))
        throw CFileWriteError(MessageReason("IDS_MSG_FILE_NOT_REGULAR", target.string()), true);
    if ((previous.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw CFileWriteError(MessageReason("IDS_MSG_FILE_READ_ONLY", target.string()), true);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw CFileWriteError(SystemReason(errno), true);
    if (previous.st_nlink > 1)
        RewriteInPlace(target, text);
    else
        ReplaceByRename(target, text, &previous);
}
