#pragma once

#include "TepoKit/HTMLReader/HTMLDocument.h"
#include "TepoKit/HTMLReader/LibxmlDocumentCore.h"
#include "TepoKit/HTMLReader/ParseError.h"
#include "TepoKit/HTMLReader/StringEncoding.h"

#include "Platform/Core/Result.h"

#include <memory>
#include <optional>

// A document libxml2's HTML parser built. It owns the tree together with
// every node object taken from it: the tree is freed when the document and
// all those objects are gone, in whichever order they go.
class libxmlHTMLDocument final : public HTMLDocument {
public:
    // Parses `html` in `encoding` with a raw libxml2 option word; fails
    // with a ParseError. `url` is kept, not used for loading anything.
    static Result<std::shared_ptr<libxmlHTMLDocument>> make(const QString &html, const std::optional<QString> &url, StringEncoding encoding, quint64 option);

    XPathObject searchXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const override;
    std::shared_ptr<XMLElement> firstXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const override;
    XPathObject searchCSS(const QString &selector, const NamespaceMap &namespaces = {}) const override;
    std::shared_ptr<XMLElement> firstCSS(const QString &selector, const NamespaceMap &namespaces = {}) const override;

    std::optional<QString> text() const override;
    std::optional<QString> toHTML() const override;
    std::optional<QString> toXMLString() const override;
    std::optional<QString> innerHTML() const override;
    std::optional<QString> classAttribute() const override { return std::nullopt; }
    std::optional<QString> elementName() const override { return std::nullopt; }
    void setElementName(const std::optional<QString> &) override {}
    std::optional<QString> textContent() const override;
    // Replaces the content of the root element.
    void setTextContent(const std::optional<QString> &text) override;

    QList<Namespace> namespaces() const override;

    std::optional<QString> titleText() const override;
    std::shared_ptr<XMLElement> headElement() const override;
    std::shared_ptr<XMLElement> bodyElement() const override;

    // What the document was made from.
    const QString &html() const { return m_html; }
    const std::optional<QString> &url() const { return m_url; }
    StringEncoding encoding() const { return m_encoding; }

    libxmlHTMLDocument(LibxmlDocumentCore core, QString html, std::optional<QString> url, StringEncoding encoding);

private:
    LibxmlDocumentCore m_core;
    QString m_html;
    std::optional<QString> m_url;
    StringEncoding m_encoding;
};
