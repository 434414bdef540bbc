#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// One user of the service: the writer of a post, the owner of a profile, an
// entry of a following list. A value; equal when all eight fields are equal.
struct Author {
    QString name;
    std::optional<QUrl> url;
    QUrl avatar;
    std::optional<QString> username;
    std::optional<QString> bio;
    std::optional<qint64> followingCount;
    std::optional<bool> isFollowing;
    bool isYou = false;

    // An author object of the service, or none without a text "name" and an
    // "avatar" text that forms a URL. The user name is "_microblog"."username",
    // else the object's own "username".
    static std::optional<Author> fromDictionary(const QJsonObject &dictionary);
    // The "author" and "_microblog" objects of a profile answer; the profile
    // fields (user name, biography, following count and flags) come from
    // "_microblog" alone.
    static std::optional<Author> fromDictionary(const QJsonObject &dictionary, const QJsonObject &microBlog);

    // The cache form: keys named after the fields, absent ones left out.
    QJsonObject encode() const;
    static std::optional<Author> decode(const QJsonValue &value);

    bool operator==(const Author &) const = default;
};

size_t qHash(const Author &author, size_t seed = 0);

template <>
struct std::hash<Author> {
    size_t operator()(const Author &author) const { return qHash(author); }
};
