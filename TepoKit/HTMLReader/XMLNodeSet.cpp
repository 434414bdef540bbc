/*
 * Looks up matched nodes by position and runs their text or HTML together in set order, skipping
 * nodes that have none.
 */
#include "TepoKit/HTMLReader/XMLNodeSet.h"

#include "TepoKit/HTMLReader/XMLElement.h"

namespace {

// `read` points to a virtual method, so each node's own override runs; no node may be null.
std::optional<QString> joined(const XMLNodeSet::Nodes &nodes, std::optional<QString> (SearchableNode::*read)() const)
{
    QString text;
    for (const auto &node : nodes) {
        if (const auto part = (node.get()->*read)())
            text += *part;
    }
    // Nodes that all give none and nodes that all give empty text end alike here.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::shared_ptr<XMLElement> XMLNodeSet::first() const
{
    return nodes.empty() ? nullptr : nodes.front();
}

std::shared_ptr<XMLElement> XMLNodeSet::last() const
{
    return nodes.empty() ? nullptr : nodes.back();
}

std::shared_ptr<XMLElement> XMLNodeSet::at(int index) const
{
    if (index < 0 || std::size_t(index) >= nodes.size())
        return nullptr;
    return nodes[std::size_t(index)];
}

std::optional<QString> XMLNodeSet::text() const
{
    // One buffer serves the whole set, since appendText leaves it unchanged for a node without
    // text.
    QString text;
    for (const auto &node : nodes)
        node->appendText(text);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> XMLNodeSet::toHTML() const
{
    return joined(nodes, &SearchableNode::toHTML);
}

std::optional<QString> XMLNodeSet::innerHTML() const
{
    return joined(nodes, &SearchableNode::innerHTML);
}
