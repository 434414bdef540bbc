/*
 * Checks Item from its two sources: the service's JSON through fromDictionary, and the cache form
 * through encode and decode. Either way an element that lacks a required field gives no item, and
 * an item read from the cache must match the one it was written from in text, media and spoken
 * description. The tests take a fixture post, edit its JSON and build the item anew. Text size is
 * state shared by the whole process, so the test that changes it sets it back.
 */
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/PreferredTextSize.h"

#include "tests/support/PostFixtures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

namespace {

// Swaps the text of one fixed post, so id, author and date are the same whatever HTML goes in. The
// tests of equality and of the spoken name rely on that.
QJsonObject withHTML(const QString &html, bool isFavorite = false)
{
    QJsonObject item = PostFixtures::item(QStringLiteral("5218624"), isFavorite);
    item.insert(QStringLiteral("content_html"), html);
    return item;
}

} // namespace

TEST(Item, FromServiceElement)
{
    const auto item = Item::fromDictionary(PostFixtures::item(QStringLiteral("5218741"), true));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id(), QStringLiteral("5218741"));
    EXPECT_EQ(item->url(), QUrl(QStringLiteral("https://mara.pond.example/2025/06/14/174250.html")));
    EXPECT_EQ(item->date_published(), QDateTime(QDate(2025, 6, 14), QTime(17, 42, 50), Qt::UTC));
    EXPECT_EQ(item->author().username, QStringLiteral("mara"));
    EXPECT_TRUE(item->isFavorite());
    EXPECT_EQ(item->content().string(),
              QStringLiteral("@priya it does! In fathoms, in very tiny handwriting. I’ll scan it next week."));
    EXPECT_EQ(HTMLContent::textLinks(item->content()),
              (QList<HTMLContent::TextLink>{
                  {QStringLiteral("@priya"), QUrl(PostFixtures::base + QStringLiteral("/priya"))}}));
    EXPECT_TRUE(item->media().isEmpty());
    // The wording depends on the time of the run, so only its presence can be checked.
    EXPECT_FALSE(item->relativeDateString().isEmpty());
    EXPECT_EQ(item->debugDescription(), QStringLiteral("5218741"));
}

TEST(Item, RequiredAndOptionalFields)
{
    struct Case {
        const char *name;
        // Edits the element in place, and may also replace it altogether, as the case with another
        // real post does.
        std::function<void(QJsonObject &)> edit;
        bool exists;
        bool isFavorite = false;
    };
    const Case cases[] = {
        {"as sent", [](QJsonObject &) {}, true},
        {"numeric id", [](QJsonObject &o) { o.insert(QStringLiteral("id"), 5218624); }, false},
        {"no content_html", [](QJsonObject &o) { o.remove(QStringLiteral("content_html")); }, false},
        {"empty content_html", [](QJsonObject &o) { o.insert(QStringLiteral("content_html"), QString()); }, true},
        {"no url", [](QJsonObject &o) { o.remove(QStringLiteral("url")); }, false},
        {"unusable url", [](QJsonObject &o) { o.insert(QStringLiteral("url"), QStringLiteral("a b")); }, false},
        {"no date", [](QJsonObject &o) { o.remove(QStringLiteral("date_published")); }, false},
        {"date with Z",
         [](QJsonObject &o) { o.insert(QStringLiteral("date_published"), QStringLiteral("2025-06-14T17:10:00Z")); },
         true},
        {"date at +02:00",
         [](QJsonObject &o) {
             // The same moment as 17:10 UTC. Offsets are accepted, whereas fractions of a second
             // make the date unreadable and leave no item.
             o.insert(QStringLiteral("date_published"), QStringLiteral("2025-06-14T19:10:00+02:00"));
         },
         true},
        {"date with fractions",
         [](QJsonObject &o) { o.insert(QStringLiteral("date_published"), QStringLiteral("2025-06-14T17:10:00.5Z")); },
         false},
        {"no author", [](QJsonObject &o) { o.remove(QStringLiteral("author")); }, false},
        {"author without avatar",
         [](QJsonObject &o) {
             QJsonObject author = o[QLatin1String("author")].toObject();
             author.remove(QStringLiteral("avatar"));
             o.insert(QStringLiteral("author"), author);
         },
         false},
        {"a real post whose author has no avatar",
         [](QJsonObject &o) { o = PostFixtures::item(QStringLiteral("5218699")); }, false},
        {"favourite",
         [](QJsonObject &o) {
             o.insert(QStringLiteral("_microblog"), QJsonObject{{QStringLiteral("is_favorite"), true}});
         },
         true, true},
        {"no _microblog", [](QJsonObject &o) { o.remove(QStringLiteral("_microblog")); }, true},
        {"is_favorite not a boolean",
         [](QJsonObject &o) {
             // The number 1 is not taken for true. As the flag is optional, a wrong type counts as
             // not favourite and the item still exists, while a wrong type in a required field,
             // such as the numeric id, gives none.
             o.insert(QStringLiteral("_microblog"), QJsonObject{{QStringLiteral("is_favorite"), 1}});
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject element = PostFixtures::item(QStringLiteral("5218624"));
        c.edit(element);
        const auto item = Item::fromDictionary(element);
        ASSERT_EQ(item != nullptr, c.exists);
        if (item)
            EXPECT_EQ(item->isFavorite(), c.isFavorite);
    }
    const auto zulu = Item::fromDictionary(withHTML(QStringLiteral("<p>x</p>")));
    QJsonObject offset = withHTML(QStringLiteral("<p>x</p>"));
    // 18:01:32 at +02:00 is 16:01:32 UTC, the moment of the unedited fixture post. QDateTime
    // compares moments, so the different offsets do not matter.
    offset.insert(QStringLiteral("date_published"), QStringLiteral("2025-06-14T18:01:32+02:00"));
    EXPECT_EQ(Item::fromDictionary(offset)->date_published(), zulu->date_published());
}

TEST(Item, EqualAndHashedById)
{
    const auto a = Item::fromDictionary(withHTML(QStringLiteral("<p>one</p>")));
    const auto b = Item::fromDictionary(withHTML(QStringLiteral("<p>two</p>")));
    const auto c = Item::fromDictionary(PostFixtures::item(QStringLiteral("5218741")));
    // The texts differ and the ids do not, so equality looks at the id alone. Both hash functions
    // must follow it, or equal items could end up twice in a hashed container.
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(qHash(*a), qHash(*b));
    EXPECT_EQ(std::hash<Item>()(*a), std::hash<Item>()(*b));
    EXPECT_NE(*a, *c);
    const QSet<Item> unique{*a, *b, *c};
    EXPECT_EQ(unique.size(), 2);
}

TEST(Item, SpokenDescription)
{
    struct Case {
        const char *name;
        QString html;
        bool isFavorite;
        // The parts come in a fixed order: name, text, described images, then the numbers of
        // images, videos and links, then the favourite mark. Parts with nothing to say are left
        // out. Of two images with one alt text, the description is spoken once and the count still
        // says 2 images. The date is added in the loop, since it changes with the clock.
        QString expectedBeforeDate;
    };
    const Case cases[] = {
        {"empty HTML: the name alone, no empty text field", QString(), false, QStringLiteral("Beatriz Mollo")},
        {"two images, one described, no links",
         QStringLiteral(
             R"(<p>Look</p><img src="https://i.example/1.jpg" alt="A pier"><img src="https://i.example/2.jpg">)"),
         false, QStringLiteral("Beatriz Mollo: Look, image: A pier, 2 images")},
        {"one link, a favourite", QStringLiteral(R"(<p>Read <a href="https://r.example/">this</a></p>)"), true,
         QStringLiteral("Beatriz Mollo: Read this, 1 link, favorited")},
        {"two links and a video",
         QStringLiteral(
             R"(<p><a href="https://a.example/">a</a> <a href="https://b.example/">b</a></p><video src="https://v.example/v.mp4"></video>)"),
         false, QStringLiteral("Beatriz Mollo: a b, 1 video, 2 links")},
        {"one image without text", QStringLiteral(R"(<img src="https://i.example/1.jpg" alt="">)"), false,
         QStringLiteral("Beatriz Mollo, 1 image")},
        {"images counted before videos, with and without alt",
         QStringLiteral(
             R"(<p>Mixed</p><video src="https://v.example/1.mp4"></video><img src="https://i.example/1.jpg"><img src="https://i.example/2.jpg" alt="Gulls"><video src="https://v.example/2.mp4"></video>)"),
         false, QStringLiteral("Beatriz Mollo: Mixed, image: Gulls, 2 images, 2 videos")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject element = withHTML(c.html, c.isFavorite);
        const auto item = Item::fromDictionary(element);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->accessibilityContent(),
                  c.expectedBeforeDate + QStringLiteral(", ") + item->relativeDateString());
        // Two commas with just a space between them would mean that an empty part was joined in.
        EXPECT_FALSE(item->accessibilityContent().contains(QStringLiteral(", ,")));
        // Made from the cache form, the same description is computed on first use.
        const auto cached = Item::decode(item->encode());
        // Copied from the first item, so that the clock moving on between the two cannot make the
        // descriptions differ.
        cached->setRelativeDateString(item->relativeDateString());
        EXPECT_EQ(cached->accessibilityContent(), item->accessibilityContent());
        // A favourite toggled since is spoken as it is now.
        item->setIsFavorite(!c.isFavorite);
        // The trailing comma belongs to the search text because the date follows the mark. The
        // flag has just been reversed, so the mark is expected exactly where the case began
        // without it.
        EXPECT_EQ(item->accessibilityContent().contains(QStringLiteral(", favorited, ")), !c.isFavorite);
    }
}

TEST(Item, MediaListsImagesThenVideos)
{
    // An emoji between the pictures is no medium, and its alt text belongs to no picture.
    const auto item = Item::fromDictionary(withHTML(QStringLiteral(
        R"(<video src="https://v.example/v.mp4"></video><p><img src="https://i.example/1.jpg"></p>)"
        R"(<img class="wp-smiley" src="https://i.example/s.png" alt="smile"><img src="https://i.example/2.jpg" alt="Gulls">)")));
    // The video comes first in the HTML but last in the list. The size is asserted before the
    // entries are indexed.
    ASSERT_EQ(item->media().size(), 3);
    EXPECT_EQ(item->media()[0].url, QUrl(QStringLiteral("https://i.example/1.jpg")));
    EXPECT_FALSE(item->media()[0].isVideo);
    // Alt texts are paired with the pictures by position, so a picture without one needs an empty
    // entry. Without it, or if the emoji's "smile" were kept, "Gulls" would move to the wrong
    // picture.
    EXPECT_EQ(item->media()[0].altText, QString());
    EXPECT_EQ(item->media()[1].url, QUrl(QStringLiteral("https://i.example/2.jpg")));
    EXPECT_EQ(item->media()[1].altText, QStringLiteral("Gulls"));
    EXPECT_EQ(item->media()[2].url, QUrl(QStringLiteral("https://v.example/v.mp4")));
    EXPECT_TRUE(item->media()[2].isVideo);

    // The cache keeps them.
    const auto read = Item::decode(QJsonDocument::fromJson(QJsonDocument(item->encode()).toJson()).object());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->media()[1].altText, QStringLiteral("Gulls"));
}

TEST(Item, ResetContentFollowsTheTextSizeAndKeepsTheDate)
{
    const auto item = Item::fromDictionary(PostFixtures::item(QStringLiteral("5218741")));
    item->setRelativeDateString(QStringLiteral("a while ago"));
    const qreal before = item->content().runs().front().attributes.font->pointSizeF();
    PreferredTextSize::setCategory(ContentSizeCategory::accessibilityLarge);
    EXPECT_EQ(item->content().runs().front().attributes.font->pointSizeF(), before); // kept until reset
    // Builds the text again at the present text size. The relative date set above is not worked
    // out anew, and the spoken description, checked last, still ends with it.
    item->resetContent();
    const qreal after = item->content().runs().front().attributes.font->pointSizeF();
    // Set back before the checks, so that later tests in the same process do not get the larger
    // font.
    PreferredTextSize::setCategory(ContentSizeCategory::large);
    EXPECT_GT(after, before);
    EXPECT_EQ(item->relativeDateString(), QStringLiteral("a while ago"));
    EXPECT_TRUE(item->accessibilityContent().endsWith(QStringLiteral(", a while ago")));
}

TEST(Item, CacheFormRoundTrips)
{
    const auto item = Item::fromDictionary(PostFixtures::item(QStringLiteral("5218597"), true));
    const QJsonObject written = item->encode();
    EXPECT_EQ(written.keys(),
              (QStringList{QStringLiteral("author"), QStringLiteral("date_published"), QStringLiteral("htmlContent"),
                           QStringLiteral("id"), QStringLiteral("isFavorite"), QStringLiteral("url")}));
    // 2025-06-14T15:33:48Z in seconds since 2001-01-01.
    EXPECT_EQ(written[QLatin1String("date_published")].toDouble(),
              double(QDateTime(QDate(2025, 6, 14), QTime(15, 33, 48), Qt::UTC).toSecsSinceEpoch() - 978307200));

    const auto read = Item::decode(QJsonDocument::fromJson(QJsonDocument(written).toJson()).object());
    ASSERT_TRUE(read);
    // Items are equal by id alone, so this line would pass with other fields lost. That is why
    // each of them is compared separately below.
    EXPECT_EQ(*read, *item);
    EXPECT_EQ(read->author(), item->author());
    EXPECT_EQ(read->url(), item->url());
    EXPECT_EQ(read->date_published(), item->date_published());
    EXPECT_TRUE(read->isFavorite());
    EXPECT_EQ(read->content(), item->content());
    EXPECT_EQ(read->media().size(), 3);

    // isFavorite is required here although the service may leave it out, because encode writes it
    // for an item that is not a favourite too.
    for (const char *key : {"id", "htmlContent", "url", "date_published", "author", "isFavorite"}) {
        QJsonObject missing = written;
        missing.remove(QLatin1String(key));
        EXPECT_FALSE(Item::decode(missing)) << key;
    }
    QJsonObject wrongType = written;
    // fromDictionary accepts exactly this kind of date string, but the cache form stores seconds
    // as a number, so a string in its place makes the item unreadable.
    wrongType.insert(QStringLiteral("date_published"), QStringLiteral("2025-06-14T15:33:48Z"));
    EXPECT_FALSE(Item::decode(wrongType));
}
