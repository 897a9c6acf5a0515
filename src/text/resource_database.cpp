/*
 * Loads the program's language file and answers text lookups by key. Load and LoadText both go
 * through LoadChecked, which runs the load, checks the application, filetype and language
 * elements, and wraps any failure into one "Can't read resource file" message. Each Get… method
 * builds an XPath query for CXmlReaderWriter, and GetNodeText turns every lookup failure into an
 * empty string. The directory of the language files is found on the first Directory() call from
 * the executable's location, unless SetDirectory set it before.
 */
#include "text/resource_database.h"
#include "text/language_directory.h"

#include "text/private_exception.h"
#include "text/text_format.h"
#include "text/utf8_path.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

CResourceDatabase g_defaultDatabase;

// Language files may come from anywhere, so an error text read back into a
// message is cut like the fixed-size buffer it was fetched into.
constexpr std::size_t kErrorBufferSize = 1024;

std::string Truncated(const CPrivateException& error)
{
    // The zeroed buffer and GetErrorMessage keep the result terminated, at most 1023 characters of
    // the message.
    std::array<char, kErrorBufferSize> buffer{};
    error.GetErrorMessage(buffer.data(), buffer.size());
    return buffer.data();
}

// A key is quoted into an XPath literal: an apostrophe would end the literal
// and let the key rewrite the query, so such keys read as absent.
bool IsQuotable(std::string_view key)
{
    return key.find('\'') == std::string_view::npos;
}

} // namespace

CResourceDatabase* g_pResourceDatabase = &g_defaultDatabase;

#ifdef _WIN32
std::string ExecutableDirectory()
{
    // 32768 wide characters covers the longest extended-length Windows path; a return equal to the
    // buffer size means the name was cut, so it is treated as unknown.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return PathUtf8(std::filesystem::path(path).parent_path());
}
#else
std::string ExecutableDirectory()
{
    std::error_code error;
    // On Linux /proc/self/exe links to the running executable; any failure leaves the directory
    // empty.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : PathUtf8(exe.parent_path());
}
#endif

std::vector<std::string> LanguageDirectoryCandidates(const std::string& programDirectory)
{
    const std::filesystem::path beside = PathFromUtf8(programDirectory);
    // The installed layout: /usr/bin gives "/usr/bin/../share/z9rcfg", which lexically_normal
    // turns into "/usr/share/z9rcfg".
    return {programDirectory, PathUtf8((beside / ".." / "share" / "z9rcfg").lexically_normal())};
}

std::string LanguageDirectory(const std::string& programDirectory)
{
    const std::vector<std::string> candidates = LanguageDirectoryCandidates(programDirectory);
    std::error_code error;
    // The share directory wins only when English.lng is absent beside the program and present
    // there; in every other case the program directory is used. The error_code overloads keep
    // exists from throwing, and an error reads as absent.
    if (!std::filesystem::exists(PathFromUtf8(candidates[0]) / "English.lng", error) &&
        std::filesystem::exists(PathFromUtf8(candidates[1]) / "English.lng", error))
        return candidates[1];
    return programDirectory;
}

const std::string& CResourceDatabase::Directory() const
{
    // Cached in a mutable member so the const accessor can fill it; an empty result is worked out
    // again on the next call.
    if (m_strDirectory.empty())
        m_strDirectory = LanguageDirectory(ExecutableDirectory());
    return m_strDirectory;
}

void CResourceDatabase::Create()
{
    m_xml.Create();
}

void CResourceDatabase::Load(const std::string& fileName)
{
    // Joining through PathFromUtf8 and PathUtf8 keeps non-ASCII directory and file names intact on
    // Windows.
    LoadChecked(fileName, [&] { m_xml.Load(PathUtf8(PathFromUtf8(Directory()) / fileName)); });
}

void CResourceDatabase::LoadText(std::string_view xml, const std::string& name)
{
    LoadChecked(name, [&] { m_xml.LoadText(xml); });
}

void CResourceDatabase::LoadChecked(const std::string& fileName, const std::function<void()>& load)
{
    try {
        load();
        // The checks run on the document just loaded; a file that parses but fails them remains
        // the held document when the exception leaves.
        if (GetNodeText("/root/application") != "Z9RCFG" || GetNodeText("/root/filetype") != "language" ||
            GetLanguageName().empty())
            throw CPrivateException("Illegal format");
    } catch (const CPrivateException& error) {
        // Only CPrivateException is caught, from the load or the format check, and both are
        // rewrapped with the file name, e.g. "Can't read resource file "English.lng"." then a line
        // break and "Illegal format".
        throw CPrivateException(
            FormatInserts("Can't read resource file \"%1!s!\".%n%2!s!", {fileName, Truncated(error)}));
    }
}

std::string CResourceDatabase::GetNodeText(const std::string& xpath) const
{
    try {
        // No document, no match or a bad expression all surface here as exceptions, and all become
        // "", so lookups never throw.
        return m_xml.SelectText(xpath);
    } catch (const std::exception&) {
        return {};
    }
}

std::string CResourceDatabase::GetText(std::string_view key) const
{
    if (!IsQuotable(key))
        return {};
    // The key goes inside single quotes, e.g. IDS_X gives /root/text[@name='IDS_X'], which is why
    // the apostrophe check must come first.
    return GetNodeText(fmt::format("/root/text[@name='{}']", key));
}

std::string CResourceDatabase::GetGuiText(int dialogId, int controlId) const
{
    // Integer ids format only as digits and a minus sign, so they need no quoting check.
    return GetNodeText(fmt::format("/root/gui[@name='{}']/text[@name='{}']", dialogId, controlId));
}

std::string CResourceDatabase::GetMessageText(std::string_view key) const
{
    if (!IsQuotable(key))
        return {};
    return GetNodeText(fmt::format("/root/message/text[@name='{}']", key));
}

std::string CResourceDatabase::GetParameterText(std::string_view parameterKey, std::string_view key) const
{
    if (!IsQuotable(parameterKey) || !IsQuotable(key))
        return {};
    return GetNodeText(fmt::format("/root/parameter[@name='{}']/text[@name='{}']", parameterKey, key));
}

std::string CResourceDatabase::GetParameterListText(std::string_view parameterKey, std::string_view listKey,
                                                    int index) const
{
    if (!IsQuotable(parameterKey) || !IsQuotable(listKey))
        return {};
    // Two layouts are read: a text element directly under the list, named by the index, or else an
    // item of that name holding a text. The second is tried whenever the first gives "", including
    // an empty first match.
    std::string text = GetNodeText(
        fmt::format("/root/parameter[@name='{}']/list[@name='{}']/text[@name='{}']", parameterKey, listKey, index));
    if (text.empty())
        text = GetNodeText(fmt::format("/root/parameter[@name='{}']/list[@name='{}']/item[@name='{}']/text",
                                       parameterKey, listKey, index));
    return text;
}

std::string CResourceDatabase::GetLanguageName() const
{
    return GetNodeText("/root/language");
}

void CResourceDatabase::ApplyGuiTexts(int dialogId, IGuiTextTarget& window) const
{
    // Control 0 stands for the dialog's own title; an empty text leaves the window's current text,
    // so a language file need not list every control.
    if (std::string title = GetGuiText(dialogId, 0); !title.empty())
        window.SetTitle(title);
    window.ForEachChild([&](int controlId) {
        if (std::string text = GetGuiText(dialogId, controlId); !text.empty())
            window.SetChildText(controlId, text);
    });
}
