#pragma once

#include "TepoKit/HTMLReader/XMLNodeSet.h"

#include <QString>

#include <memory>
#include <variant>

// The typed result of an XPath evaluation: a node set, a truth value, a
// number, a text, or none (no match, an invalid expression, another type).
// Iterating yields the node set's nodes, and nothing for every other case.
class XPathObject {
public:
    enum class Kind { NodeSet, Bool, Number, String, none };

    XPathObject() = default;
    static XPathObject NodeSet(std::shared_ptr<XMLNodeSet> set) { return XPathObject(std::move(set)); }
    static XPathObject Bool(bool value) { return XPathObject(value); }
    static XPathObject Number(double value) { return XPathObject(value); }
    static XPathObject String(QString value) { return XPathObject(std::move(value)); }
    static XPathObject none() { return XPathObject(); }

    Kind kind() const { return Kind(m_value.index()); }
    // The payload of each case; null or none for the other cases.
    std::shared_ptr<XMLNodeSet> nodeSet() const;
    std::optional<bool> boolValue() const;
    std::optional<double> number() const;
    std::optional<QString> string() const;

    // The node set's first node and count; null and 0 for every other case.
    std::shared_ptr<XMLElement> first() const;
    int count() const;
    // The node set's node at an index inside it (a node set result only).
    const std::shared_ptr<XMLElement> &operator[](int index) const { return (*nodeSet())[index]; }

    XMLNodeSet::Nodes::const_iterator begin() const;
    XMLNodeSet::Nodes::const_iterator end() const;

private:
    using Value = std::variant<std::shared_ptr<XMLNodeSet>, bool, double, QString, std::monostate>;
    template <typename T>
    explicit XPathObject(T value) : m_value(std::move(value))
    {}
    Value m_value = std::monostate();
};
