/*
 * Holds one pugixml document and answers XPath text queries on it. Create, Load and LoadText each
 * build a complete new document before swapping it in, so a failed load keeps the previous one.
 * SelectText reports every failure as a CPrivateException carrying the system's text for an errno
 * code.
 */
#include "text/xml_reader_writer.h"

#include "platform/file_read.h"
#include "text/private_exception.h"

#include <pugixml.hpp>

#include <cerrno>

namespace {

const char* const kLoadFailed = "CXmlReaderWriter::Load failed";

std::string NodeText(const pugi::xpath_node& found)
{
    // An attribute match gives its value; an element match gives XPath string(), the joined text
    // of all its descendants.
    if (found.attribute())
        return found.attribute().value();
    // Compiled on first use and reused by every later call.
    static const pugi::xpath_query stringValue("string(.)");
    return stringValue.evaluate_string(found.node());
}

} // namespace

CXmlReaderWriter::CXmlReaderWriter() = default;
CXmlReaderWriter::~CXmlReaderWriter() = default;

void CXmlReaderWriter::Create()
{
    auto document = std::make_unique<pugi::xml_document>();
    auto declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    document->append_child("root");
    m_pDocument = std::move(document);
}

void CXmlReaderWriter::Load(const std::string& path)
{
    // The file is read with a size cap, and an empty result, for whatever reason, gives the same
    // fixed message.
    const std::optional<std::string> text = ReadRegularFile(path, kMaxLanguageFileBytes);
    if (!text)
        throw CPrivateException(kLoadFailed);
    LoadText(*text);
}

void CXmlReaderWriter::LoadText(std::string_view text)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    // A document without a root element is refused too, because every query starts from the root
    // element.
    if (!result || !document->document_element())
        throw CPrivateException(kLoadFailed);
    m_pDocument = std::move(document);
}

std::string CXmlReaderWriter::SelectText(const std::string& xpath) const
{
    if (!m_pDocument)
        ThrowIfFailed(true, EINVAL);
    try {
        // Absolute expressions such as "/root/text" still start from the document root, as XPath
        // defines; relative ones start at the root element.
        const pugi::xpath_node found = m_pDocument->document_element().select_node(xpath.c_str());
        if (!found)
            ThrowIfFailed(true, ENOENT);
        return NodeText(found);
    } catch (const pugi::xpath_exception&) {
        ThrowIfFailed(true, EINVAL);
    }
    return {};
}
