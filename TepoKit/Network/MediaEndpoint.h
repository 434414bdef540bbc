#pragma once

#include "TepoKit/Network/MicropubEndpoint.h"
#include "TepoKit/Network/Resource.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

// Where a Micropub endpoint takes uploaded images, from its configuration.
struct MediaEndpoint {
    QUrl mediaEndpoint;

    // From the configuration answer: "media-endpoint" must be a text that
    // forms a URL.
    static std::optional<MediaEndpoint> fromDictionary(const QJsonObject &dictionary);

    // A GET of the endpoint's address followed by "?q=config", with the
    // endpoint's token in bearer form. An address that is not an http or https
    // URL gives a resource that sends nothing and fails with `micropubURLError`.
    static Resource<MediaEndpoint> get(const MicropubEndpoint &endpoint);

    bool operator==(const MediaEndpoint &) const = default;
};
