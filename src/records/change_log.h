#pragma once

#include "device/change_entry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The per-user change log: JSON lines in changes.jsonl, the previous file kept as changes.jsonl.1.

// $XDG_STATE_HOME/z9rcfg (else ~/.local/state/z9rcfg); on Windows the user's local
// application data, Z9RCFG. Empty when neither the variable nor a home is known.
std::filesystem::path ChangeLogDirectory();
std::filesystem::path ChangeLogPath();

// Appends whole lines under an exclusive lock (a lock file beside the log), so two programs
// never interleave or lose a line, and starts a new file when the next line would pass the limit.
class CChangeLogFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 10 * 1024 * 1024;

    explicit CChangeLogFile(std::filesystem::path path, std::uintmax_t limit = kDefaultLimit);

    // Throws std::runtime_error naming the file and the reason.
    void Append(const ChangeEntry& entry) const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::uintmax_t m_limit;
};

struct ChangeLogFilter {
    std::optional<std::string> since;  // ISO 8601 UTC; entries at or after it
    std::optional<std::string> port;
    std::optional<std::string> model;  // matches the plain and the "-2" code alike, any case

    bool Matches(const ChangeEntry& entry) const;
};

struct ChangeLogReading {
    std::vector<ChangeEntry> entries;  // oldest first
    int skipped = 0;                   // lines that were no entry
};

// Reads the previous file and then the current one; missing files read as empty.
ChangeLogReading ReadChangeLog(const std::filesystem::path& path, const ChangeLogFilter& filter = {});

// Widens a date or a time without zone ("2026-12-01", "2026-12-01T10:00") to the UTC form the
// entries carry; nothing when the text is no such time.
std::optional<std::string> NormaliseSince(const std::string& text);
