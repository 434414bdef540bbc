/*
 * Turns discovery categories into JSON and back. encode() writes the same keys that
 * fromDictionary() reads, which lets decode() share that reader.
 */
#include "TepoKit/Model/DiscoveryCategory.h"

#include "TepoKit/Helper/JSONReader.h"

#include <QJsonArray>

std::optional<DiscoveryCategory> DiscoveryCategory::fromDictionary(const QJsonObject &dictionary)
{
    const QJsonValue title = dictionary.value(QLatin1String("title"));
    const QJsonValue category = dictionary.value(QLatin1String("category"));
    const QJsonValue emoji = dictionary.value(QLatin1String("emoji"));
    // All three must be texts, though an empty text passes.
    if (!title.isString() || !category.isString() || !emoji.isString())
        return std::nullopt;
    return DiscoveryCategory{title.toString(), category.toString(), emoji.toString()};
}

std::optional<QList<DiscoveryCategory>> DiscoveryCategory::parseList(const QJsonValue &json)
{
    // A complete entry next to one without an emoji gives a list of one category, while a bare 5
    // among the entries makes the whole list none.
    return JSONReader::records<DiscoveryCategory>(json,
                                                  [](const QJsonObject &object) { return fromDictionary(object); });
}

QJsonValue DiscoveryCategory::encode() const
{
    return QJsonObject{
        {QStringLiteral("title"), title}, {QStringLiteral("category"), category}, {QStringLiteral("emoji"), emoji}};
}

std::optional<DiscoveryCategory> DiscoveryCategory::decode(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    return fromDictionary(json.toObject());
}
