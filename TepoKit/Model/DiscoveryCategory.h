#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One curated sub-list of the discover feed: its title, the key appended to
// the discover path, and the emoji shown before the title.
struct DiscoveryCategory {
    QString title;
    QString category;
    QString emoji;

    bool operator==(const DiscoveryCategory &) const = default;

    // From one object of the categories file; none unless "title",
    // "category" and "emoji" are all strings.
    static std::optional<DiscoveryCategory> fromDictionary(const QJsonObject &dictionary);

    // The categories file's answer (DiscoveryCategoryEndpoints::all() fetches
    // it): an array of objects, of which those that are not categories are
    // skipped.
    static std::optional<QList<DiscoveryCategory>> parseList(const QJsonValue &json);

    // The cache form, by field name; all three required when reading.
    QJsonValue encode() const;
    static std::optional<DiscoveryCategory> decode(const QJsonValue &json);
};
