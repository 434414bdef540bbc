#pragma once

// Internal to the HTML reader: what the HTML and the XML document classes
// share. Not for use outside TepoKit/HTMLReader.

#include "TepoKit/HTMLReader/Namespace.h"
#include "TepoKit/HTMLReader/ParseError.h"
#include "TepoKit/HTMLReader/StringEncoding.h"
#include "TepoKit/HTMLReader/XPathObject.h"

#include <QList>

#include <memory>
#include <variant>

class LibxmlTree;
class libxmlHTMLNode;
struct _xmlDoc;

class LibxmlDocumentCore {
public:
    enum class Parser { HTML, XML };

    // Parses text with its length (so UTF-16 and UTF-32 are not cut at a
    // zero byte), never loading anything from outside, whatever the flags.
    static std::variant<ParseError, LibxmlDocumentCore> parse(Parser parser, const QString &text,
                                                              StringEncoding encoding, quint64 option);

    // The root element's node object; never handed out.
    const std::shared_ptr<libxmlHTMLNode> &root() const { return m_root; }
    QString toHTML() const;
    QString toXMLString() const;
    QList<Namespace> namespaces() const;

private:
    LibxmlDocumentCore(std::shared_ptr<LibxmlTree> tree, _xmlDoc *doc);
    std::shared_ptr<LibxmlTree> m_tree;
    _xmlDoc *m_doc;
    std::shared_ptr<libxmlHTMLNode> m_root;
};
