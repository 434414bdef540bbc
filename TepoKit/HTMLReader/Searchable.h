#pragma once

#include "TepoKit/HTMLReader/XPathObject.h"

#include <QMap>
#include <QString>

#include <memory>

class XMLElement;

// Namespace prefixes an XPath may use, each with its URI.
using NamespaceMap = QMap<QString, QString>;

// XPath and CSS searches. On a node, relative XPath starts at the node and
// "//" searches the whole tree; a CSS search on a node looks below it only
// (for a grouped selector, its first alternative). A search that fails or
// matches nothing gives `none`; `first...` gives the first node or null.
class Searchable {
public:
    virtual ~Searchable() = default;

    virtual XPathObject searchXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const = 0;
    virtual std::shared_ptr<XMLElement> firstXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const = 0;
    virtual XPathObject searchCSS(const QString &selector, const NamespaceMap &namespaces = {}) const = 0;
    virtual std::shared_ptr<XMLElement> firstCSS(const QString &selector,
                                                 const NamespaceMap &namespaces = {}) const = 0;
};
