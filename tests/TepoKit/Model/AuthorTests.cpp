/*
 * Checks how an author is built from a post's author object, or from that object together with a
 * second one from a profile answer, and how it is written to and read from the cache. Building
 * from a feed is lenient: it needs a string name and a usable avatar URL, and drops other fields
 * that are unusable. Decoding the cache form is strict, so a mistyped field there means no author.
 * The round trips compare whole authors, which is why equality has to take in every field.
 */
#include "TepoKit/Model/Author.h"

#include "tests/support/PostFixtures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

namespace {

// Gives an empty object for text that is not a JSON object, so a slip in a literal would look like
// an author without a name.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

const QUrl avatar(QStringLiteral("https://pond.example/media/avatars/mara.jpg"));

} // namespace

TEST(Author, FromPostAuthorObject)
{
    struct Case {
        const char *json;
        bool exists;
        std::optional<QString> url;
        std::optional<QString> username;
    };
    // The columns after the JSON are whether an author results, its url and its username. An empty
    // name is accepted because it is still a string, while an empty avatar forms no URL and is
    // refused. The object's own username is used when "_microblog" is not an object or holds a
    // username that is not text: the 5 is skipped, not turned into "5".
    const Case cases[] = {
        {R"({"name": "Mara", "avatar": "https://pond.example/media/avatars/mara.jpg", "url": "https://mara.pond.example/", "_microblog": {"username": "mara"}})",
         true, QStringLiteral("https://mara.pond.example/"), QStringLiteral("mara")},
        {R"({"name": "", "avatar": "https://pond.example/media/avatars/mara.jpg"})", true, std::nullopt, std::nullopt},
        // Unusable home pages leave the url out but keep the author.
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "url": null})", true, std::nullopt,
         std::nullopt},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "url": ""})", true, std::nullopt,
         std::nullopt},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "url": "not a url"})", true,
         std::nullopt, std::nullopt},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "url": 7})", true, std::nullopt,
         std::nullopt},
        // The user name: "_microblog" first, then the object's own.
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "username": "own", "_microblog": {"username": "mb"}})",
         true, std::nullopt, QStringLiteral("mb")},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "username": "own", "_microblog": {"username": 5}})",
         true, std::nullopt, QStringLiteral("own")},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "username": "own", "_microblog": "mb"})",
         true, std::nullopt, QStringLiteral("own")},
        {R"({"name": "M", "avatar": "https://pond.example/media/avatars/mara.jpg", "_microblog": {}})", true,
         std::nullopt, std::nullopt},
        // No usable name or avatar: no author.
        {R"({"avatar": "https://pond.example/media/avatars/mara.jpg"})", false, std::nullopt, std::nullopt},
        {R"({"name": 5, "avatar": "https://pond.example/media/avatars/mara.jpg"})", false, std::nullopt, std::nullopt},
        {R"({"name": "M"})", false, std::nullopt, std::nullopt},
        {R"({"name": "M", "avatar": null})", false, std::nullopt, std::nullopt},
        {R"({"name": "M", "avatar": ""})", false, std::nullopt, std::nullopt},
        {R"({"name": "M", "avatar": "a b"})", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto author = Author::fromDictionary(object(c.json));
        // A mismatch ends the whole test here, so later rows do not run. Past the next check the
        // author is known to exist and can be dereferenced.
        ASSERT_EQ(author.has_value(), c.exists);
        if (!author)
            continue;
        EXPECT_EQ(author->url, c.url ? std::optional<QUrl>(QUrl(*c.url)) : std::nullopt);
        EXPECT_EQ(author->username, c.username);
        // No row supplies these four, so the optional ones must stay absent and isYou, a plain
        // bool, must start as false.
        EXPECT_FALSE(author->bio);
        EXPECT_FALSE(author->followingCount);
        EXPECT_FALSE(author->isFollowing);
        EXPECT_FALSE(author->isYou);
    }
}

TEST(Author, FromFixturePost)
{
    const auto author =
        Author::fromDictionary(PostFixtures::item(QStringLiteral("5218611"))[QLatin1String("author")].toObject());
    ASSERT_TRUE(author);
    // The name mixes Latin and Japanese characters, so this also checks that text beyond ASCII
    // comes through reading unchanged.
    EXPECT_EQ(author->name, QStringLiteral("Yuki Hanamura 花村ゆき"));
    EXPECT_EQ(author->username, QStringLiteral("yuki"));
    EXPECT_EQ(author->avatar, QUrl(QStringLiteral("https://pond.example/media/avatars/yuki.jpg")));
}

TEST(Author, FromProfileAnswerTakesProfileFieldsFromMicroBlog)
{
    // Both names the one-argument form would fall back on, "own" and "inner", are present, so a
    // result without a user name shows that neither was consulted.
    const QJsonObject authorObject = object(
        R"({"name": "Mara", "avatar": "https://pond.example/media/avatars/mara.jpg", "username": "own", "_microblog": {"username": "inner"}})");
    struct Case {
        const char *microBlog;
        std::optional<QString> username;
        std::optional<QString> bio;
        std::optional<qint64> followingCount;
        std::optional<bool> isFollowing;
        bool isYou;
    };
    // Mistyped values are dropped one by one without losing the author: "11" does not become 11,
    // "yes" does not become true, and a 1 for is_you leaves it false. The first row expects a
    // stated false for is_following, which is not the same as no value.
    const Case cases[] = {
        {R"({"username": "mara", "bio": "Librarian", "following_count": 11, "is_following": false, "is_you": true})",
         QStringLiteral("mara"), QStringLiteral("Librarian"), 11, false, true},
        // Without a user name here the author has none, whatever the author object held.
        {R"({"bio": "x"})", std::nullopt, QStringLiteral("x"), std::nullopt, std::nullopt, false},
        {R"({"username": "mara", "following_count": "11", "is_following": "yes", "is_you": 1, "bio": 3})",
         QStringLiteral("mara"), std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.microBlog);
        const auto author = Author::fromDictionary(authorObject, object(c.microBlog));
        ASSERT_TRUE(author);
        EXPECT_EQ(author->username, c.username);
        EXPECT_EQ(author->bio, c.bio);
        EXPECT_EQ(author->followingCount, c.followingCount);
        EXPECT_EQ(author->isFollowing, c.isFollowing);
        EXPECT_EQ(author->isYou, c.isYou);
    }
    // The name is there but the avatar is missing, and a second object cannot make up for that.
    EXPECT_FALSE(Author::fromDictionary(object(R"({"name": "M"})"), object(R"({"username": "m"})")));
}

TEST(Author, EqualityAndHashCoverEveryField)
{
    // The values are positional: name, url, avatar and username. The fields after them, bio,
    // followingCount, isFollowing and isYou, keep their defaults.
    const Author base{QStringLiteral("Mara"), QUrl(QStringLiteral("https://mara.pond.example/")), avatar,
                      QStringLiteral("mara")};
    // One variant for each of the eight fields, differing from base in that field alone, so a
    // field left out of the comparison or the hash fails at its own entry. A new field in Author
    // needs a variant of its own here.
    std::vector<Author> variants(8, base);
    variants[0].name = QStringLiteral("Mara L");
    variants[1].url.reset();
    variants[2].avatar = QUrl(QStringLiteral("https://pond.example/other.jpg"));
    variants[3].username.reset();
    // An empty bio must differ from an absent one, and a count of 0 below from no count.
    variants[4].bio = QStringLiteral("");
    variants[5].followingCount = 0;
    variants[6].isFollowing = false; // absent and false differ
    variants[7].isYou = true;
    for (const Author &variant : variants) {
        EXPECT_NE(variant, base);
        // Hashing in general lets unequal values collide. This asks for more: none of these eight
        // may share the hash of base.
        EXPECT_NE(qHash(variant), qHash(base));
    }
    Author copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(qHash(copy), qHash(base));
    // Equal authors must hash alike here too, since the unordered containers of the standard
    // library rely on it.
    EXPECT_EQ(std::hash<Author>()(copy), std::hash<Author>()(base));
}

TEST(Author, CacheFormRoundTrips)
{
    const Author bare{QStringLiteral("Mara"), std::nullopt, avatar};
    const QJsonObject written = bare.encode();
    // QJsonObject returns its keys sorted, hence the alphabetical list. Absent optionals are left
    // out instead of being written as null, but isYou is written even when false, because decoding
    // requires it.
    EXPECT_EQ(written.keys(), (QStringList{QStringLiteral("avatar"), QStringLiteral("isYou"), QStringLiteral("name")}));
    EXPECT_EQ(Author::decode(written), bare);

    const Author full{QStringLiteral("Mara"),
                      QUrl(QStringLiteral("https://mara.pond.example/")),
                      avatar,
                      QStringLiteral("mara"),
                      QStringLiteral("Librarian"),
                      11,
                      false,
                      true};
    const QJsonObject fullWritten = full.encode();
    // With all fields set there is one key for each; the false in isFollowing counts as a value
    // and must not be left out.
    EXPECT_EQ(fullWritten.size(), 8);
    EXPECT_EQ(fullWritten[QLatin1String("followingCount")].toInteger(), 11);
    // This round trip goes through JSON text, so it also covers what writing and parsing do to the
    // count, which has to come back as a whole number.
    EXPECT_EQ(Author::decode(QJsonDocument::fromJson(QJsonDocument(fullWritten).toJson()).object()), full);
}

TEST(Author, CacheFormRejectsMissingOrMistypedValues)
{
    // The first three entries each lack a required key: name, avatar, then isYou. The count given
    // as "3" and the url with a space would merely be dropped by fromDictionary, but here they
    // make the decode fail.
    const char *bad[] = {
        R"({"avatar": "https://pond.example/a.jpg", "isYou": false})",
        R"({"name": "M", "isYou": false})",
        R"({"name": "M", "avatar": "https://pond.example/a.jpg"})",
        R"({"name": "M", "avatar": "https://pond.example/a.jpg", "isYou": "no"})",
        R"({"name": "M", "avatar": "https://pond.example/a.jpg", "isYou": false, "followingCount": "3"})",
        R"({"name": "M", "avatar": "https://pond.example/a.jpg", "isYou": false, "url": "a b"})",
        R"([])",
    };
    // The array is passed on as an array because object() would turn it into an empty object, and
    // decode would then never meet a value of the wrong type.
    for (const char *json : bad)
        EXPECT_FALSE(Author::decode(QJsonDocument::fromJson(json).isArray() ? QJsonValue(QJsonArray())
                                                                            : QJsonValue(object(json))))
            << json;
    // Unknown keys are ignored, so a cache entry with an additional field can still be read.
    EXPECT_TRUE(
        Author::decode(object(R"({"name": "M", "avatar": "https://pond.example/a.jpg", "isYou": false, "extra": 1})")));
}
