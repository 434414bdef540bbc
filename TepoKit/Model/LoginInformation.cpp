/*
 * Reads a sign-in from two JSON forms that name the host differently: "default_site" in the
 * service's answer, "defaultSite" in the form encode() writes. Only the service form has a
 * fallback for the host.
 */
#include "TepoKit/Model/LoginInformation.h"

#include "Platform/Config.h"

std::optional<LoginInformation> LoginInformation::fromJSON(const QJsonObject &json)
{
    const QJsonValue token = json.value(QLatin1String("token"));
    const QJsonValue username = json.value(QLatin1String("username"));
    if (!token.isString() || !username.isString())
        return std::nullopt;
    // A missing, null or non-text host falls back to the service's host name.
    const QJsonValue site = json.value(QLatin1String("default_site"));
    return LoginInformation{token.toString(), username.toString(),
                            site.isString() ? site.toString() : QString::fromUtf8(Config::serviceHostName)};
}

std::optional<LoginInformation> LoginInformation::decode(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue token = object.value(QLatin1String("token"));
    const QJsonValue username = object.value(QLatin1String("username"));
    const QJsonValue site = object.value(QLatin1String("defaultSite"));
    // toObject() turns a non-object into an empty object, so the lookups above are harmless and
    // this test can reject everything at once.
    if (!json.isObject() || !token.isString() || !username.isString() || !site.isString())
        return std::nullopt;
    return LoginInformation{token.toString(), username.toString(), site.toString()};
}

QJsonValue LoginInformation::encode() const
{
    return QJsonObject{{QStringLiteral("token"), token},
                       {QStringLiteral("username"), username},
                       {QStringLiteral("defaultSite"), defaultSite}};
}
