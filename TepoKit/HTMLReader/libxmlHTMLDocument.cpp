/*
 * Builds an HTML document through the shared parse step and finds its title, head and body by
 * XPath from the root element. Each lookup searches the tree again, so it reflects edits made
 * since the last call.
 */
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

libxmlHTMLDocument::libxmlHTMLDocument(LibxmlDocumentCore core, QString html, std::optional<QString> url,
                                       StringEncoding encoding)
    : LibxmlDocument(std::move(core), std::move(html), std::move(url), encoding)
{}

Result<std::shared_ptr<libxmlHTMLDocument>> libxmlHTMLDocument::make(const QString &html,
                                                                     const std::optional<QString> &url,
                                                                     StringEncoding encoding, quint64 option)
{
    return parse<libxmlHTMLDocument>(LibxmlDocumentCore::Parser::HTML, html, url, encoding, option);
}

std::optional<QString> libxmlHTMLDocument::titleText() const
{
    // "//" covers the whole tree, so a title element outside the head is found too if it comes
    // first.
    const auto title = core().root()->firstXPath(QStringLiteral("//title"));
    return title ? title->text() : std::nullopt;
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::headElement() const
{
    return core().root()->firstXPath(QStringLiteral("//head"));
}

std::shared_ptr<XMLElement> libxmlHTMLDocument::bodyElement() const
{
    // Gives null when the tree has no body element.
    return core().root()->firstXPath(QStringLiteral("//body"));
}
