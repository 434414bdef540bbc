#pragma once

// For TepoKit test programs (TestSupport itself does not link TepoKit).
#include "TepoKit/Model/Item.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

// Small timeline answers shaped as the service sends them.
namespace TimelineJSON {

struct Post {
    QString id;
    // Minutes after 2025-06-14 12:00 UTC; later is newer.
    int minute = 0;
    QString text = QStringLiteral("A post");
    QString username = QStringLiteral("ines");
    QString name = QStringLiteral("Ines");
    bool isFavorite = false;
};

inline QJsonObject item(const Post &post)
{
    const QDateTime date = QDateTime(QDate(2025, 6, 14), QTime(12, 0), Qt::UTC).addSecs(60LL * post.minute);
    return QJsonObject{
        {"id", post.id},
        {"content_html", QStringLiteral("<p>%1</p>").arg(post.text.toHtmlEscaped())},
        {"url", QStringLiteral("https://pond.example/%1/%2").arg(post.username, post.id)},
        {"date_published", date.toString(Qt::ISODate)},
        {"author", QJsonObject{{"name", post.name},
                               {"url", QStringLiteral("https://pond.example/%1").arg(post.username)},
                               {"avatar", QStringLiteral("https://pond.example/media/%1.png").arg(post.username)},
                               {"_microblog", QJsonObject{{"username", post.username}}}}},
        {"_microblog", QJsonObject{{"is_favorite", post.isFavorite}}},
    };
}

inline QJsonObject feed(const QList<Post> &posts)
{
    QJsonArray items;
    for (const Post &post : posts)
        items.append(item(post));
    return QJsonObject{{"version", "https://jsonfeed.org/version/1"}, {"items", items}};
}

inline QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// `count` posts with ids first, first-1, ... and minutes that fall with them
// (newest first), as one page of a timeline.
inline QList<Post> page(int first, int count)
{
    QList<Post> posts;
    for (int i = 0; i < count; ++i)
        posts.append(Post{QString::number(first - i), first - i});
    return posts;
}

inline QByteArray pageBody(int first, int count)
{
    return body(feed(page(first, count)));
}

inline std::shared_ptr<Item> makeItem(const Post &post)
{
    return Item::fromDictionary(item(post));
}

// A profile answer: the feed plus the top-level author and "_microblog".
inline QByteArray profileBody(const QList<Post> &posts, std::optional<bool> isFollowing,
                              const QString &username = "ines")
{
    QJsonObject object = feed(posts);
    object["author"] =
        QJsonObject{{"name", "Ines"}, {"url", "https://pond.example/ines"}, {"avatar", "https://pond.example/i.png"}};
    QJsonObject microBlog{{"username", username}, {"bio", "Hello"}, {"following_count", 3}, {"is_you", false}};
    if (isFollowing)
        microBlog["is_following"] = *isFollowing;
    object["_microblog"] = microBlog;
    return body(object);
}

} // namespace TimelineJSON
