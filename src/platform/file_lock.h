#pragma once

#include "platform/unique_fd.h"

#include <filesystem>
#include <string>

// An exclusive advisory lock (flock) on a file for the length of a read-modify-write, so
// that two programs that change one file at the same time each see the other's change.
// Saving replaces the file by a new one; a lock that ends up on the file a name held before
// is taken again on the one it holds now. Programs that take no lock are not held back.
class CFileLock {
public:
    // Waits for the lock. A file that cannot be opened for reading, or that is no regular
    // file, is not locked: reading it fails with its own message.
    explicit CFileLock(const std::string& path);

    // A file kept only to be locked, never replaced (so a lock on it outlasts what it guards
    // being renamed), created when absent. Throws std::runtime_error naming the file when it
    // cannot be opened or locked.
    static CFileLock OnLockFile(const std::filesystem::path& path);

    bool IsLocked() const { return m_file.Get() >= 0; }

private:
    explicit CFileLock(CUniqueFd file) : m_file(std::move(file)) {}

    CUniqueFd m_file{-1};
};
