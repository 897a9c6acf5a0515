/*
 * Parses INI text into sections kept in file order, each with its entries and a map from each
 * lower-cased key to its first entry. Lookups take the first section whose name matches without
 * regard to ASCII case, then that map. ToText writes every section and entry back with CR LF, and
 * Save hands it to WriteFileAtomically. Comments and lines before the first section are dropped
 * while parsing, so a save does not keep them.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/ascii_case.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return LowerAscii(a) == LowerAscii(b);
}

// Takes the text from pos up to the next CR or LF and moves pos one character past it, so "a\r\nb"
// gives "a", then an empty line between CR and LF, then "b"; Parse skips the empty one.
std::string_view NextLine(std::string_view text, std::size_t& pos)
{
    const auto end = text.find_first_of("\r\n", pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return line;
}

} // namespace

CIniFile CIniFile::Load(const std::string& path)
{
    return Parse(ReadRegularFile(path, kMaxConfigFileBytes).value_or(std::string()));
}

CIniFile CIniFile::Parse(std::string_view text)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark is dropped so that it cannot become part of the first section name
    // or key.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());

    CIniFile ini;
    CSection* pCurrent = nullptr;
    int lineNumber = 1;
    std::size_t counted = 0;  // line breaks before here are in lineNumber
    for (std::size_t pos = 0; pos < text.size();) {
        // Only LF is counted, so a CR LF pair advances lineNumber once; counting from counted to
        // pos covers each byte once over the whole loop.
        lineNumber += static_cast<int>(std::count(text.begin() + counted, text.begin() + pos, '\n'));
        counted = pos;
        const std::string_view line = TrimAsciiBlanks(NextLine(text, pos));
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The name runs to the last ']', or to the end of the line when there is none: "[ Main
            // ] x" gives "Main". A repeated name opens another section, which lookups never reach
            // past the first.
            const auto close = line.rfind(']');
            const auto name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
            pCurrent = &ini.m_sections.emplace_back(CSection{std::string(TrimAsciiBlanks(name)), {}, {}});
            continue;
        }
        if (pCurrent == nullptr)
            continue;  // lines before the first section belong to none
        // Split at the first '=', so "a = b = c" gives key "a" and value "b = c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            pCurrent->Append(std::string(line), std::nullopt, lineNumber);
        else
            pCurrent->Append(std::string(TrimAsciiBlanks(line.substr(0, equals))),
                             std::string(TrimAsciiBlanks(line.substr(equals + 1))), lineNumber);
    }
    return ini;
}

const CIniFile::CEntry* CIniFile::CSection::Find(std::string_view key) const
{
    const auto it = firstEntry.find(LowerAscii(key));
    return it == firstEntry.end() ? nullptr : &entries[it->second];
}

void CIniFile::CSection::Append(std::string key, std::optional<std::string> value, std::optional<int> line)
{
    // try_emplace leaves an existing index alone, so a repeated key stays reachable only through
    // its first entry while the later ones are still written back.
    firstEntry.try_emplace(LowerAscii(key), entries.size());
    entries.push_back({std::move(key), std::move(value), line});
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

const CIniFile::CEntry* CIniFile::FindEntry(std::string_view section, std::string_view key) const
{
    const CSection* pSection = FindSection(section);
    return pSection ? pSection->Find(key) : nullptr;
}

std::optional<std::string> CIniFile::Find(std::string_view section, std::string_view key) const
{
    const CEntry* pEntry = FindEntry(section, key);
    return pEntry ? pEntry->value : std::nullopt;
}

std::optional<int> CIniFile::LineOf(std::string_view section, std::string_view key) const
{
    const CEntry* pEntry = FindEntry(section, key);
    return pEntry ? pEntry->line : std::nullopt;
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return Find(section, key).value_or(std::string(defaultValue));
}

void CIniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    CSection& target = SectionForWriting(section);
    // The stored key keeps its spelling from the file; a new key is appended with no line, so
    // LineOf reports nothing for it.
    const auto it = target.firstEntry.find(LowerAscii(key));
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
        // A key read without '=' is written back bare.
        for (const CEntry& entry : section.entries)
            text += entry.value ? entry.strKey + "=" + *entry.value + "\r\n" : entry.strKey + "\r\n";
    }
    return text;
}

void CIniFile::Save(const std::string& path) const
{
    try {
        WriteFileAtomically(path, ToText());
    } catch (const CFileWriteError& error) {
        // Only a file that was there can have been kept.
        const char* key = error.PreviousKept() ? "IDS_MSG_CANNOT_SAVE_FILE" : "IDS_MSG_CANNOT_SAVE_NEW_FILE";
        // The path and the reason from CFileWriteError fill the message's two inserts.
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText(key), {path, error.what()}));
    }
}
