#pragma once

#include "TepoKit/HTMLReader/Searchable.h"

#include <optional>

// A node's text and serialisations. Missing pieces (no node, text that is
// not valid UTF-8) are none; nothing throws.
class SearchableNode : public Searchable {
public:
    // The text of the node and all below it, without markup.
    virtual std::optional<QString> text() const = 0;
    // Appends text() to `to`, where the node allows without making a text of
    // its own first; false, leaving `to` as it was, when there is none.
    virtual bool appendText(QString &to) const
    {
        const std::optional<QString> own = text();
        if (own)
            to += *own;
        return own.has_value();
    }
    virtual std::optional<QString> toHTML() const = 0;
    virtual std::optional<QString> toXMLString() const = 0;
    // The HTML of the node's children (toHTML without the outer tags).
    virtual std::optional<QString> innerHTML() const = 0;
    // The "class" attribute.
    virtual std::optional<QString> classAttribute() const = 0;
    virtual std::optional<QString> elementName() const = 0;
    // None changes nothing.
    virtual void setElementName(const std::optional<QString> &name) = 0;
    // Reads as `text`.
    virtual std::optional<QString> textContent() const = 0;
    // Replaces the node's children by the text, taken literally; none changes nothing.
    virtual void setTextContent(const std::optional<QString> &text) = 0;
};
