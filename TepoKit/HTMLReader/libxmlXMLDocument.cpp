#include "TepoKit/HTMLReader/libxmlXMLDocument.h"

#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

libxmlXMLDocument::libxmlXMLDocument(LibxmlDocumentCore core, QString xml, std::optional<QString> url, StringEncoding encoding)
    : m_core(std::move(core))
    , m_xml(std::move(xml))
    , m_url(std::move(url))
    , m_encoding(encoding)
{
}

Result<std::shared_ptr<libxmlXMLDocument>> libxmlXMLDocument::make(const QString &xml, const std::optional<QString> &url, StringEncoding encoding, quint64 option)
{
    auto parsed = LibxmlDocumentCore::parse(LibxmlDocumentCore::Parser::XML, xml, encoding, option);
    if (const ParseError *error = std::get_if<ParseError>(&parsed))
        return Result<std::shared_ptr<libxmlXMLDocument>>::error(*error);
    return Result<std::shared_ptr<libxmlXMLDocument>>::success(
        std::make_shared<libxmlXMLDocument>(std::get<LibxmlDocumentCore>(std::move(parsed)), xml, url, encoding));
}

XPathObject libxmlXMLDocument::searchXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    return m_core.root()->searchXPath(xpath, namespaces);
}

std::shared_ptr<XMLElement> libxmlXMLDocument::firstXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    return m_core.root()->firstXPath(xpath, namespaces);
}

XPathObject libxmlXMLDocument::searchCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return m_core.root()->searchCSS(selector, namespaces);
}

std::shared_ptr<XMLElement> libxmlXMLDocument::firstCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return m_core.root()->firstCSS(selector, namespaces);
}

std::optional<QString> libxmlXMLDocument::text() const
{
    return m_core.root()->text();
}

std::optional<QString> libxmlXMLDocument::toHTML() const
{
    return m_core.toHTML();
}

std::optional<QString> libxmlXMLDocument::toXMLString() const
{
    return m_core.toXMLString();
}

std::optional<QString> libxmlXMLDocument::innerHTML() const
{
    // A tree without a root element has no HTML inside it.
    return m_core.root()->innerHTML().value_or(QString());
}

std::optional<QString> libxmlXMLDocument::textContent() const
{
    return m_core.root()->text();
}

void libxmlXMLDocument::setTextContent(const std::optional<QString> &text)
{
    m_core.root()->setTextContent(text);
}

QList<Namespace> libxmlXMLDocument::namespaces() const
{
    return m_core.namespaces();
}
