#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Files the program reads are never larger than these; a file past its limit is refused
// before it is read, so junk cannot take the memory or the time of the process.
constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;    // a real one holds about 10 KB
constexpr std::size_t kMaxTableFileBytes = 1024 * 1024;     // 111 points take about 2.5 KB
constexpr std::size_t kMaxLanguageFileBytes = 4 * 1024 * 1024;  // a real one holds about 25 KB

// The bytes of the regular file at path (a symbolic link is followed). Nothing when it does
// not exist or cannot be opened for reading. A device, a pipe, a directory or any other
// non-regular file is refused with "IDS_MSG_FILE_NOT_REGULAR", a file of more than maxBytes
// with "IDS_MSG_FILE_TOO_LARGE"; both are opened without blocking and never read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);
