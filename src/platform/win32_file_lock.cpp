#include "platform/file_lock.h"

#include "platform/win32_windows.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <stdexcept>

// Windows cannot replace a file that any handle holds open without sharing it for deletion,
// and Wine refuses even then; a lock held on the file would make its own save fail. So
// nothing is locked on Windows: two programs changing one file at once may lose one change.
CFileLock::CFileLock(const std::string&) {}

// A lock file is never replaced, so it can be held.
CFileLock CFileLock::OnLockFile(const std::filesystem::path& path)
{
    CUniqueFd file(::_wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
    const auto handle = file.Get() < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(file.Get()));
    OVERLAPPED whole{};
    if (handle == INVALID_HANDLE_VALUE || !::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        const std::u8string name = path.u8string();
        throw std::runtime_error(std::string(name.begin(), name.end()) + ": cannot be locked");
    }
    return CFileLock(std::move(file));  // closing the descriptor releases the lock
}
