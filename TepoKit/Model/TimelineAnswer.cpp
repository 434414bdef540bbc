/*
 * Turns parsed JSON answers into an ItemResponse for two cases, a timeline and a profile. Both
 * check the outer shape first and hand the "items" value to one shared builder, which validates,
 * builds and then filters the posts. A profile also needs an author, which it reads before
 * building any item. Refusal is reported as nullopt, while an empty array is a valid answer with
 * no items.
 */
#include "TepoKit/Model/TimelineAnswer.h"

#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/MuteFilter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::optional<QList<std::shared_ptr<Item>>> buildItems(const QJsonValue &itemsValue)
{
    if (!itemsValue.isArray())
        return std::nullopt;
    const QJsonArray array = itemsValue.toArray();
    // All elements are checked before the first item is built, so a bad last element costs no item
    // construction.
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    QList<std::shared_ptr<Item>> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        // An object that gives no item is left out without failing the rest: three objects of
        // which one is no post yield two items.
        if (std::shared_ptr<Item> item = Item::fromDictionary(element.toObject()))
            items.append(std::move(item));
    }
    return MuteFilter::filtered(items);
}

} // namespace

std::optional<ItemResponse> TimelineAnswer::timeline(const QJsonValue &json,
                                                     const std::optional<QString> &cacheFileName)
{
    if (!json.isObject())
        return std::nullopt;
    std::optional<QList<std::shared_ptr<Item>>> items = buildItems(json.toObject().value(QLatin1String("items")));
    if (!items)
        return std::nullopt;
    ItemResponse response(std::nullopt, std::move(*items));
    // The list has been through MuteFilter by now, so the cached copy lacks the posts that were
    // muted at this moment.
    if (cacheFileName)
        CacheStorage::store(response, CacheStorage::Directory::caches, *cacheFileName);
    return response;
}

std::optional<ItemResponse> TimelineAnswer::profile(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue itemsValue = object.value(QLatin1String("items"));
    if (!itemsValue.isArray())
        return std::nullopt;
    const QJsonValue microBlog = object.value(QLatin1String("_microblog"));
    const QJsonValue authorObject = object.value(QLatin1String("author"));
    if (!microBlog.isObject() || !authorObject.isObject())
        return std::nullopt;
    std::optional<Author> author = Author::fromDictionary(authorObject.toObject(), microBlog.toObject());
    if (!author)
        return std::nullopt;
    std::optional<QList<std::shared_ptr<Item>>> items = buildItems(itemsValue);
    if (!items)
        return std::nullopt;
    return ItemResponse(std::move(author), std::move(*items));
}
