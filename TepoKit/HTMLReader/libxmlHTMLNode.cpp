#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

#include "TepoKit/HTMLReader/CSS.h"
#include "TepoKit/HTMLReader/LibxmlOwned.h"
#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <QRegularExpression>

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>
#include <unordered_set>
#include <vector>

using LibxmlEnvironment::lenientUtf8;
using LibxmlEnvironment::strictUtf8;

namespace {

// Nodes an edit may move: the content of an element.
bool isMovable(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return true;
    default:
        return false;
    }
}

// Nodes that may take children from an edit.
bool isContainer(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return true;
    default:
        return false;
    }
}

bool isInside(xmlNodePtr node, xmlNodePtr ancestor)
{
    for (xmlNodePtr current = node; current; current = current->parent) {
        if (current == ancestor)
            return true;
    }
    return false;
}

// Links without libxml2's xmlAdd* functions: those merge a text node into a
// neighbouring one and free it, which would leave the caller's object
// standing for freed memory. Adjacent text nodes are a valid tree.
void linkAsLastChild(xmlNodePtr parent, xmlNodePtr node)
{
    node->parent = parent;
    node->next = nullptr;
    node->prev = parent->last;
    if (parent->last)
        parent->last->next = node;
    else
        parent->children = node;
    parent->last = node;
}

void linkBefore(xmlNodePtr reference, xmlNodePtr node)
{
    node->parent = reference->parent;
    node->next = reference;
    node->prev = reference->prev;
    if (reference->prev)
        reference->prev->next = node;
    else if (reference->parent)
        reference->parent->children = node;
    reference->prev = node;
}

void linkAfter(xmlNodePtr reference, xmlNodePtr node)
{
    node->parent = reference->parent;
    node->prev = reference;
    node->next = reference->next;
    if (reference->next)
        reference->next->prev = node;
    else if (reference->parent)
        reference->parent->last = node;
    reference->next = node;
}

// Unlinks an attribute the way xmlUnsetProp does, without freeing it.
void unlinkAttribute(xmlAttrPtr attribute)
{
    if (attribute->atype == XML_ATTRIBUTE_ID && attribute->doc)
        xmlRemoveID(attribute->doc, attribute);
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attribute));
}

QString escapedForContent(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

xmlNsPtr copyNamespace(xmlNsPtr source)
{
    auto *copy = static_cast<xmlNsPtr>(xmlMalloc(sizeof(xmlNs)));
    if (!copy)
        return nullptr;
    std::memset(copy, 0, sizeof(xmlNs));
    copy->type = XML_NAMESPACE_DECL;
    copy->href = source->href ? xmlStrdup(source->href) : nullptr;
    copy->prefix = source->prefix ? xmlStrdup(source->prefix) : nullptr;
    // libxml2 keeps a result namespace's element in `next`, which the
    // parent axis reads; a declaration of the tree itself has none there.
    if (source->next && source->next->type != XML_NAMESPACE_DECL)
        copy->next = source->next;
    return copy;
}

void ignoreXPathError(void *, xmlErrorPtr) {}

xmlXPathObjectPtr evaluate(xmlXPathContextPtr context, xmlNodePtr node, const char *expression)
{
    // What an earlier evaluation may have left behind (a failed one does
    // not always unwind its recursion count).
    context->node = node;
    context->contextSize = -1;
    context->proximityPosition = -1;
    context->depth = 0;
    context->opCount = 0;
    return xmlXPathEvalExpression(BAD_CAST expression, context);
}

// The alternatives of a union `a | b | c` at the top of an expression: the
// bars outside literals, brackets and parentheses. One part for any other
// expression, and for one that does not balance.
std::vector<QByteArray> unionParts(const QByteArray &expression)
{
    std::vector<QByteArray> parts;
    int depth = 0;
    char quote = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (--depth < 0)
                return {};
        } else if (c == '|' && depth == 0) {
            parts.push_back(expression.mid(start, i - start));
            start = i + 1;
        }
    }
    if (quote || depth != 0 || parts.empty())
        return {};
    parts.push_back(expression.mid(start));
    // libxml2 takes an empty expression for one that selects nothing, where
    // an empty alternative makes the union invalid.
    for (const QByteArray &part : parts) {
        if (part.trimmed().isEmpty())
            return {};
    }
    return parts;
}

bool isNodeSet(xmlXPathObjectPtr object)
{
    return object && object->type == XPATH_NODESET;
}

// libxml2 merges the two sides of a union by looking up every node of one
// side among all nodes of the other: quadratic when both are large. This
// evaluates each alternative on its own and merges them through a hash set,
// sorted in document order at the end as libxml2 sorts. Null when an
// alternative is not a node set (then an operator of lower precedence stood
// outside the bars, or the expression fails) and for namespace nodes, whose
// order libxml2 takes from the order it merged them in: then the whole
// expression must be evaluated as it is.
xmlXPathObjectPtr evaluateUnion(xmlXPathContextPtr context, xmlNodePtr node, const QByteArray &expression)
{
    if (expression.contains("namespace"))
        return nullptr;
    const std::vector<QByteArray> parts = unionParts(expression);
    if (parts.empty())
        return nullptr;
    std::vector<xmlXPathObjectPtr> results;
    const auto freeResults = [&] {
        for (xmlXPathObjectPtr result : results)
            xmlXPathFreeObject(result);
    };
    for (const QByteArray &part : parts) {
        xmlXPathObjectPtr result = evaluate(context, node, part.constData());
        if (!isNodeSet(result)) {
            if (result)
                xmlXPathFreeObject(result);
            freeResults();
            return nullptr;
        }
        results.push_back(result);
    }
    xmlNodeSetPtr merged = xmlXPathNodeSetCreate(nullptr);
    std::unordered_set<xmlNodePtr> seen;
    for (xmlXPathObjectPtr result : results) {
        const xmlNodeSetPtr set = result->nodesetval;
        for (int i = 0; merged && set && i < set->nodeNr; ++i) {
            xmlNodePtr member = set->nodeTab[i];
            if (seen.insert(member).second &&
                (member->type == XML_NAMESPACE_DECL || xmlXPathNodeSetAddUnique(merged, member) != 0)) {
                xmlXPathFreeNodeSet(merged);
                merged = nullptr;
            }
        }
    }
    freeResults();
    if (!merged)
        return nullptr;
    if (merged->nodeNr > 1)
        xmlXPathNodeSetSort(merged);
    return xmlXPathWrapNodeSet(merged);
}

} // namespace

libxmlHTMLNode::libxmlHTMLNode(std::shared_ptr<LibxmlTree> tree, xmlDocPtr doc, xmlNodePtr node, bool isRoot)
    : m_tree(std::move(tree)), m_doc(doc), m_node(node), m_isRoot(isRoot)
{}

libxmlHTMLNode::libxmlHTMLNode(std::shared_ptr<LibxmlTree> tree, xmlNsPtr ownedNamespace)
    : m_tree(std::move(tree)), m_node(reinterpret_cast<xmlNodePtr>(ownedNamespace)), m_ownedNamespace(ownedNamespace)
{
    if (ownedNamespace->next)
        m_doc = reinterpret_cast<xmlNodePtr>(ownedNamespace->next)->doc;
}

libxmlHTMLNode::~libxmlHTMLNode()
{
    if (m_ownedNamespace)
        xmlFreeNs(m_ownedNamespace);
}

std::shared_ptr<libxmlHTMLNode> libxmlHTMLNode::fromPointer(const std::shared_ptr<LibxmlTree> &tree, xmlNodePtr node)
{
    if (!tree || !node)
        return nullptr;
    if (node->type == XML_NAMESPACE_DECL) {
        xmlNsPtr copy = copyNamespace(reinterpret_cast<xmlNsPtr>(node));
        if (!copy)
            return nullptr;
        return std::shared_ptr<libxmlHTMLNode>(new libxmlHTMLNode(tree, copy));
    }
    return std::make_shared<libxmlHTMLNode>(tree, node->doc, node, false);
}

XPathObject libxmlHTMLNode::makeXPathObject(const std::shared_ptr<LibxmlTree> &tree, xmlXPathObjectPtr result)
{
    switch (result->type) {
    case XPATH_NODESET: {
        xmlNodeSetPtr set = result->nodesetval;
        if (!set || set->nodeNr <= 0 || !set->nodeTab)
            return XPathObject::none();
        XMLNodeSet::Nodes nodes;
        nodes.reserve(std::size_t(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            if (auto node = fromPointer(tree, set->nodeTab[i]))
                nodes.push_back(std::move(node));
        }
        return XPathObject::NodeSet(std::make_shared<XMLNodeSet>(std::move(nodes)));
    }
    case XPATH_BOOLEAN:
        return XPathObject::Bool(result->boolval != 0);
    case XPATH_NUMBER:
        return XPathObject::Number(result->floatval);
    case XPATH_STRING: {
        const xmlChar *string = result->stringval;
        return XPathObject::String(
            string ? lenientUtf8(string, qsizetype(std::strlen(reinterpret_cast<const char *>(string)))) : QString());
    }
    default:
        return XPathObject::none();
    }
}

xmlDocPtr libxmlHTMLNode::currentDoc() const
{
    // A node moved between documents belongs to the one it is in now.
    if (isNamespace())
        return m_doc;
    return m_node ? m_node->doc : m_doc;
}

XPathObject libxmlHTMLNode::searchXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    LibxmlEnvironment::Quiet quiet;
    const auto owner = LibxmlTree::owner(m_tree);
    xmlXPathContextPtr context = owner->xpathContext(currentDoc());
    if (!context)
        return XPathObject::none();
    owner->orderElements();
    context->error = ignoreXPathError;
    for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it) {
        const QByteArray prefix = it.key().toUtf8();
        const QByteArray uri = it.value().toUtf8();
        xmlXPathRegisterNs(context, BAD_CAST prefix.constData(), BAD_CAST uri.constData());
    }
    const QByteArray expression = xpath.toUtf8();
    xmlXPathObjectPtr result = evaluateUnion(context, m_node, expression);
    if (!result)
        result = evaluate(context, m_node, expression.constData());
    // The context is reused: no prefix of this search leaks into the next.
    if (!namespaces.isEmpty())
        xmlXPathRegisteredNsCleanup(context);
    context->node = nullptr;
    if (!result)
        return XPathObject::none();
    XPathObject object = makeXPathObject(m_tree, result);
    xmlXPathFreeObject(result);
    return object;
}

std::shared_ptr<XMLElement> libxmlHTMLNode::firstXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    return searchXPath(xpath, namespaces).first();
}

XPathObject libxmlHTMLNode::searchCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    const Result<QString> converted = m_isRoot ? CSS::toXPath(selector) : CSS::toRelativeXPath(selector);
    if (!converted.has_value())
        return XPathObject::none();
    return searchXPath(*converted, namespaces);
}

std::shared_ptr<XMLElement> libxmlHTMLNode::firstCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return searchCSS(selector, namespaces).first();
}

std::optional<QString> libxmlHTMLNode::text() const
{
    if (!m_node)
        return std::nullopt;
    if (isNamespace())
        return strictUtf8(m_ownedNamespace->href);
    return Libxml::content(m_node);
}

bool libxmlHTMLNode::appendText(QString &to) const
{
    if (!m_node || isNamespace())
        return XMLElement::appendText(to);
    return Libxml::appendContent(m_node, to);
}

std::optional<QString> libxmlHTMLNode::toHTML() const
{
    if (!m_node || isNamespace())
        return std::nullopt;
    LibxmlEnvironment::Quiet quiet;
    return Libxml::htmlDump(currentDoc(), m_node);
}

std::optional<QString> libxmlHTMLNode::toXMLString() const
{
    if (!m_node || isNamespace())
        return std::nullopt;
    LibxmlEnvironment::Quiet quiet;
    return Libxml::xmlDump(currentDoc(), m_node);
}

std::optional<QString> libxmlHTMLNode::innerHTML() const
{
    std::optional<QString> html = toHTML();
    if (!html)
        return std::nullopt;
    // One compiled pattern per thread: documents may be read on any thread.
    static thread_local const QRegularExpression closingTag(QStringLiteral("</[^>]*>$"));
    static thread_local const QRegularExpression openingTag(QStringLiteral("^<[^>]*>"));
    QString inner = *html;
    const QRegularExpressionMatch closing = closingTag.match(inner);
    if (closing.hasMatch())
        inner.remove(closing.capturedStart(), closing.capturedLength());
    const QRegularExpressionMatch opening = openingTag.match(inner);
    if (opening.hasMatch())
        inner.remove(opening.capturedStart(), opening.capturedLength());
    return inner;
}

std::optional<QString> libxmlHTMLNode::classAttribute() const
{
    return (*this)[QStringLiteral("class")];
}

std::optional<QString> libxmlHTMLNode::elementName() const
{
    if (!m_node)
        return std::nullopt;
    if (isNamespace())
        return strictUtf8(m_ownedNamespace->prefix);
    return strictUtf8(m_node->name);
}

void libxmlHTMLNode::setElementName(const std::optional<QString> &name)
{
    if (!name || !m_node || isNamespace())
        return;
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
        xmlNodeSetName(m_node, BAD_CAST name->toUtf8().constData());
        break;
    default:
        break;
    }
}

std::optional<QString> libxmlHTMLNode::textContent() const
{
    return text();
}

void libxmlHTMLNode::setTextContent(const std::optional<QString> &text)
{
    LibxmlEnvironment::Quiet quiet;
    if (!text || !m_node || isNamespace())
        return;
    switch (m_node->type) {
    case XML_ELEMENT_NODE: {
        // The old children may still have objects standing for them: keep
        // them, detached, instead of letting libxml2 free them.
        auto owner = LibxmlTree::owner(m_tree);
        owner->structureChanged();
        while (xmlNodePtr child = m_node->children) {
            xmlUnlinkNode(child);
            owner->keepDetached(child);
        }
        xmlNodeSetContent(m_node, BAD_CAST escapedForContent(*text).toUtf8().constData());
        break;
    }
    case XML_ATTRIBUTE_NODE:
        // An attribute's own text children are never handed out.
        xmlNodeSetContent(m_node, BAD_CAST escapedForContent(*text).toUtf8().constData());
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // libxml2 stores these literally; escaping would change the text.
        xmlNodeSetContent(m_node, BAD_CAST text->toUtf8().constData());
        break;
    default:
        break;
    }
}

std::shared_ptr<XMLElement> libxmlHTMLNode::parentElement() const
{
    if (!m_node)
        return nullptr;
    if (isNamespace())
        return fromPointer(m_tree, reinterpret_cast<xmlNodePtr>(m_ownedNamespace->next));
    return fromPointer(m_tree, m_node->parent);
}

bool libxmlHTMLNode::moveOut(const libxmlHTMLNode &destination) const
{
    LibxmlEnvironment::Quiet quiet;
    auto owner = LibxmlTree::owner(m_tree);
    owner->structureChanged();
    if (m_node->parent)
        xmlUnlinkNode(m_node);
    else
        owner->forgetDetached(m_node);
    xmlDocPtr destinationDoc = destination.currentDoc();
    if (m_node->doc != destinationDoc) {
        // Names, namespaces and IDs move into the other document's
        // dictionary and tables; its owner and ours now live together.
        if (xmlDOMWrapAdoptNode(nullptr, m_node->doc, m_node, destinationDoc, nullptr, 0) != 0) {
            owner->keepDetached(m_node);
            return false;
        }
        LibxmlTree::merge(destination.m_tree, m_tree);
    }
    return true;
}

void libxmlHTMLNode::setParentElement(const std::shared_ptr<XMLElement> &parent)
{
    auto destination = std::dynamic_pointer_cast<libxmlHTMLNode>(parent);
    if (!destination || !m_node || !destination->m_node || isNamespace() || destination->isNamespace())
        return;
    xmlNodePtr newParent = destination->m_node;
    if (!isMovable(m_node) || !isContainer(newParent) || isInside(newParent, m_node))
        return;
    if (!moveOut(*destination))
        return;
    linkAsLastChild(newParent, m_node);
}

std::optional<QString> libxmlHTMLNode::operator[](const QString &attributeName) const
{
    // Only elements have attributes: other nodes have no such list, or
    // other data at its place (the document node).
    if (!m_node || isNamespace() || m_node->type != XML_ELEMENT_NODE)
        return std::nullopt;
    // Compared as bytes, without decoding every name: only a name of exactly
    // these bytes decodes to `attributeName`, and no name decodes to text
    // with an unpaired surrogate or a zero.
    const QByteArray wanted = attributeName.toUtf8();
    if (!attributeName.isValidUtf16() || wanted.contains('\0'))
        return std::nullopt;
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        if (!xmlStrEqual(attribute->name, BAD_CAST wanted.constData()))
            continue;
        if (!attribute->children)
            return QString();
        return Libxml::content(attribute->children);
    }
    return std::nullopt;
}

void libxmlHTMLNode::setAttribute(const QString &attributeName, const std::optional<QString> &value)
{
    LibxmlEnvironment::Quiet quiet;
    if (!m_node || isNamespace() || m_node->type != XML_ELEMENT_NODE)
        return;
    const QByteArray name = attributeName.toUtf8();
    if (value) {
        xmlSetProp(m_node, BAD_CAST name.constData(), BAD_CAST value->toUtf8().constData());
        return;
    }
    // As xmlUnsetProp, but the attribute is kept: a search may have handed
    // out an object for it.
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        if (!attribute->ns && xmlStrEqual(attribute->name, BAD_CAST name.constData())) {
            unlinkAttribute(attribute);
            LibxmlTree::owner(m_tree)->keepDetached(reinterpret_cast<xmlNodePtr>(attribute));
            return;
        }
    }
}

void libxmlHTMLNode::insertSibling(const std::shared_ptr<XMLElement> &node,
                                   void (*link)(_xmlNode *reference, _xmlNode *node))
{
    auto moving = std::dynamic_pointer_cast<libxmlHTMLNode>(node);
    if (!moving || !m_node || !moving->m_node || isNamespace() || moving->isNamespace())
        return;
    if (!isMovable(m_node) || !isMovable(moving->m_node) || !m_node->parent || !isContainer(m_node->parent) ||
        isInside(m_node, moving->m_node))
        return;
    if (!moving->moveOut(*this))
        return;
    link(m_node, moving->m_node);
}

void libxmlHTMLNode::insertSiblingBefore(const std::shared_ptr<XMLElement> &node)
{
    insertSibling(node, linkBefore);
}

void libxmlHTMLNode::insertSiblingAfter(const std::shared_ptr<XMLElement> &node)
{
    insertSibling(node, linkAfter);
}

void libxmlHTMLNode::removeChildElement(const std::shared_ptr<XMLElement> &node)
{
    auto removed = std::dynamic_pointer_cast<libxmlHTMLNode>(node);
    if (!removed || !removed->m_node || removed->isNamespace())
        return;
    xmlNodePtr target = removed->m_node;
    if (target->type == XML_ATTRIBUTE_NODE)
        unlinkAttribute(reinterpret_cast<xmlAttrPtr>(target));
    else if (!isMovable(target))
        return;
    else if (target->parent)
        xmlUnlinkNode(target);
    // Kept, not freed: other objects may stand for it or for nodes below it.
    const auto owner = LibxmlTree::owner(removed->m_tree);
    owner->keepDetached(target);
    owner->structureChanged();
}

std::shared_ptr<XMLElement> libxmlHTMLNode::nextElementSibling() const
{
    if (!m_node || isNamespace())
        return nullptr;
    return fromPointer(m_tree, xmlNextElementSibling(m_node));
}

std::shared_ptr<XMLElement> libxmlHTMLNode::previousElementSibling() const
{
    if (!m_node || isNamespace())
        return nullptr;
    return fromPointer(m_tree, xmlPreviousElementSibling(m_node));
}
