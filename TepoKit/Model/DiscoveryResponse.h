#pragma once

#include "TepoKit/Model/DiscoveryCategory.h"

#include <QJsonValue>
#include <QList>

#include <optional>

// The cached form of the category list: {"categories": [...]}.
struct DiscoveryResponse {
    QList<DiscoveryCategory> categories;

    bool operator==(const DiscoveryResponse &) const = default;

    QJsonValue encode() const;
    // Fails as a whole when "categories" is missing or holds anything that is
    // not a category.
    static std::optional<DiscoveryResponse> decode(const QJsonValue &json);
};
