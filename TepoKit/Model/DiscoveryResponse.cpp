/*
 * Turns the category list into its cached JSON and back, in the same order, leaving each element
 * to DiscoveryCategory.
 */
#include "TepoKit/Model/DiscoveryResponse.h"

#include <QJsonArray>
#include <QJsonObject>

QJsonValue DiscoveryResponse::encode() const
{
    QJsonArray array;
    for (const DiscoveryCategory &category : categories)
        array.append(category.encode());
    return QJsonObject{{QStringLiteral("categories"), array}};
}

std::optional<DiscoveryResponse> DiscoveryResponse::decode(const QJsonValue &json)
{
    // toObject() gives an empty object for any other kind of JSON value, so null or a bare array
    // fails the check below.
    const QJsonValue categories = json.toObject().value(QLatin1String("categories"));
    if (!categories.isArray())
        return std::nullopt;
    DiscoveryResponse response;
    for (const QJsonValue &element : categories.toArray()) {
        std::optional<DiscoveryCategory> category = DiscoveryCategory::decode(element);
        if (!category)
            return std::nullopt;
        response.categories.append(std::move(*category));
    }
    return response;
}
