#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

libxmlHTMLDocument::libxmlHTMLDocument(LibxmlDocumentCore core, QString html, std::optional<QString> url, StringEncoding encoding)
    : m_core(std::move(core))
    , m_html(std::move(html))
    , m_url(std::move(url))
    , m_encoding(encoding)
{
}

Result<std::shared_ptr<libxmlHTMLDocument>> libxmlHTMLDocument::make(const QString &html, const std::optional<QString> &url, StringEncoding encoding, quint64 option)
{
    auto parsed = LibxmlDocumentCore::parse(LibxmlDocumentCore::Parser::HTML, html, encoding, option);
    if (const ParseError *error = std::get_if<ParseError>(&parsed))
        return Result<std::shared_ptr<libxmlHTMLDocument>>::error(*error);
    return Result<std::shared_ptr<libxmlHTMLDocument>>::success(
        std::make_shared<libxmlHTMLDocument>(std::get<LibxmlDocumentCore>(std::move(parsed)), html, url, encoding));
}

XPathObject libxmlHTMLDocument::searchXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    return m_core.root()->searchXPath(xpath, namespaces);
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::firstXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    return m_core.root()->firstXPath(xpath, namespaces);
}

XPathObject libxmlHTMLDocument::searchCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return m_core.root()->searchCSS(selector, namespaces);
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::firstCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return m_core.root()->firstCSS(selector, namespaces);
}

std::optional<QString> libxmlHTMLDocument::text() const
{
    return m_core.root()->text();
}

std::optional<QString> libxmlHTMLDocument::toHTML() const
{
    return m_core.toHTML();
}

std::optional<QString> libxmlHTMLDocument::toXMLString() const
{
    return m_core.toXMLString();
}

std::optional<QString> libxmlHTMLDocument::innerHTML() const
{
    // A tree without a root element has no HTML inside it.
    return m_core.root()->innerHTML().value_or(QString());
}

std::optional<QString> libxmlHTMLDocument::textContent() const
{
    return m_core.root()->text();
}

void libxmlHTMLDocument::setTextContent(const std::optional<QString> &text)
{
    m_core.root()->setTextContent(text);
}

QList<Namespace> libxmlHTMLDocument::namespaces() const
{
    return m_core.namespaces();
}

std::optional<QString> libxmlHTMLDocument::titleText() const
{
    const auto title = m_core.root()->firstXPath(QStringLiteral("//title"));
    return title ? title->text() : std::nullopt;
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::headElement() const
{
    return m_core.root()->firstXPath(QStringLiteral("//head"));
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::bodyElement() const
{
    return m_core.root()->firstXPath(QStringLiteral("//body"));
}
