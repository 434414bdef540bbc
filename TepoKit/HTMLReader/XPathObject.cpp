/*
 * Reads the one value an XPath result holds, answering null, none or 0 when another case is asked
 * for. The node helpers go through the node set case, so they work on any result without checking
 * its kind first.
 */
#include "TepoKit/HTMLReader/XPathObject.h"

#include "TepoKit/HTMLReader/XMLElement.h"

namespace {
// Shared by begin() and end(), so that an empty range compares two iterators of the same vector.
const XMLNodeSet::Nodes kNoNodes;
}

std::shared_ptr<XMLNodeSet> XPathObject::nodeSet() const
{
    const auto *set = std::get_if<std::shared_ptr<XMLNodeSet>>(&m_value);
    return set ? *set : nullptr;
}

std::optional<bool> XPathObject::boolValue() const
{
    const auto *value = std::get_if<bool>(&m_value);
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<double> XPathObject::number() const
{
    const auto *value = std::get_if<double>(&m_value);
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<QString> XPathObject::string() const
{
    const auto *value = std::get_if<QString>(&m_value);
    return value ? std::optional(*value) : std::nullopt;
}

std::shared_ptr<XMLElement> XPathObject::first() const
{
    const auto set = nodeSet();
    return set ? set->first() : nullptr;
}

int XPathObject::count() const
{
    const auto set = nodeSet();
    return set ? set->count() : 0;
}

XMLNodeSet::Nodes::const_iterator XPathObject::begin() const
{
    // The iterators point into the set itself, so they stay valid only while something owns that
    // set and its node list is unchanged. A null set pointer iterates as empty.
    const auto *set = std::get_if<std::shared_ptr<XMLNodeSet>>(&m_value);
    return set && *set ? (*set)->nodes.begin() : kNoNodes.begin();
}

XMLNodeSet::Nodes::const_iterator XPathObject::end() const
{
    const auto *set = std::get_if<std::shared_ptr<XMLNodeSet>>(&m_value);
    return set && *set ? (*set)->nodes.end() : kNoNodes.end();
}
