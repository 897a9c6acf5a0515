#include "records/change_log.h"

#include "text/ascii_case.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include "platform/win32_text.h"
#include "platform/win32_windows.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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
    throw std::runtime_error(path.empty() ? reason : PathUtf8(path) + ": " + reason);
}

// Held for one append: the lock file is never replaced, so it outlives the rotation.
class CAppendLock {
public:
    explicit CAppendLock(const fs::path& path)
    {
#ifdef _WIN32
        m_handle = ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED whole{};
        if (m_handle == INVALID_HANDLE_VALUE || !::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole))
            Fail(path, "cannot be locked");
#else
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (m_fd < 0)
            Fail(path, std::generic_category().message(errno));
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
                Fail(path, std::generic_category().message(errno));
#endif
    }
    ~CAppendLock()
    {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);  // closing releases the lock
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    CAppendLock(const CAppendLock&) = delete;
    CAppendLock& operator=(const CAppendLock&) = delete;

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

std::string Environment(const char* name)
{
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value != nullptr ? Utf8FromWide(value) : std::string();
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}

bool ReadLines(const fs::path& path, const ChangeLogFilter& filter, ChangeLogReading& reading)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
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
    code = UpperAscii(code);
    if (code.ends_with("-2"))
        code.resize(code.size() - 2);
    return code;
}

}  // namespace

fs::path ChangeLogDirectory()
{
#ifdef _WIN32
    const std::string local = Environment("LOCALAPPDATA");
    return local.empty() ? fs::path() : fs::path(WideFromUtf8(local)) / "Z9RCFG";
#else
    const std::string state = Environment("XDG_STATE_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (!state.empty() && state.front() == '/')
        return fs::path(state) / "z9rcfg";
    const std::string home = Environment("HOME");
    return home.empty() ? fs::path() : fs::path(home) / ".local" / "state" / "z9rcfg";
#endif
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
    fs::create_directories(m_path.parent_path(), error);
    if (error)
        Fail(m_path.parent_path(), error.message());
    const CAppendLock lock(LockPath(m_path));
    const std::uintmax_t size = fs::exists(m_path, error) ? fs::file_size(m_path, error) : 0;
    if (!error && size > 0 && size + line.size() > m_limit) {
        fs::rename(m_path, RotatedPath(m_path), error);
        if (error)
            Fail(m_path, error.message());
    }
    std::ofstream file(m_path, std::ios::binary | std::ios::app);
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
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
    static const std::regex kTime(R"((\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2})(:\d{2}(?:\.\d{1,3})?)?)?Z?)");
    std::smatch match;
    if (!std::regex_match(text, match, kTime))
        return std::nullopt;
    std::string result = match[1].str() + "T" + (match[2].matched ? match[2].str() : "00:00");
    result += match[3].matched ? match[3].str() : ":00";
    if (result.size() == 19)
        result += ".000";
    while (result.size() < 23)
        result += '0';
    return result + "Z";
}

std::string PathUtf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string CurrentHostName()
{
#ifdef _WIN32
    return Environment("COMPUTERNAME");
#else
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
#endif
}
