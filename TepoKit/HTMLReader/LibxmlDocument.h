#pragma once

// Internal to the HTML reader: the part the HTML and the XML document classes
// share. Not for use outside TepoKit/HTMLReader.

#include "TepoKit/HTMLReader/LibxmlDocumentCore.h"
#include "TepoKit/HTMLReader/ParseError.h"
#include "TepoKit/HTMLReader/SearchableNode.h"
#include "TepoKit/HTMLReader/StringEncoding.h"

#include "Platform/Core/Result.h"

#include <memory>
#include <optional>

// A document over a libxml2 tree: every search, read and write goes to the
// root element's node object, the serialisations and namespaces to the tree.
// It owns the tree together with every node object taken from it: the tree
// is freed when the document and all those objects are gone, in whichever
// order they go. `Interface` is XMLDocument or HTMLDocument.
template <typename Interface>
class LibxmlDocument : public Interface {
public:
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

    const std::optional<QString> &url() const { return m_url; }
    StringEncoding encoding() const { return m_encoding; }

protected:
    LibxmlDocument(LibxmlDocumentCore core, QString source, std::optional<QString> url, StringEncoding encoding)
        : m_core(std::move(core)), m_source(std::move(source)), m_url(std::move(url)), m_encoding(encoding)
    {}

    // Parses `source` with `parser` into a `Document` (a subclass with a
    // public constructor taking what this one takes); fails with a ParseError.
    template <typename Document>
    static Result<std::shared_ptr<Document>> parse(LibxmlDocumentCore::Parser parser, const QString &source,
                                                   const std::optional<QString> &url, StringEncoding encoding,
                                                   quint64 option)
    {
        auto parsed = LibxmlDocumentCore::parse(parser, source, encoding, option);
        if (const ParseError *error = std::get_if<ParseError>(&parsed))
            return Result<std::shared_ptr<Document>>::failure(*error);
        return Result<std::shared_ptr<Document>>::success(
            std::make_shared<Document>(std::get<LibxmlDocumentCore>(std::move(parsed)), source, url, encoding));
    }

    const LibxmlDocumentCore &core() const { return m_core; }
    // The text the document was parsed from.
    const QString &source() const { return m_source; }

private:
    LibxmlDocumentCore m_core;
    QString m_source;
    std::optional<QString> m_url;
    StringEncoding m_encoding;
};
