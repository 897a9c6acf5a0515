#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IUserSettings;

// The configuration files last opened or saved on the file side, newest first, kept in the
// user settings ([RecentFiles] File1 … File8) so that every run offers them.
class CRecentFiles {
public:
    static constexpr std::size_t kMaxFiles = 8;

    explicit CRecentFiles(IUserSettings& settings) : m_settings(settings) {}

    std::vector<std::string> Paths() const;
    // Puts the file first by its absolute path, which it returns; an older entry of the file
    // goes, and a ninth drops off.
    std::string Add(const std::string& path);
    void Remove(const std::string& path);

private:
    void Store(const std::vector<std::string>& paths);

    IUserSettings& m_settings;
};
