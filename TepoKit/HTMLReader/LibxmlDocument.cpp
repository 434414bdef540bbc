/*
 * Answers document calls by passing them on to m_core: searches and text go to its root node,
 * while serialising and the namespace list go to the core itself. One template serves both the XML
 * and the HTML interface, and the instantiations at the end emit its code here.
 */
#include "TepoKit/HTMLReader/LibxmlDocument.h"

#include "TepoKit/HTMLReader/HTMLDocument.h"
#include "TepoKit/HTMLReader/XMLDocument.h"
#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

template <typename Interface>
XPathObject LibxmlDocument<Interface>::searchXPath(const QString &xpath, const NamespaceMap &namespaces) const
{
    // The result of root() is used without a check here and in the methods below, so it must point
    // to a node object even when the tree has no root element.
    return m_core.root()->searchXPath(xpath, namespaces);
}

template <typename Interface>
std::shared_ptr<XMLElement> LibxmlDocument<Interface>::firstXPath(const QString &xpath,
                                                                  const NamespaceMap &namespaces) const
{
    return m_core.root()->firstXPath(xpath, namespaces);
}

template <typename Interface>
XPathObject LibxmlDocument<Interface>::searchCSS(const QString &selector, const NamespaceMap &namespaces) const
{
    return m_core.root()->searchCSS(selector, namespaces);
}

template <typename Interface>
std::shared_ptr<XMLElement> LibxmlDocument<Interface>::firstCSS(const QString &selector,
                                                                const NamespaceMap &namespaces) const
{
    return m_core.root()->firstCSS(selector, namespaces);
}

template <typename Interface>
std::optional<QString> LibxmlDocument<Interface>::text() const
{
    return m_core.root()->text();
}

template <typename Interface>
std::optional<QString> LibxmlDocument<Interface>::toHTML() const
{
    return m_core.toHTML();
}

template <typename Interface>
std::optional<QString> LibxmlDocument<Interface>::toXMLString() const
{
    return m_core.toXMLString();
}

// The fallback turns a missing result into an empty string, so this never returns none, although
// the type allows it.
template <typename Interface>
std::optional<QString> LibxmlDocument<Interface>::innerHTML() const
{
    // A tree without a root element has no HTML inside it.
    return m_core.root()->innerHTML().value_or(QString());
}

template <typename Interface>
std::optional<QString> LibxmlDocument<Interface>::textContent() const
{
    return m_core.root()->text();
}

template <typename Interface>
void LibxmlDocument<Interface>::setTextContent(const std::optional<QString> &text)
{
    m_core.root()->setTextContent(text);
}

template <typename Interface>
QList<Namespace> LibxmlDocument<Interface>::namespaces() const
{
    return m_core.namespaces();
}

// These must come after the member definitions, as only members defined by this point are emitted.
// A further interface needs its own line here, or its users will not link.
template class LibxmlDocument<XMLDocument>;
template class LibxmlDocument<HTMLDocument>;
