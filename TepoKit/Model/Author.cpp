/*
 * Builds Author values from the service's JSON, writes and reads their cache form, and hashes
 * them. The two fromDictionary() overloads are lenient: only a missing name or avatar rejects the
 * author, and other fields that cannot be read fall back to none or false. The profile overload
 * builds on the plain one, then overwrites the profile fields. decode() reverses encode() and is
 * stricter, rejecting the whole object for one ill-typed field. Names, addresses and most user
 * names from the service pass through small per-thread tables of recent texts.
 */
#include "TepoKit/Model/Author.h"

#include "TepoKit/Helper/JSONReader.h"

#include <QHash>
#include <QHashFunctions>

namespace {

// Keys of the cache form only; the service spells some differently, such as "following_count".
// Renaming an optional key here makes files already written read that field as absent, without an
// error.
const QLatin1String kName("name"), kUrl("url"), kAvatar("avatar"), kUsername("username"), kBio("bio"),
    kFollowingCount("followingCount"), kIsFollowing("isFollowing"), kIsYou("isYou");

// Cache reads are strict: a key that is present must hold the right type.
template <typename T, typename Read>
bool decodeOptional(const QJsonObject &object, QLatin1String key, std::optional<T> &field, Read read)
{
    // Null counts as absent and leaves the field as it was. A followingCount of "12" is present
    // but not a number, so the read gives none and the result is false.
    if (!object.contains(key) || object.value(key).isNull())
        return true;
    field = read(object, key);
    return field.has_value();
}

// A timeline repeats its authors' names, avatars and home pages in every
// post: each thread keeps the texts it read last with what they made, so the
// posts of one author share them.
template <typename T, typename Make>
T fromRecent(const QString &text, const Make &make)
{
    // Each instantiation has its own table, keyed by text alone. Separate lambdas have separate
    // types, so their results never mix; two plain functions of one type would share a table.
    thread_local QHash<QString, T> recent;
    const auto found = recent.constFind(text);
    if (found != recent.constEnd())
        return *found;
    // A failed result is kept too: a text that forms no URL is remembered as none.
    T made = make(text);
    // The table is emptied whole at 256 entries, so the 257th distinct text starts a new one.
    if (recent.size() >= 256)
        recent.clear();
    recent.insert(text, made);
    return made;
}

std::optional<QUrl> repeatedUrl(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return fromRecent<std::optional<QUrl>>(value.toString(), [](const QString &text) { return JSONReader::url(text); });
}

std::optional<QString> repeatedText(const QJsonObject &object, QLatin1String key)
{
    std::optional<QString> text = JSONReader::text(object, key);
    if (!text)
        return std::nullopt;
    // Returning the stored copy lets equal texts share one string buffer.
    return fromRecent<QString>(*text, [](const QString &read) { return read; });
}

} // namespace

std::optional<Author> Author::fromDictionary(const QJsonObject &dictionary)
{
    const auto name = repeatedText(dictionary, QLatin1String("name"));
    if (!name)
        return std::nullopt;
    const auto avatar = repeatedUrl(dictionary, QLatin1String("avatar"));
    if (!avatar)
        return std::nullopt;
    Author author{*name, repeatedUrl(dictionary, QLatin1String("url")), *avatar};
    std::optional<QString> username;
    if (const auto microBlog = JSONReader::dictionary(dictionary, QLatin1String("_microblog")))
        username = repeatedText(*microBlog, QLatin1String("username"));
    if (!username)
        username = repeatedText(dictionary, QLatin1String("username"));
    author.username = std::move(username);
    return author;
}

std::optional<Author> Author::fromDictionary(const QJsonObject &dictionary, const QJsonObject &microBlog)
{
    auto author = fromDictionary(dictionary);
    if (!author)
        return std::nullopt;
    author->bio = JSONReader::text(microBlog, QLatin1String("bio"));
    author->followingCount = JSONReader::integer(microBlog, QLatin1String("following_count"));
    // Replaces the name found by the plain overload even when microBlog has none, so no fallback
    // survives here.
    author->username = JSONReader::text(microBlog, QLatin1String("username"));
    author->isFollowing = JSONReader::boolean(microBlog, QLatin1String("is_following"));
    author->isYou = JSONReader::boolean(microBlog, QLatin1String("is_you")).value_or(false);
    return author;
}

QJsonObject Author::encode() const
{
    QJsonObject object;
    object.insert(kName, name);
    // The encoded form keeps spaces as %20; JSONReader::url() would refuse a bare space on
    // reading.
    if (url)
        object.insert(kUrl, url->toString(QUrl::FullyEncoded));
    object.insert(kAvatar, avatar.toString(QUrl::FullyEncoded));
    if (username)
        object.insert(kUsername, *username);
    if (bio)
        object.insert(kBio, *bio);
    if (followingCount)
        object.insert(kFollowingCount, *followingCount);
    if (isFollowing)
        object.insert(kIsFollowing, *isFollowing);
    object.insert(kIsYou, isYou);
    return object;
}

std::optional<Author> Author::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto name = JSONReader::text(object, kName);
    const auto avatar = JSONReader::url(object, kAvatar);
    const auto isYou = JSONReader::boolean(object, kIsYou);
    if (!name || !avatar || !isYou)
        return std::nullopt;
    Author author{*name, std::nullopt, *avatar};
    author.isYou = *isYou;
    // JSONReader::url and text are overloaded, so their bare names could not be passed as a
    // template argument.
    const auto url = [](const QJsonObject &o, QLatin1String k) { return JSONReader::url(o, k); };
    const auto text = [](const QJsonObject &o, QLatin1String k) { return JSONReader::text(o, k); };
    const auto integer = [](const QJsonObject &o, QLatin1String k) { return JSONReader::integer(o, k); };
    const auto boolean = [](const QJsonObject &o, QLatin1String k) { return JSONReader::boolean(o, k); };
    if (!decodeOptional(object, kUrl, author.url, url) || !decodeOptional(object, kUsername, author.username, text) ||
        !decodeOptional(object, kBio, author.bio, text) ||
        !decodeOptional(object, kFollowingCount, author.followingCount, integer) ||
        !decodeOptional(object, kIsFollowing, author.isFollowing, boolean))
        return std::nullopt;
    return author;
}

namespace {

template <typename T>
void feed(QtPrivate::QHashCombine &combine, size_t &seed, const std::optional<T> &value)
{
    // Mixing in presence first keeps neighbouring fields apart: username "a" without bio feeds 1,
    // "a", 0, while bio "a" without username feeds 0, 1, "a".
    seed = combine(seed, value.has_value() ? 1 : 0);
    if (value)
        seed = combine(seed, *value);
}

} // namespace

// Must use no state outside operator==, or equal authors could hash differently.
size_t qHash(const Author &author, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, author.name);
    feed(combine, seed, author.url);
    seed = combine(seed, author.avatar);
    feed(combine, seed, author.username);
    feed(combine, seed, author.bio);
    feed(combine, seed, author.followingCount);
    feed(combine, seed, author.isFollowing);
    seed = combine(seed, author.isYou);
    return seed;
}
