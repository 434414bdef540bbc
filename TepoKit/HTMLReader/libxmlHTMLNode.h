#pragma once

#include "TepoKit/HTMLReader/XMLElement.h"

#include <memory>

class LibxmlTree;
struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;
struct _xmlXPathObject;

// One node of a libxml2 tree. The node object holds the tree's owner, so the
// tree stays alive while the object does, and edits never free a node that
// another object may still stand for: removed nodes are kept until the tree
// goes. Several objects may stand for one node; they see each other's edits.
class libxmlHTMLNode final : public XMLElement {
public:
    // For the reader's own use: documents make their root node, searches
    // and navigation make the others.
    libxmlHTMLNode(std::shared_ptr<LibxmlTree> tree, _xmlDoc *doc, _xmlNode *node, bool isRoot);
    ~libxmlHTMLNode() override;
    static std::shared_ptr<libxmlHTMLNode> fromPointer(const std::shared_ptr<LibxmlTree> &tree, _xmlNode *node);
    // Converts libxml2's result; nodes of the result hold `tree`.
    static XPathObject makeXPathObject(const std::shared_ptr<LibxmlTree> &tree, _xmlXPathObject *result);

    XPathObject searchXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const override;
    std::shared_ptr<XMLElement> firstXPath(const QString &xpath, const NamespaceMap &namespaces = {}) const override;
    XPathObject searchCSS(const QString &selector, const NamespaceMap &namespaces = {}) const override;
    std::shared_ptr<XMLElement> firstCSS(const QString &selector, const NamespaceMap &namespaces = {}) const override;

    std::optional<QString> text() const override;
    bool appendText(QString &to) const override;
    std::optional<QString> toHTML() const override;
    std::optional<QString> toXMLString() const override;
    std::optional<QString> innerHTML() const override;
    std::optional<QString> classAttribute() const override;
    std::optional<QString> elementName() const override;
    void setElementName(const std::optional<QString> &name) override;
    std::optional<QString> textContent() const override;
    void setTextContent(const std::optional<QString> &text) override;

    std::shared_ptr<XMLElement> parentElement() const override;
    void setParentElement(const std::shared_ptr<XMLElement> &parent) override;
    std::optional<QString> operator[](const QString &attributeName) const override;
    void setAttribute(const QString &attributeName, const std::optional<QString> &value) override;
    void insertSiblingBefore(const std::shared_ptr<XMLElement> &node) override;
    void insertSiblingAfter(const std::shared_ptr<XMLElement> &node) override;
    void removeChildElement(const std::shared_ptr<XMLElement> &node) override;
    std::shared_ptr<XMLElement> nextElementSibling() const override;
    std::shared_ptr<XMLElement> previousElementSibling() const override;

    bool isRoot() const { return m_isRoot; }

private:
    // A namespace node of a result: libxml2 frees its own copy with the
    // result, so this object keeps one of its own.
    libxmlHTMLNode(std::shared_ptr<LibxmlTree> tree, _xmlNs *ownedNamespace);
    _xmlDoc *currentDoc() const;
    bool isNamespace() const { return m_ownedNamespace != nullptr; }
    // Takes this node out of its place to be linked into `destination`'s tree.
    bool moveOut(const libxmlHTMLNode &destination) const;
    // Moves `node` next to this one, `link` placing it before or after.
    void insertSibling(const std::shared_ptr<XMLElement> &node, void (*link)(_xmlNode *reference, _xmlNode *node));

    std::shared_ptr<LibxmlTree> m_tree;
    _xmlDoc *m_doc = nullptr;
    _xmlNode *m_node = nullptr;
    _xmlNs *m_ownedNamespace = nullptr;
    bool m_isRoot = false;
};
