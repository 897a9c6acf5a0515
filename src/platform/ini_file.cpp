#include "platform/ini_file.h"

#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string LowerKey(std::string_view key)
{
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

std::string_view NextLine(std::string_view text, std::size_t& pos)
{
    const auto end = text.find_first_of("\r\n", pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return line;
}

[[noreturn]] void ThrowCannotSave(const std::string& path, int error)
{
    throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_CANNOT_SAVE_FILE"),
                                          {path, std::generic_category().message(error)}));
}

// A file descriptor that is closed when it goes out of scope.
class CFileHandle {
public:
    explicit CFileHandle(int fd) : m_fd(fd) {}
    ~CFileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    int Get() const { return m_fd; }
    // Closes now, so that a failing close can be reported.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a new file beside target; permissions follow the process's umask like any new file.
int CreateTemporaryBeside(const std::filesystem::path& target, std::string& tempPath)
{
    static std::atomic<unsigned> s_nCounter{0};
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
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

} // namespace

CIniFile CIniFile::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

CIniFile CIniFile::Parse(std::string_view text)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());

    CIniFile ini;
    CSection* pCurrent = nullptr;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view line = Trim(NextLine(text, pos));
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            const auto name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            pCurrent = &ini.m_sections.emplace_back(CSection{std::string(Trim(name)), {}, {}});
            continue;
        }
        if (pCurrent == nullptr)
            continue;  // lines before the first section belong to none
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            pCurrent->Append(std::string(line), std::nullopt);
        else
            pCurrent->Append(std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1))));
    }
    return ini;
}

const CIniFile::CEntry* CIniFile::CSection::Find(std::string_view key) const
{
    const auto it = firstEntry.find(LowerKey(key));
    return it == firstEntry.end() ? nullptr : &entries[it->second];
}

void CIniFile::CSection::Append(std::string key, std::optional<std::string> value)
{
    firstEntry.try_emplace(LowerKey(key), entries.size());
    entries.push_back({std::move(key), std::move(value)});
}

const CIniFile::CSection* CIniFile::FindSection(std::string_view name) const
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [&](const CSection& section) { return EqualNoCase(section.strName, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

CIniFile::CSection& CIniFile::SectionForWriting(std::string_view name)
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [&](const CSection& section) { return EqualNoCase(section.strName, name); });
    return it != m_sections.end() ? *it : m_sections.emplace_back(CSection{std::string(name), {}, {}});
}

std::optional<std::string> CIniFile::Find(std::string_view section, std::string_view key) const
{
    const CSection* pSection = FindSection(section);
    const CEntry* pEntry = pSection ? pSection->Find(key) : nullptr;
    return pEntry ? pEntry->value : std::nullopt;
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return Find(section, key).value_or(std::string(defaultValue));
}

void CIniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    CSection& target = SectionForWriting(section);
    const auto it = target.firstEntry.find(LowerKey(key));
    if (it != target.firstEntry.end())
        target.entries[it->second].value = std::string(value);
    else
        target.Append(std::string(key), std::string(value));
}

std::string CIniFile::ToText() const
{
    std::string text;
    for (const CSection& section : m_sections) {
        text += "[" + section.strName + "]\r\n";
        for (const CEntry& entry : section.entries)
            text += entry.value ? entry.strKey + "=" + *entry.value + "\r\n" : entry.strKey + "\r\n";
    }
    return text;
}

void CIniFile::Save(const std::string& path) const
{
    std::string tempPath;
    CFileHandle file(CreateTemporaryBeside(path, tempPath));
    if (file.Get() < 0)
        ThrowCannotSave(path, errno);
    const auto discard = [&] {
        const int error = errno;
        ::unlink(tempPath.c_str());
        ThrowCannotSave(path, error);
    };
    // fsync first: a crash right after the rename must not leave an empty file behind.
    if (!WriteAll(file.Get(), ToText()) || ::fsync(file.Get()) != 0)
        discard();
    if (!file.Close())
        discard();
    if (::rename(tempPath.c_str(), path.c_str()) != 0)
        discard();
}
