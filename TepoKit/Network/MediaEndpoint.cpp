/*
 * Finds out where images are uploaded: get() builds the configuration query for a Micropub
 * endpoint, and its parser passes the answer to fromDictionary(). The result may be a relative
 * URL, so the caller has to resolve it against the endpoint's address.
 */
#include "TepoKit/Network/MediaEndpoint.h"

#include "TepoKit/Network/ItemEndpoints.h"

std::optional<MediaEndpoint> MediaEndpoint::fromDictionary(const QJsonObject &dictionary)
{
    const QJsonValue value = dictionary.value(QStringLiteral("media-endpoint"));
    // A missing key, a value that is not text and an empty text all mean that no media endpoint is
    // configured.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return MediaEndpoint{url};
}

Resource<MediaEndpoint> MediaEndpoint::get(const MicropubEndpoint &endpoint)
{
    // The complete address, query included, is checked before the token is attached to it.
    const std::optional<QUrl> url =
        MicropubEndpoint::credentialURL(endpoint.urlString() + ItemEndpoints::microblogMedia);
    if (!url)
        return Resource<MediaEndpoint>::failing(NetworkingError::micropubURLError());
    return Resource<MediaEndpoint>(*url, HttpMethod::get(), HttpAuthoriztation::bearer(endpoint.token()),
                                   [](const QJsonValue &json) -> std::optional<MediaEndpoint> {
                                       if (!json.isObject())
                                           return std::nullopt;
                                       return fromDictionary(json.toObject());
                                   });
}
