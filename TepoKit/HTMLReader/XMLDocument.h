#pragma once

#include "TepoKit/HTMLReader/Namespace.h"
#include "TepoKit/HTMLReader/SearchableNode.h"

#include <QList>

// A parsed document. Searches, `text` and `innerHTML` are those of its root
// element; `toHTML` and `toXMLString` serialise the whole document.
// `classAttribute` and `elementName` are always none.
class XMLDocument : public SearchableNode {
public:
    // The namespaces declared on the root element, in declaration order.
    virtual QList<Namespace> namespaces() const = 0;
};
