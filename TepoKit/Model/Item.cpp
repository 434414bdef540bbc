/*
 * Turns a timeline element or a cached object into a post, works out its display values, and keeps
 * the home timeline's cache file in order. An item from the service arrives with its text, media
 * and image descriptions already made from one parse; an item from the cache fills them on first
 * use, as the getters store their results in mutable members. Saves and deletions of the file
 * share one lock and a set of counters, which decide on the worker whether a queued save may still
 * be written.
 */
#include "TepoKit/Model/Item.h"

#include "Platform/Core/DispatchQueue.h"
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Model/RelativeDateFormatter.h"

#include <QJsonArray>
#include <QMutex>

#include <algorithm>

namespace {

// Keys of the cache form, shared by encode() and decode(). decode() rejects an object that lacks
// one of them, so changing a key makes items already on disk unreadable.
const QLatin1String kId("id"), kHtmlContent("htmlContent"), kUrl("url"), kDatePublished("date_published"),
    kAuthor("author"), kIsFavorite("isFavorite");

QList<Media> mediaOf(const HTMLContent &htmlContent)
{
    QList<Media> media;
    media.reserve(htmlContent.imageLinks().size() + htmlContent.videoLinks().size());
    const QList<QUrl> &images = htmlContent.imageLinks();
    const QStringList &altTexts = htmlContent.imageAltTexts();
    // The alt list may be shorter than the image list, since HTMLContent can be built without one.
    // With three images and one alt text, the second and third get an empty string.
    for (qsizetype i = 0; i < images.size(); ++i)
        media.append(Media{images.at(i), false, i < altTexts.size() ? altTexts.at(i) : QString()});
    for (const QUrl &url : htmlContent.videoLinks())
        media.append(Media{url, true});
    return media;
}

// The home timeline's file has writers on the main thread and on workers.
// Each write's checks and the write itself happen under the lock, so a
// deletion (a sign-out) either comes after the write and removes it, or
// before it and stops it.
struct HomestreamWrites {
    QMutex mutex;
    // Saves asked for, in order; the newest that reached the file.
    quint64 requested = 0;
    quint64 landed = 0;
    // A background save remembers this count when it is asked for; a different count at write time
    // means the cache was deleted in between.
    quint64 deletions = 0;
};

HomestreamWrites &homestreamWrites()
{
    // Being static, it outlives the call that queues a save, so the worker can hold a reference to
    // it.
    static HomestreamWrites writes;
    return writes;
}

// Relies on the list being newest first: of 450 items, those at 0 to 399 stay and the last 50 go.
ItemResponse newestCachable(const ItemResponse &itemResponse)
{
    if (itemResponse.items().size() <= Item::maxCachedItems)
        return itemResponse;
    return ItemResponse(itemResponse.author(), itemResponse.items().first(Item::maxCachedItems));
}

// "1 image", "2 images": the number, a space, then the word.
QString counted(qsizetype count, QLatin1String one, QLatin1String many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace

Item::Item(QString id, std::shared_ptr<const HTMLContent> htmlContent, QUrl url, QDateTime date_published,
           Author author, bool isFavorite)
    : m_id(std::move(id)), m_htmlContent(std::move(htmlContent)), m_url(std::move(url)),
      m_datePublished(std::move(date_published)), m_author(std::move(author)), m_isFavorite(isFavorite)
{}

std::shared_ptr<Item> Item::fromDictionary(const QJsonObject &dictionary)
{
    // Indexes into `values`, so their order must match the list of names below. Inside this
    // function they hide the file's key constants of the same names.
    enum { kId, kContentHtml, kUrl, kDate, kAuthor, kMicroBlog };
    const auto values = JSONReader::members<6>(dictionary, {QLatin1String("id"), QLatin1String("content_html"),
                                                            QLatin1String("url"), QLatin1String("date_published"),
                                                            QLatin1String("author"), QLatin1String("_microblog")});
    const auto id = JSONReader::text(values[kId]);
    if (!id)
        return nullptr;
    const auto html = JSONReader::text(values[kContentHtml]);
    if (!html)
        return nullptr;
    auto urlText = JSONReader::text(values[kUrl]);
    if (!urlText || !JSONReader::formsURL(*urlText))
        return nullptr;
    const auto dateText = JSONReader::text(values[kDate]);
    const auto date = dateText ? JSONReader::internetDateTime(*dateText) : std::nullopt;
    if (!date)
        return nullptr;
    const auto authorObject = JSONReader::dictionary(values[kAuthor]);
    auto author = authorObject ? Author::fromDictionary(*authorObject) : std::nullopt;
    if (!author)
        return nullptr;
    bool isFavorite = false;
    if (const auto microBlog = JSONReader::dictionary(values[kMicroBlog]))
        isFavorite = JSONReader::boolean(*microBlog, QLatin1String("is_favorite")).value_or(false);

    auto [htmlContent, rendering] = HTMLContent::makeRendered(*html, *id);
    auto item = std::make_shared<Item>(*id, std::move(htmlContent), QUrl(), *date, std::move(*author), isFavorite);
    // The constructor stored the empty QUrl as a present value, which url() would return as it is.
    // Clearing it makes url() build the address from m_urlText.
    item->m_url.reset();
    item->m_urlText = std::move(*urlText);
    // The display text and the media are made here, on the parsing queue, from
    // the one parse of the post. The relative date and the spoken description
    // wait until the post is first shown (most posts of a long timeline never
    // are); the image descriptions are kept for the latter so that it needs no
    // parse then.
    item->m_media = mediaOf(*item->m_htmlContent);
    item->m_content = std::move(rendering.content);
    item->m_imageDescs = std::move(rendering.imageDescs);
    return item;
}

const QUrl &Item::url() const
{
    // A text that gives no URL is stored as an empty QUrl, so the conversion is not tried again.
    if (!m_url)
        m_url = JSONReader::url(m_urlText).value_or(QUrl());
    return *m_url;
}

const AttributedString &Item::content() const
{
    if (!m_content)
        m_content = m_htmlContent->render().content;
    return *m_content;
}

const QList<Media> &Item::media() const
{
    if (!m_media)
        m_media = mediaOf(*m_htmlContent);
    return *m_media;
}

const QString &Item::relativeDateString() const
{
    // The text is fixed at the first call and does not advance with the clock;
    // setRelativeDateString() replaces it.
    if (!m_relativeDateString)
        m_relativeDateString = RelativeDateFormatter::string(m_datePublished, QDateTime::currentDateTimeUtc());
    return *m_relativeDateString;
}

const QString &Item::accessibilityContent() const
{
    if (!m_accessibilityContent) {
        // Already present on an item read from the service; one read from the cache has to render
        // its HTML here.
        if (!m_imageDescs)
            m_imageDescs = m_htmlContent->render().imageDescs;
        m_accessibilityContent = makeAccessibilityContent(*m_imageDescs);
    }
    return *m_accessibilityContent;
}

QString Item::makeAccessibilityContent(const QStringList &imageDescs) const
{
    // Fields a screen reader reads one after the other, separated by ", ";
    // a field with nothing to say is left out rather than read as a pause.
    const AttributedString &text = content();
    QStringList fields;
    // An empty text leaves just the name, without a dangling colon. A favourite with the text
    // "Hello" and one image described as "a cat" gives "Name: Hello, image: a cat, 1 image,
    // favorited", followed by the relative date.
    fields << (text.string().isEmpty() ? m_author.name : m_author.name + QStringLiteral(": ") + text.string());
    for (const QString &description : imageDescs) {
        if (!description.isEmpty())
            fields << QStringLiteral("image: ") + description;
    }
    // Counts the image links, while the descriptions above come from all images in the HTML, so
    // the two numbers can differ.
    if (const qsizetype images = m_htmlContent->imageLinks().size())
        fields << counted(images, QLatin1String("image"), QLatin1String("images"));
    if (const qsizetype videos = m_htmlContent->videoLinks().size())
        fields << counted(videos, QLatin1String("video"), QLatin1String("videos"));
    if (const qsizetype links = HTMLContent::textLinks(text).size())
        fields << counted(links, QLatin1String("link"), QLatin1String("links"));
    if (m_isFavorite)
        fields << QStringLiteral("favorited");
    if (!relativeDateString().isEmpty())
        fields << relativeDateString();
    return fields.join(QStringLiteral(", "));
}

void Item::resetContent()
{
    HTMLContent::Rendering rendering = m_htmlContent->render();
    // Must be set before the spoken description is made, because makeAccessibilityContent() reads
    // the text through content() and would otherwise use the old one.
    m_content = std::move(rendering.content);
    m_imageDescs = std::move(rendering.imageDescs);
    m_accessibilityContent = makeAccessibilityContent(*m_imageDescs);
}

QJsonObject Item::encode() const
{
    return QJsonObject{
        {kId, m_id},
        {kHtmlContent, m_htmlContent->encode()},
        {kUrl, url().toString(QUrl::FullyEncoded)},
        {kDatePublished, JSONReader::referenceSeconds(m_datePublished)},
        {kAuthor, m_author.encode()},
        {kIsFavorite, m_isFavorite},
    };
}

// Stricter than fromDictionary() about the favourite flag: here a missing one makes the whole item
// null instead of counting as false.
std::shared_ptr<Item> Item::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject object = value.toObject();
    const auto id = JSONReader::text(object, kId);
    auto htmlContent = HTMLContent::decode(object.value(kHtmlContent));
    const auto url = JSONReader::url(object, kUrl);
    const auto date = JSONReader::dateFromReferenceSeconds(object.value(kDatePublished));
    auto author = Author::decode(object.value(kAuthor));
    const auto isFavorite = JSONReader::boolean(object, kIsFavorite);
    if (!id || !htmlContent || !url || !date || !author || !isFavorite)
        return nullptr;
    return std::make_shared<Item>(*id, std::move(htmlContent), *url, *date, std::move(*author), *isFavorite);
}

void Item::allCached(std::function<void(std::optional<ItemResponse>)> completion)
{
    DispatchQueue::global(DispatchQueue::QoS::background).async([completion = std::move(completion)]() mutable {
        auto cached = CacheStorage::retrieve<ItemResponse>(homestreamFileName, CacheStorage::Directory::caches);
        DispatchQueue::main().async([completion = std::move(completion), cached = std::move(cached)]() mutable {
            completion(std::move(cached));
        });
    });
}

void Item::saveAllCached(const ItemResponse &itemResponse)
{
    HomestreamWrites &writes = homestreamWrites();
    QMutexLocker lock(&writes.mutex);
    // Taking the newest number and marking it as landed at once outdates the background saves
    // still waiting. If one holds 3, this save becomes 4, and the worker later finds 3 <= 4 and
    // returns.
    writes.landed = ++writes.requested;
    CacheStorage::store(newestCachable(itemResponse), CacheStorage::Directory::caches, homestreamFileName);
}

void Item::saveAllCachedInBackground(const ItemResponse &itemResponse, std::function<bool()> stillWanted)
{
    const qsizetype count = std::min(itemResponse.items().size(), maxCachedItems);
    QList<std::shared_ptr<Item>> copies;
    copies.reserve(count);
    // Encoding is not a pure read, as url() may fill m_url, so the worker needs its own items. The
    // copies still share the immutable HTMLContent.
    for (qsizetype i = 0; i < count; ++i)
        copies.append(std::make_shared<Item>(*itemResponse.items().at(i)));
    HomestreamWrites &writes = homestreamWrites();
    quint64 order = 0;
    quint64 deletions = 0;
    {
        QMutexLocker lock(&writes.mutex);
        // Numbered at the time of the call, so the order of requests counts and not the order in
        // which workers happen to run.
        order = ++writes.requested;
        deletions = writes.deletions;
    }
    DispatchQueue::global(DispatchQueue::QoS::utility)
        .async([response = ItemResponse(itemResponse.author(), std::move(copies)), order, deletions,
                stillWanted = std::move(stillWanted), &writes] {
            // Encoded before the lock is taken, so other saves and deletions wait for the write at
            // most, not for the encoding.
            const QJsonValue json(response.encode());
            QMutexLocker lock(&writes.mutex);
            // If saves 5 and 6 are queued and 6 lands first, 5 finds 5 <= 6 and stops.
            // `stillWanted` runs with the mutex held, and QMutex is not recursive by default: it
            // must not save or delete the cache itself, or it would deadlock.
            if (order <= writes.landed || deletions != writes.deletions || !stillWanted())
                return;
            writes.landed = order;
            CacheStorage::storeJSON(json, CacheStorage::Directory::caches, homestreamFileName);
        });
}

void Item::deleteAllCached()
{
    HomestreamWrites &writes = homestreamWrites();
    QMutexLocker lock(&writes.mutex);
    // Raised under the same lock as the removal, so a waiting save sees the new count and cannot
    // bring the file back.
    ++writes.deletions;
    CacheStorage::remove(homestreamFileName, CacheStorage::Directory::caches);
}

void Item::deleteTop(int number)
{
    if (number < 0)
        return;
    const auto cached = CacheStorage::retrieve<ItemResponse>(homestreamFileName, CacheStorage::Directory::caches);
    if (!cached)
        return;
    // `number` acts as the index of the last item to drop: with five items, 0 drops one, 2 drops
    // three, and 9 is capped at five, leaving an empty list. Widening before adding 1 keeps the
    // largest int from overflowing where qsizetype is 64 bits.
    const qsizetype dropped = std::min<qsizetype>(qsizetype(number) + 1, cached->items().size());
    // saveAllCached() takes the lock itself, so it must not be called with the lock already held.
    saveAllCached(ItemResponse(cached->author(), cached->items().mid(dropped)));
}
