/*
 * Appends change entries to a per-user JSON-lines log and reads them back through a filter. An
 * append takes a lock file beside the log, renames the current file to the .1 name when the new
 * line would pass the size limit, replacing any older .1, and then appends the line. Reading goes
 * through .1 first and then the current file, so entries come out oldest first. Lines that cannot
 * be read are counted, not fatal.
 */
#include "records/change_log.h"

#include "platform/file_lock.h"
#include "text/utf8_path.h"
#include "platform/user_places.h"
#include "text/ascii_case.h"

#include <fstream>
#include <regex>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "changes.jsonl";

fs::path RotatedPath(const fs::path& path)
{
    fs::path rotated = path;
    rotated += ".1";
    return rotated;
}

fs::path LockPath(const fs::path& path)
{
    fs::path lock = path;
    lock += ".lock";
    return lock;
}

[[noreturn]] void Fail(const fs::path& path, const std::string& reason)
{
    // With an empty path the message is the reason alone.
    throw std::runtime_error(path.empty() ? reason : PathUtf8(path) + ": " + reason);
}

bool ReadLines(const fs::path& path, const ChangeLogFilter& filter, ChangeLogReading& reading)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        // CRLF line endings are accepted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Unreadable lines are counted in skipped and do not stop the read; lines that the filter
        // leaves out are not counted.
        if (auto entry = FromJsonLine(line)) {
            if (filter.Matches(*entry))
                reading.entries.push_back(std::move(*entry));
        } else {
            ++reading.skipped;
        }
    }
    return true;
}

std::string BaseModel(std::string code)
{
    // Example: "ab-2" and "AB" both become "AB".
    code = UpperAscii(code);
    if (code.ends_with("-2"))
        code.resize(code.size() - 2);
    return code;
}

}  // namespace

fs::path ChangeLogDirectory()
{
    return UserStateDirectory();
}

fs::path ChangeLogPath()
{
    const fs::path dir = ChangeLogDirectory();
    return dir.empty() ? dir : dir / kFileName;
}

CChangeLogFile::CChangeLogFile(fs::path path, std::uintmax_t limit) : m_path(std::move(path)), m_limit(limit) {}

void CChangeLogFile::Append(const ChangeEntry& entry) const
{
    if (m_path.empty())
        Fail(m_path, "no folder for the change log (no home directory)");
    const std::string line = ToJsonLine(entry) + "\n";
    std::error_code error;
    // The error_code overload lets the failure name the folder rather than throw a
    // filesystem_error.
    fs::create_directories(m_path.parent_path(), error);
    if (error)
        Fail(m_path.parent_path(), error.message());
    const CFileLock lock = CFileLock::OnLockFile(LockPath(m_path));
    // If exists or file_size fails, error is set and no rotation is done, but the append still
    // goes ahead. An empty file is never rotated, even when one line passes the limit. Example:
    // with a 10 MiB limit, a file 50 bytes short of it and an 80-byte line, the file is rotated
    // first.
    const std::uintmax_t size = fs::exists(m_path, error) ? fs::file_size(m_path, error) : 0;
    if (!error && size > 0 && size + line.size() > m_limit) {
        fs::rename(m_path, RotatedPath(m_path), error);
        if (error)
            Fail(m_path, error.message());
    }
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
    // The flush brings write errors to light before the check. The lock is held until the function
    // returns.
    file.flush();
    if (!file)
        Fail(m_path, "cannot be written");
}

bool ChangeLogFilter::Matches(const ChangeEntry& entry) const
{
    // Entries carry one fixed form, so their texts order as their times.
    return (!since || entry.time >= *since) && (!port || entry.port == *port)
        && (!model || BaseModel(entry.model) == BaseModel(*model));
}

ChangeLogReading ReadChangeLog(const fs::path& path, const ChangeLogFilter& filter)
{
    ChangeLogReading reading;
    ReadLines(RotatedPath(path), filter, reading);
    ReadLines(path, filter, reading);
    return reading;
}

std::optional<std::string> NormaliseSince(const std::string& text)
{
    // Example: a date with "10:00" gets ":00" seconds, making 19 characters, then ".000" and "Z";
    // ":05.5" is padded to ":05.500". A trailing Z is accepted and written again at the end.
    static const std::regex kTime(R"((\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2})(:\d{2}(?:\.\d{1,3})?)?)?Z?)");
    std::smatch match;
    if (!std::regex_match(text, match, kTime))
        return std::nullopt;
    // A date with no time means midnight.
    std::string result = match[1].str() + "T" + (match[2].matched ? match[2].str() : "00:00");
    result += match[3].matched ? match[3].str() : ":00";
    if (result.size() == 19)
        result += ".000";
    // A short fraction is padded to three digits, giving the fixed 24-character form that the
    // entries carry.
    while (result.size() < 23)
        result += '0';
    return result + "Z";
}

