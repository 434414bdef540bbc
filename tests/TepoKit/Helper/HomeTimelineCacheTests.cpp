/*
 * Checks the cached home timeline through what ends up on disk. The tests build numbered items,
 * store them with Item's static functions and read the file back through CacheStorage, so a save
 * or deletion is judged by the stored answer and not by a return value. They share one file, which
 * the fixture deletes before and after each test. Background saves are waited for on the global
 * thread pool before the file is read, and the asynchronous read needs the event loop to run until
 * its callback arrives.
 */
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/ItemResponse.h"

#include "Platform/Core/DispatchQueue.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PostFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>

namespace {

// An author for the answer as a whole, apart from the authors of its items. It is compared after a
// read to show that capping and deleting items leave it in place.
const Author profile{QStringLiteral("Mara"),
                     std::nullopt,
                     QUrl(QStringLiteral("https://pond.example/media/avatars/mara.jpg")),
                     QStringLiteral("mara"),
                     QStringLiteral("Librarian"),
                     11,
                     std::nullopt,
                     true};

// `count` items with ids "n", "n-1", ..., newest first.
QList<std::shared_ptr<Item>> items(int count)
{
    const QJsonArray fixtures = PostFixtures::items();
    QList<std::shared_ptr<Item>> result;
    // i walks the fixtures round and round, while the id depends on how many items were accepted.
    // A refused fixture therefore leaves no gap: items(3) gives "3", "2", "1" even if one is
    // skipped between them. The loop needs at least one fixture that yields an item, or it would
    // not end.
    for (int i = 0; result.size() < count; ++i) {
        QJsonObject element = fixtures[i % fixtures.size()].toObject();
        element.insert(QStringLiteral("id"), QString::number(count - result.size()));
        if (auto item = Item::fromDictionary(element)) // posts by authors without an avatar give none
            result.append(std::move(item));
    }
    return result;
}

QStringList ids(const ItemResponse &response)
{
    QStringList result;
    for (const auto &item : response.items())
        result << item->id();
    return result;
}

std::optional<ItemResponse> readHomestream()
{
    return CacheStorage::retrieve<ItemResponse>(Item::homestreamFileName, CacheStorage::Directory::caches);
}

class HomeTimelineCache : public ::testing::Test {
protected:
    void SetUp() override { Item::deleteAllCached(); }
    void TearDown() override { Item::deleteAllCached(); }
};

} // namespace

TEST_F(HomeTimelineCache, AnswerRoundTripsWithAndWithoutAuthor)
{
    const ItemResponse withoutAuthor(std::nullopt, items(5));
    const QJsonObject written = withoutAuthor.encode();
    EXPECT_FALSE(written.contains(QLatin1String("author")));
    Item::saveAllCached(withoutAuthor);
    const auto read = readHomestream();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->author());
    EXPECT_EQ(ids(*read), ids(withoutAuthor));
    // Equal ids say nothing about the text, so one item's content, rebuilt from the stored HTML,
    // is compared too.
    EXPECT_EQ(read->items()[2]->content(), withoutAuthor.items()[2]->content());

    Item::saveAllCached(ItemResponse(profile, items(2)));
    EXPECT_EQ(readHomestream()->author(), profile);
}

TEST_F(HomeTimelineCache, OneUnreadableItemSpoilsTheWholeAnswer)
{
    QJsonObject written = ItemResponse(std::nullopt, items(3)).encode();
    QJsonArray elements = written[QLatin1String("items")].toArray();
    QJsonObject second = elements[1].toObject();
    second.remove(QStringLiteral("isFavorite"));
    // toObject and toArray give copies, so the edited item has to be put back into the array, and
    // the array into the answer, before decoding sees the change.
    elements[1] = second;
    written.insert(QStringLiteral("items"), elements);
    EXPECT_FALSE(ItemResponse::decode(written));
    written.remove(QStringLiteral("items"));
    EXPECT_FALSE(ItemResponse::decode(written));
    EXPECT_TRUE(ItemResponse::decode(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
}

TEST_F(HomeTimelineCache, SaveKeepsTheNewest400)
{
    Item::saveAllCached(ItemResponse(std::nullopt, items(400)));
    EXPECT_EQ(readHomestream()->items().size(), 400);

    // Ids run from "401" down to "1". One item is over the limit and the oldest goes, so the last
    // one kept is "2".
    const ItemResponse tooMany(profile, items(401));
    Item::saveAllCached(tooMany);
    const auto read = readHomestream();
    ASSERT_EQ(read->items().size(), 400);
    EXPECT_EQ(read->items().front()->id(), QStringLiteral("401"));
    EXPECT_EQ(read->items().back()->id(), QStringLiteral("2"));
    EXPECT_EQ(read->author(), profile);
}

TEST_F(HomeTimelineCache, DeleteTopDropsOneMoreThanItsNumber)
{
    struct Case {
        int number;
        QStringList remaining;
    };
    // The number is the index of the last item dropped: 2 drops "5", "4" and "3". From 4 upwards
    // nothing is left of five items, yet the file stays, with an empty list and the author. -1
    // drops nothing.
    const Case cases[] = {
        {0, {"4", "3", "2", "1"}}, {2, {"2", "1"}}, {4, {}}, {9, {}}, {-1, {"5", "4", "3", "2", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        Item::saveAllCached(ItemResponse(profile, items(5)));
        Item::deleteTop(c.number);
        const auto read = readHomestream();
        ASSERT_TRUE(read);
        EXPECT_EQ(ids(*read), c.remaining);
        EXPECT_EQ(read->author(), profile);
    }
    Item::deleteAllCached();
    Item::deleteTop(0); // no cache: nothing is written
    EXPECT_FALSE(readHomestream());
}

TEST_F(HomeTimelineCache, AllCachedAnswersLaterOnTheMainQueue)
{
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::optional<QStringList> expected;
    };
    const Case cases[] = {
        {"no file", [] { Item::deleteAllCached(); }, std::nullopt},
        {"a cached answer", [] { Item::saveAllCached(ItemResponse(std::nullopt, items(3))); },
         QStringList{"3", "2", "1"}},
        {"a corrupt file",
         [] {
             // The JSON breaks off inside a key, so parsing fails and the callback gets the same
             // empty answer as for a missing file.
             QFile file(*CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(R"({"items": [{"id": "1", "htmlCont)");
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        bool called = false, onMain = false;
        std::optional<ItemResponse> answer;
        // The callback writes to locals of this round by reference, so the round has to wait for
        // the call before it ends.
        Item::allCached([&](std::optional<ItemResponse> cached) {
            called = true;
            onMain = DispatchQueue::isMainThread();
            answer = std::move(cached);
        });
        // Even without a file the callback must not run inside allCached itself; it comes once the
        // event loop turns.
        EXPECT_FALSE(called);
        ASSERT_TRUE(runUntil([&] { return called; }));
        EXPECT_TRUE(onMain);
        ASSERT_EQ(answer.has_value(), c.expected.has_value());
        if (answer)
            EXPECT_EQ(ids(*answer), *c.expected);
    }
}

TEST_F(HomeTimelineCache, BackgroundSavesLandInTheOrderAskedAndNeverAfterADeletion)
{
    const auto wanted = [] { return true; };
    // Gives false if the pool is still busy after ten seconds, which the callers assert on,
    // because a file read before the saves have ended would prove nothing.
    const auto ended = [] { return QThreadPool::globalInstance()->waitForDone(10000); };
    struct Case {
        const char *name;
        std::function<void()> steps;
        std::optional<QStringList> expected;
    };
    const Case cases[] = {
        {"a later background save wins",
         [&] {
             Item::saveAllCachedInBackground(ItemResponse(std::nullopt, items(3)), wanted);
             Item::saveAllCachedInBackground(ItemResponse(std::nullopt, items(2)), wanted);
         },
         QStringList{"2", "1"}},
        {"a later direct save wins",
         [&] {
             Item::saveAllCachedInBackground(ItemResponse(std::nullopt, items(3)), wanted);
             Item::saveAllCached(ItemResponse(std::nullopt, items(1)));
         },
         QStringList{"1"}},
        // A sign-out deletes the cache: a save asked for before it, whether
        // or not it has run yet, leaves no file.
        {"deleted after the save was asked for",
         [&] {
             Item::saveAllCachedInBackground(ItemResponse(std::nullopt, items(3)), wanted);
             Item::deleteAllCached();
         },
         std::nullopt},
        {"no longer wanted when it runs",
         [&] {
             Item::saveAllCached(ItemResponse(std::nullopt, items(1)));
             // The predicate answers false, so the three items are not written and the single item
             // saved before them stays.
             Item::saveAllCachedInBackground(ItemResponse(std::nullopt, items(3)), [] { return false; });
         },
         QStringList{"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Item::deleteAllCached();
        c.steps();
        ASSERT_TRUE(ended());
        const auto read = readHomestream();
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_EQ(ids(*read), *c.expected);
        }
    }

    // What is written is the list as it was when the save was asked for,
    // capped at the newest 400, whatever the caller changes afterwards.
    const QList<std::shared_ptr<Item>> shown = items(401);
    Item::saveAllCachedInBackground(ItemResponse(profile, shown), wanted);
    // The answer holds pointers to these same items, so this change reaches the object that the
    // pending save was given. The file must still show the old flag, which the next line gets back
    // by negating the new one.
    shown.front()->setIsFavorite(!shown.front()->isFavorite());
    const bool favoriteWhenAsked = !shown.front()->isFavorite();
    ASSERT_TRUE(ended());
    const auto read = readHomestream();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items().size(), 400);
    EXPECT_EQ(read->items().front()->isFavorite(), favoriteWhenAsked);
    EXPECT_EQ(read->author(), profile);
}
