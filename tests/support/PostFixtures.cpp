/*
 * Builds timeline items from two JSON fixture files by joining each post to its author and filling
 * in the address placeholders. The files are parsed on first use and kept for the whole run, while
 * items are built anew on each call, so callers may change what they get. An unreadable file or an
 * unknown post id ends the program through qFatal.
 */
#include "tests/support/PostFixtures.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>

namespace {

QJsonArray readArray(const QString &name)
{
    QFile file(TestEnvironment::sharedDir() + QStringLiteral("/service/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the fixture %s", qPrintable(file.fileName()));
    // Malformed JSON, or a top level that isn't an array, gives an empty array without a message.
    return QJsonDocument::fromJson(file.readAll()).array();
}

QString expand(QString text)
{
    return text.replace(QStringLiteral("{{base}}"), PostFixtures::base)
        .replace(QStringLiteral("{{profiles}}"), PostFixtures::base);
}

const QHash<QString, QJsonObject> &users()
{
    static const QHash<QString, QJsonObject> byName = [] {
        QHash<QString, QJsonObject> result;
        // A username listed twice keeps its last record.
        for (const QJsonValue &user : readArray(QStringLiteral("users.json")))
            result.insert(user[QLatin1String("username")].toString(), user.toObject());
        return result;
    }();
    return byName;
}

const QJsonArray &posts()
{
    static const QJsonArray all = readArray(QStringLiteral("posts.json"));
    return all;
}

QJsonObject authorObject(const QString &username)
{
    // An unknown username gives an empty object: the name then falls back to the username, and url
    // and avatar are left out.
    const QJsonObject user = users().value(username);
    QJsonObject author{{QStringLiteral("name"), user.value(QLatin1String("name")).toString(username)}};
    if (user.contains(QLatin1String("url")))
        author.insert(QStringLiteral("url"), expand(user[QLatin1String("url")].toString()));
    if (user.contains(QLatin1String("avatar")))
        author.insert(QStringLiteral("avatar"), expand(user[QLatin1String("avatar")].toString()));
    author.insert(QStringLiteral("_microblog"), QJsonObject{{QStringLiteral("username"), username}});
    return author;
}

QJsonObject itemFromRecord(const QJsonObject &record, bool isFavorite)
{
    // The favorite flag comes from the caller, not from the record.
    return QJsonObject{
        {QStringLiteral("id"), record[QLatin1String("id")]},
        {QStringLiteral("content_html"), expand(record[QLatin1String("content_html")].toString())},
        {QStringLiteral("url"), expand(record[QLatin1String("url")].toString())},
        {QStringLiteral("date_published"), record[QLatin1String("date_published")]},
        {QStringLiteral("author"), authorObject(record[QLatin1String("author")].toString())},
        {QStringLiteral("_microblog"), QJsonObject{{QStringLiteral("is_favorite"), isFavorite}}},
    };
}

} // namespace

namespace PostFixtures {

QJsonObject item(const QString &id, bool isFavorite)
{
    for (const QJsonValue &record : posts()) {
        if (record[QLatin1String("id")].toString() == id)
            return itemFromRecord(record.toObject(), isFavorite);
    }
    // qFatal doesn't return, so no value is needed after it.
    qFatal("No fixture post %s", qPrintable(id));
}

QJsonArray items()
{
    QJsonArray result;
    // Keeps the order of posts.json; nothing sorts by date, so newest first depends on the file.
    for (const QJsonValue &record : posts())
        result.append(itemFromRecord(record.toObject(), false));
    return result;
}

QString contentHTML(const QString &id)
{
    return item(id)[QLatin1String("content_html")].toString();
}

QByteArray timelineAnswer(int count)
{
    const QJsonArray all = items();
    QJsonArray feedItems;
    for (int i = 0; i < count; ++i) {
        // The modulo starts over when the posts run out: with 5 fixture posts, i = 7 takes the one
        // at index 2. The entry is a copy, so the changes below don't reach `all`.
        QJsonObject entry = all[i % all.size()].toObject();
        // Ids count down from 9000000, so i = 7 gets 8999993 and no two entries share an id. Dates
        // are left as in the fixture and repeat with each cycle.
        const QString id = QString::number(9000000 - i);
        entry.insert(QStringLiteral("id"), id);
        // Each post has an address of its own, as in a real timeline.
        entry.insert(QStringLiteral("url"), entry[QLatin1String("url")].toString() + QStringLiteral("?copy=") + id);
        feedItems.append(entry);
    }
    const QJsonObject feed{
        {QStringLiteral("version"), QStringLiteral("https://jsonfeed.org/version/1")},
        {QStringLiteral("title"), QStringLiteral("Timeline")},
        {QStringLiteral("items"), feedItems},
    };
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

} // namespace PostFixtures
