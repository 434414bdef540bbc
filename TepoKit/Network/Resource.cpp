/*
 * Builds the URLRequest that a Resource carries, and reads the stored token for resources that
 * name no authorization of their own.
 */
#include "TepoKit/Network/Resource.h"

#include "TepoKit/Model/UserSettings.h"

namespace ResourceSupport {

HttpAuthoriztation storedTokenAuthorization()
{
    return HttpAuthoriztation::plain(UserSettings::shared()->token());
}

URLRequest makeRequest(const QUrl &url, const HttpMethod &httpMethod,
                       const std::optional<HttpAuthoriztation> &authorization)
{
    URLRequest request(url, URLRequest::CachePolicy::useProtocolCachePolicy, std::chrono::seconds(60));
    request.httpMethod = httpMethod.method();
    if (authorization)
        request.setValue(authorization->headerValue(), QStringLiteral("Authorization"));
    // Only `post` sets a body; for any other kind httpBody stays as URLRequest made it.
    if (httpMethod.kind() == HttpMethod::Kind::post)
        request.httpBody = httpMethod.body();
    return request;
}

} // namespace ResourceSupport
