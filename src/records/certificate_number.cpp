/*
 * Issues certificate numbers from a counter file guarded by a lock file beside it.
 * AllocateCertificateNumber takes the lock, reads the last number, writes the next one atomically
 * and then formats it; the lock lasts until the function returns.
 */
#include "records/certificate_number.h"

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/user_places.h"
#include "records/change_log.h"
#include "text/utf8_path.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string CleanPrefix(const std::string& prefix)
{
    // Example: "Lab 3/a" becomes "LAB3A".
    std::string clean;
    for (char c : prefix)
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-')
            clean += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return clean;
}

// The last number taken; 0 for a file not yet made.
long long ReadCounter(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::stringstream text;
    text << file.rdbuf();
    const std::string value = text.str();
    long long counter = 0;
    // For an empty or all-blank file, npos + 1 wraps to 0, the range is empty and from_chars
    // fails, so the read throws.
    const char* end = value.data() + value.find_last_not_of(" \r\n") + 1;
    const auto [stop, error] = std::from_chars(value.data(), end, counter);
    // A spoilt counter must not start the numbers again from 1.
    if (error != std::errc() || stop != end || counter < 0)
        throw std::runtime_error(PathUtf8(path) + ": not a certificate counter");
    return counter;
}

}  // namespace

fs::path CertificateCounterPath()
{
    const fs::path dir = UserStateDirectory();
    return dir.empty() ? dir : dir / "certificates.counter";
}

std::string AllocateCertificateNumber(const fs::path& counter, const std::string& prefix, int year)
{
    if (counter.empty())
        throw std::runtime_error("no folder for the certificate counter (no home directory)");
    fs::create_directories(counter.parent_path());
    fs::path lockPath = counter;
    lockPath += ".lock";
    const CFileLock lock = CFileLock::OnLockFile(lockPath);
    // The read and the write both happen under the lock, so no two callers ever get the same
    // value.
    const long long next = ReadCounter(counter) + 1;
    WriteFileAtomically(PathUtf8(counter), std::to_string(next) + "\n");
    const std::string clean = CleanPrefix(prefix);
    // Example: prefix "lab" and counter 7 give "LC-LAB-<year>-0007". An empty prefix drops its
    // dash, and counters above 9999 print in full.
    return fmt::format("LC-{}{}{}-{:04d}", clean, clean.empty() ? "" : "-", year, next);
}
