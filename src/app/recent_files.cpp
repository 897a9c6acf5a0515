/*
 * Keeps the recent-file list as eight numbered entries of the RecentFiles section. Paths reads
 * them in order, skipping blanks and repeats. Add and Remove rebuild the whole list, and Store
 * writes back every entry, blanking the unused ones.
 */
#include "app/recent_files.h"

#include "platform/user_settings.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kSection = "RecentFiles";

std::string Entry(std::size_t index)
{
    // Entries are numbered from one: index 0 is File1.
    return "File" + std::to_string(index + 1);
}

}  // namespace

std::vector<std::string> CRecentFiles::Paths() const
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kMaxFiles; ++i) {
        std::string path = m_settings.GetProfileString(kSection, Entry(i), "");
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::string CRecentFiles::Add(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When no absolute path can be formed the path is kept as given; normalising drops "." parts,
    // so "dir/./a.cfg" and "dir/a.cfg" make one entry.
    const std::string entry = error ? path : absolute.lexically_normal().string();
    std::vector<std::string> paths = Paths();
    std::erase(paths, entry);
    paths.insert(paths.begin(), entry);
    paths.resize(std::min(paths.size(), kMaxFiles));
    Store(paths);
    return entry;
}

void CRecentFiles::Remove(const std::string& path)
{
    std::vector<std::string> paths = Paths();
    std::erase(paths, path);
    Store(paths);
}

void CRecentFiles::Store(const std::vector<std::string>& paths)
{
    for (std::size_t i = 0; i < kMaxFiles; ++i)
        m_settings.WriteProfileString(kSection, Entry(i), i < paths.size() ? paths[i] : std::string());
}
