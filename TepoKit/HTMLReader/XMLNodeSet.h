#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class XMLElement;

// The nodes an XPath search matched, in document order. Iterable:
// `for (const std::shared_ptr<XMLElement> &node : *set)`.
class XMLNodeSet {
public:
    using Nodes = std::vector<std::shared_ptr<XMLElement>>;

    XMLNodeSet() = default;
    explicit XMLNodeSet(Nodes nodes) : nodes(std::move(nodes)) {}

    // The first and last node; null when the set is empty.
    std::shared_ptr<XMLElement> first() const;
    std::shared_ptr<XMLElement> last() const;
    int count() const { return int(nodes.size()); }
    // The node at a zero-based index; null for any index outside the set.
    std::shared_ptr<XMLElement> at(int index) const;
    // The node at an index that must lie inside the set.
    const std::shared_ptr<XMLElement> &operator[](int index) const { return nodes[std::size_t(index)]; }

    // The nodes' text, HTML or inner HTML run together; none when that is empty.
    std::optional<QString> text() const;
    std::optional<QString> toHTML() const;
    std::optional<QString> innerHTML() const;

    Nodes::const_iterator begin() const { return nodes.begin(); }
    Nodes::const_iterator end() const { return nodes.end(); }

    Nodes nodes;
};
