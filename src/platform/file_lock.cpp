#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether fd is a regular file that now holds the lock.
bool LockRegularFile(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

} // namespace

CFileLock CFileLock::OnLockFile(const std::filesystem::path& path)
{
    CUniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (file.Get() < 0)
        throw std::runtime_error(path.string() + ": " + std::generic_category().message(errno));
    while (::flock(file.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            throw std::runtime_error(path.string() + ": " + std::generic_category().message(errno));
    return CFileLock(std::move(file));
}

CFileLock::CFileLock(const std::string& path)
{
    for (;;) {
        // Not even opened unless regular: opening a device can do something.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
            return;
        CUniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat held {};
        if (file.Get() < 0 || !LockRegularFile(file.Get()) || ::fstat(file.Get(), &held) != 0
            || ::stat(path.c_str(), &named) != 0)
            return;
        if (SameFile(held, named)) {
            m_file = std::move(file);
            return;
        }
        // Replaced while this waited: the name holds the next writer's file now.
    }
}
