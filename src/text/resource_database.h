#pragma once

#include "text/xml_reader_writer.h"

#include <functional>
#include <string>
#include <string_view>

// Whatever holds the controls of one dialog: the GUI adapts its windows to it,
// tests use a fake tree.
class IGuiTextTarget {
public:
    virtual ~IGuiTextTarget() = default;
    virtual void SetTitle(const std::string& text) = 0;
    // Calls visit(controlId) for every direct child, first to last.
    virtual void ForEachChild(const std::function<void(int controlId)>& visit) = 0;
    virtual void SetChildText(int controlId, const std::string& text) = 0;
};

// The language file and every lookup by key. Lookups never throw: an absent
// element, a missing file or a broken document all read as "".
class CResourceDatabase {
public:
    // Where Load looks for language files; by default the running program's directory.
    void SetDirectory(std::string directory) { m_strDirectory = std::move(directory); }
    const std::string& Directory() const;

    void Create();
    // Loads and validates fileName (a bare name) from Directory(); throws the wrapped message.
    void Load(const std::string& fileName);
    // Loads and validates a language file held in memory, called name in messages.
    void LoadText(std::string_view xml, const std::string& name);

    std::string GetNodeText(const std::string& xpath) const;
    std::string GetText(std::string_view key) const;
    std::string GetGuiText(int dialogId, int controlId) const;
    std::string GetMessageText(std::string_view key) const;
    std::string GetParameterText(std::string_view parameterKey, std::string_view key) const;
    std::string GetParameterListText(std::string_view parameterKey, std::string_view listKey, int index) const;
    std::string GetLanguageName() const;

    void ApplyGuiTexts(int dialogId, IGuiTextTarget& window) const;

private:
    void LoadChecked(const std::string& name, const std::function<void()>& load);

    CXmlReaderWriter m_xml;
    mutable std::string m_strDirectory;
};

// The one database of the process; never null.
extern CResourceDatabase* g_pResourceDatabase;

// Directory of the running executable ("" when unknown).
std::string ExecutableDirectory();
