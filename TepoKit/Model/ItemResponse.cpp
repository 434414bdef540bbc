/*
 * Converts a timeline answer to its cache form and back, leaving each post and the author to their
 * own encode() and decode(). Reading is all or nothing, so a caller never gets a shortened
 * timeline.
 */
#include "TepoKit/Model/ItemResponse.h"

#include "TepoKit/Model/Item.h"

#include <QJsonArray>

QJsonObject ItemResponse::encode() const
{
    QJsonArray items;
    for (const auto &item : m_items)
        items.append(item->encode());
    QJsonObject object{{QStringLiteral("items"), items}};
    if (m_author)
        object.insert(QStringLiteral("author"), m_author->encode());
    return object;
}

std::optional<ItemResponse> ItemResponse::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    std::optional<Author> author;
    const QJsonValue authorValue = object.value(QLatin1String("author"));
    // A missing or null author means none, but one that is present and unreadable fails the whole
    // answer.
    if (!authorValue.isUndefined() && !authorValue.isNull()) {
        author = Author::decode(authorValue);
        if (!author)
            return std::nullopt;
    }
    const QJsonValue itemsValue = object.value(QLatin1String("items"));
    // An empty array is a valid answer without posts; a missing one is a failure.
    if (!itemsValue.isArray())
        return std::nullopt;
    const QJsonArray array = itemsValue.toArray();
    QList<std::shared_ptr<Item>> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        auto item = Item::decode(element);
        if (!item)
            return std::nullopt;
        items.append(std::move(item));
    }
    return ItemResponse(std::move(author), std::move(items));
}
