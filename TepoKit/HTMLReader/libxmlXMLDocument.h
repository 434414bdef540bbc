#pragma once

#include "TepoKit/HTMLReader/LibxmlDocument.h"
#include "TepoKit/HTMLReader/XMLDocument.h"

// A document libxml2's XML parser built (see LibxmlDocument for what it
// owns and how long the tree lives).
class libxmlXMLDocument final : public LibxmlDocument<XMLDocument> {
public:
    // Parses `xml` in `encoding` with a raw libxml2 option word; fails
    // with a ParseError. `url` is kept, not used for loading anything.
    static Result<std::shared_ptr<libxmlXMLDocument>> make(const QString &xml, const std::optional<QString> &url,
                                                           StringEncoding encoding, quint64 option);

    // What the document was made from.
    const QString &xml() const { return source(); }

    libxmlXMLDocument(LibxmlDocumentCore core, QString xml, std::optional<QString> url, StringEncoding encoding);
};
