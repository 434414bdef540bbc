#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The answer of a verified sign-in: the access token, the user's name and
// the host of the user's blog.
struct LoginInformation {
    QString token;
    QString username;
    QString defaultSite;

    // From the service's answer: "token" and "username" must be texts;
    // "default_site" when it is a text, else the service's own host name.
    static std::optional<LoginInformation> fromJSON(const QJsonObject &json);

    // The JSON form: "token", "username", "defaultSite", all required. It
    // holds the token: never write it to a file or a log.
    static std::optional<LoginInformation> decode(const QJsonValue &json);
    QJsonValue encode() const;

    bool operator==(const LoginInformation &) const = default;
};
