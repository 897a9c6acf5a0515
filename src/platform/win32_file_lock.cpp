#include "platform/file_lock.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <fcntl.h>

namespace {

// Windows locks are mandatory for the bytes they cover; a lock far past the end of any real
// file keeps out other lockers without keeping out readers.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

} // namespace

CFileLock::CFileLock(const std::string& path)
{
    // Not even opened unless regular: opening a device can do something.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return;
    // Shared for deletion, so that saving may still replace the file by its new version.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where)) {
        CloseHandle(file);
        return;
    }
    // The descriptor owns the handle from here; closing it releases the lock.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(file);
        return;
    }
    m_file = CUniqueFd(fd);
}
