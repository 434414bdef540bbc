#pragma once

#include "TepoKit/Model/AttributedString.h"
#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/HTMLContent.h"
#include "TepoKit/Model/ItemResponse.h"
#include "TepoKit/Model/Media.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One post of a timeline. Shared as std::shared_ptr<Item>; two items are
// equal, and hash alike, when their ids are equal.
//
// The display text, media, relative date and spoken description are computed
// on first use and kept; only resetContent() computes the text ones again.
// They are not guarded: an item must not be asked for them from two threads
// at once.
class Item {
public:
    Item(QString id, std::shared_ptr<const HTMLContent> htmlContent, QUrl url, QDateTime date_published, Author author,
         bool isFavorite);

    // A timeline element of the service: "id", "content_html", "url" (a URL),
    // "date_published" (internet date-time, no fractions) and a usable
    // "author" are required; "_microblog"."is_favorite" is optional. The four
    // computed values are ready when it returns.
    static std::shared_ptr<Item> fromDictionary(const QJsonObject &dictionary);

    const QString &id() const { return m_id; }
    const std::shared_ptr<const HTMLContent> &htmlContent() const { return m_htmlContent; }
    const QUrl &url() const;
    const QDateTime &date_published() const { return m_datePublished; }

    // The display text with links.
    const AttributedString &content() const;
    void setContent(AttributedString content) { m_content = std::move(content); }
    // The images, then the videos.
    const QList<Media> &media() const;
    void setMedia(QList<Media> media) { m_media = std::move(media); }
    // The publication time relative to when it was first asked for.
    const QString &relativeDateString() const;
    void setRelativeDateString(QString text) { m_relativeDateString = std::move(text); }
    // "Name: text, image: description, 2images, 1link, favorited, , 5 min. ago"
    const QString &accessibilityContent() const;
    void setAccessibilityContent(QString text) { m_accessibilityContent = std::move(text); }

    const Author &author() const { return m_author; }
    void setAuthor(Author author) { m_author = std::move(author); }
    bool isFavorite() const { return m_isFavorite; }
    // The spoken description says whether the post is a favourite: a toggle
    // has it made again on next use.
    void setIsFavorite(bool isFavorite)
    {
        if (isFavorite == m_isFavorite)
            return;
        m_isFavorite = isFavorite;
        m_accessibilityContent.reset();
    }

    // Builds the display text and the spoken description again (after the
    // preferred text size changed); media and relative date stay.
    void resetContent();

    QString debugDescription() const { return m_id; }

    // The cache form: "id", "htmlContent", "url", "date_published" (seconds
    // since 2001-01-01 UTC), "author", "isFavorite"; all required. An item read
    // back computes its four values again on first use.
    QJsonObject encode() const;
    static std::shared_ptr<Item> decode(const QJsonValue &value);

    // The home timeline's cache, the file "homestream" in the caches folder.
    static inline const QString homestreamFileName = QStringLiteral("homestream");
    static constexpr qsizetype maxCachedItems = 400;
    // Reads the cache on a background queue; the completion runs on the main
    // queue, with none when there is no readable cache.
    static void allCached(std::function<void(std::optional<ItemResponse>)> completion);
    // Stores the answer, keeping its first (newest) 400 items and its author.
    // Synchronous; background saves asked for before it are dropped.
    static void saveAllCached(const ItemResponse &itemResponse);
    // Stores the answer as saveAllCached does, but encodes and writes it on a
    // background queue, so that neither the encoding nor the write (with its
    // flush to disk) holds up the calling thread. The newest 400 items are
    // copied first: the worker never reads an item the caller goes on
    // changing. Dropped when, at the moment of writing, `stillWanted` (called
    // on the worker) answers false, the cache was deleted after this call, or
    // a later save has already landed; so the last save asked for wins.
    static void saveAllCachedInBackground(const ItemResponse &itemResponse, std::function<bool()> stillWanted);
    // Also drops every background save asked for before it.
    static void deleteAllCached();
    // Drops the newest `number` + 1 items of the cache and stores the rest.
    // A negative number drops nothing; dropping more than there are leaves an
    // empty list. Does nothing without a readable cache.
    static void deleteTop(int number);

private:
    QString makeAccessibilityContent(const QStringList &imageDescs) const;

    QString m_id;
    std::shared_ptr<const HTMLContent> m_htmlContent;
    // An item read from the service keeps its address as text, checked to
    // form a URL, and makes the URL when it is first asked for.
    mutable std::optional<QUrl> m_url;
    QString m_urlText;
    QDateTime m_datePublished;
    Author m_author;
    bool m_isFavorite = false;

    mutable std::optional<AttributedString> m_content;
    mutable std::optional<QList<Media>> m_media;
    mutable std::optional<QString> m_relativeDateString;
    mutable std::optional<QString> m_accessibilityContent;
    // The image descriptions the spoken description is made from, kept from
    // the parse that made the display text.
    mutable std::optional<QStringList> m_imageDescs;
};

inline bool operator==(const Item &a, const Item &b)
{
    return a.id() == b.id();
}

inline size_t qHash(const Item &item, size_t seed = 0)
{
    return qHash(item.id(), seed);
}

template <>
struct std::hash<Item> {
    size_t operator()(const Item &item) const { return qHash(item); }
};
