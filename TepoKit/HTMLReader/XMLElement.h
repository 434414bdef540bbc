#pragma once

#include "TepoKit/HTMLReader/SearchableNode.h"

#include <memory>
#include <optional>

// A node of a parsed document: attributes and small edits of the tree.
// Every node object keeps its document's tree alive, and stays safe to use
// whatever edits happen to the tree afterwards; a removed node simply no
// longer belongs to the document. Edits that would make no sense (moving a
// node into itself, moving the document node) change nothing.
class XMLElement : public SearchableNode {
public:
    // The parent node (for the root element, the document node); null at the top.
    virtual std::shared_ptr<XMLElement> parentElement() const = 0;
    // Moves this node to be the last child of `parent`.
    virtual void setParentElement(const std::shared_ptr<XMLElement> &parent) = 0;

    // The value of an attribute; the empty text for one written without a
    // value; none when there is no such attribute.
    virtual std::optional<QString> operator[](const QString &attributeName) const = 0;
    std::optional<QString> attribute(const QString &attributeName) const { return (*this)[attributeName]; }
    // Sets or replaces an attribute; none removes it.
    virtual void setAttribute(const QString &attributeName, const std::optional<QString> &value) = 0;

    // Moves `node` to just before or just after this node.
    virtual void insertSiblingBefore(const std::shared_ptr<XMLElement> &node) = 0;
    virtual void insertSiblingAfter(const std::shared_ptr<XMLElement> &node) = 0;
    // Takes `node` out of its tree, wherever it is (also when it is not a child).
    virtual void removeChildElement(const std::shared_ptr<XMLElement> &node) = 0;

    // The next or previous sibling that is an element; null when there is none.
    virtual std::shared_ptr<XMLElement> nextElementSibling() const = 0;
    virtual std::shared_ptr<XMLElement> previousElementSibling() const = 0;
};
