#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pugi { class xml_document; }

// A thin wrapper around one XML document with XPath 1.0 text selection.
class CXmlReaderWriter {
public:
    CXmlReaderWriter();
    ~CXmlReaderWriter();
    CXmlReaderWriter(const CXmlReaderWriter&) = delete;
    CXmlReaderWriter& operator=(const CXmlReaderWriter&) = delete;

    // Replaces the held document by an empty one with a "root" element.
    void Create();
    // Holds the file's document on success; throws "CXmlReaderWriter::Load failed" otherwise,
    // or the refusal of ReadRegularFile (kMaxLanguageFileBytes), keeping the previous document.
    void Load(const std::string& path);
    // The same for a document held in memory.
    void LoadText(std::string_view text);
    // Text of the first node the expression selects, relative to the root element;
    // throws CPrivateException when there is no document, no match or a bad expression.
    std::string SelectText(const std::string& xpath) const;

private:
    std::unique_ptr<pugi::xml_document> m_pDocument;
};
