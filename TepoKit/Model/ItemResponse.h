#pragma once

#include "TepoKit/Model/Author.h"

#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>

class Item;

// The answer of a timeline-like request: its posts in the answer's order and,
// for a profile, the profile's author. Also what the home-timeline cache holds.
class ItemResponse {
public:
    ItemResponse() = default;
    ItemResponse(std::optional<Author> author, QList<std::shared_ptr<Item>> items)
        : m_author(std::move(author)), m_items(std::move(items))
    {}

    const std::optional<Author> &author() const { return m_author; }
    const QList<std::shared_ptr<Item>> &items() const { return m_items; }

    // The cache form: "author" (left out when absent) and "items". One item
    // that cannot be read makes the whole answer unreadable.
    QJsonObject encode() const;
    static std::optional<ItemResponse> decode(const QJsonValue &value);

private:
    std::optional<Author> m_author;
    QList<std::shared_ptr<Item>> m_items;
};
