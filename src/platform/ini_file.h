#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An INI file with the lookup rules of the Windows private-profile functions:
// sections and keys match case-insensitively, the first match wins, order is kept,
// a value runs to the end of its line (no quoting), blanks around keys and values
// are trimmed. Loaded once, edited in memory, saved once.
class CIniFile {
public:
    // A missing or unreadable file reads as an empty one, as the platform's profile functions do;
    // anything but a regular file, and a file past kMaxConfigFileBytes, is refused (ReadRegularFile).
    static CIniFile Load(const std::string& path);
    static CIniFile Parse(std::string_view text);

    // The value of the first matching key in the first matching section; nothing when absent.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The line (from 1) of the file the matching key came from; nothing when absent or set in memory.
    std::optional<int> LineOf(std::string_view section, std::string_view key) const;

    // Replaces the first matching key's value, or appends the key (and the section) at the end.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    // "key=value" lines ending in CR LF, sections in insertion order.
    std::string ToText() const;

    // Writes through WriteFileAtomically, so a failure keeps the previous file; throws
    // "IDS_MSG_CANNOT_SAVE_FILE" with the path and the reason, or "IDS_MSG_CANNOT_SAVE_NEW_FILE"
    // when there was no previous file or it could not be kept.
    void Save(const std::string& path) const;

private:
    struct CEntry {
        std::string strKey;
        std::optional<std::string> value;  // a line without "=" names a key without a value
        std::optional<int> line;            // where Parse found it
    };
    struct CSection {
        std::string strName;
        std::vector<CEntry> entries;
        std::unordered_map<std::string, std::size_t> firstEntry;  // lower-case key → its first entry

        const CEntry* Find(std::string_view key) const;
        void Append(std::string key, std::optional<std::string> value, std::optional<int> line = std::nullopt);
    };

    const CSection* FindSection(std::string_view name) const;
    const CEntry* FindEntry(std::string_view section, std::string_view key) const;
    CSection& SectionForWriting(std::string_view name);

    std::vector<CSection> m_sections;
};
