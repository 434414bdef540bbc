#include "TepoKit/Network/Resource.h"

#include "TepoKit/Model/UserSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace ResourceSupport {

HttpAuthoriztation storedTokenAuthorization()
{
    return HttpAuthoriztation::plain(UserSettings::shared()->token());
}

URLRequest makeRequest(const QUrl &url, const HttpMethod &httpMethod, const std::optional<HttpAuthoriztation> &authorization)
{
    URLRequest request(url, URLRequest::CachePolicy::useProtocolCachePolicy, std::chrono::seconds(60));
    request.httpMethod = httpMethod.method();
    if (authorization)
        request.setValue(authorization->headerValue(), QStringLiteral("Authorization"));
    if (httpMethod.kind() == HttpMethod::Kind::post)
        request.httpBody = httpMethod.body();
    return request;
}

std::optional<QJsonValue> readJSON(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}

} // namespace ResourceSupport
