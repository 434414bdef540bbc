#pragma once

#include "TepoKit/HTMLReader/HTMLDocument.h"
#include "TepoKit/HTMLReader/LibxmlDocument.h"

// A document libxml2's HTML parser built (see LibxmlDocument for what it
// owns and how long the tree lives).
class libxmlHTMLDocument final : public LibxmlDocument<HTMLDocument> {
public:
    // Parses `html` in `encoding` with a raw libxml2 option word; fails
    // with a ParseError. `url` is kept, not used for loading anything.
    static Result<std::shared_ptr<libxmlHTMLDocument>> make(const QString &html, const std::optional<QString> &url,
                                                            StringEncoding encoding, quint64 option);

    std::optional<QString> titleText() const override;
    std::shared_ptr<XMLElement> headElement() const override;
    std::shared_ptr<XMLElement> bodyElement() const override;

    // What the document was made from.
    const QString &html() const { return source(); }

    libxmlHTMLDocument(LibxmlDocumentCore core, QString html, std::optional<QString> url, StringEncoding encoding);
};
