/*
 * Checks how a category store joins its cache file with the answers from its client. A store
 * starts from the cached list, update() sends one request, and an accepted answer replaces the
 * list at once and the file later, on a pool worker. The tests therefore drain the main queue
 * first, then wait for the pool, before they read the file. Most of them feed answers by hand
 * through a recording client; the last one goes through the shared client to a local service.
 */
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/DiscoveryResponse.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HeldPool.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/StandInAccount.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The escape is the same character as the 📚 written out in the JSON bodies below, so a parsed
// category compares equal to this one.
const DiscoveryCategory books{QStringLiteral("Books"), QStringLiteral("books"), QStringLiteral("\U0001F4DA")};
const DiscoveryCategory gardens{QStringLiteral("Gardens"), QStringLiteral("gardens"), QStringLiteral("\U0001F331")};

// Reads the file itself and bypasses any store, so a test can tell what is on disk from what a
// store holds in memory.
std::optional<DiscoveryResponse> cachedCategories()
{
    return CacheStorage::retrieve<DiscoveryResponse>(DiscoveryCategoryStore::cacheFileName,
                                                     CacheStorage::Directory::caches);
}

// Puts a list on disk before a store is made. The tests read it back without waiting for the pool.
void cache(const QList<DiscoveryCategory> &categories)
{
    CacheStorage::store(DiscoveryResponse{categories}, CacheStorage::Directory::caches,
                        DiscoveryCategoryStore::cacheFileName);
}

class DiscoveryCategories : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file outlives a test, and a leftover one would give the next store a list where the
        // test expects none.
        CacheStorage::remove(DiscoveryCategoryStore::cacheFileName, CacheStorage::Directory::caches);
    }

    // Answers the store's one request with `body` and waits for the main
    // queue and the cache write it hands to a worker.
    void answer(const QByteArray &body, int status = 200)
    {
        // A failed assertion here leaves only this helper, not the test that called it. The order
        // below matters: the write is queued from the main queue, so waiting for the pool first
        // could find it idle and return too early.
        ASSERT_EQ(client->loads.size(), 1);
        client->answer(0, body, status);
        ASSERT_TRUE(drainMainQueue());
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    }

    // Shared with the stores, so requests stay recorded here after a store is gone. Each test gets
    // a new fixture and so starts with no loads.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique in the table.
struct FileCase {
    const char *name;
    QByteArray body;
    std::optional<QList<DiscoveryCategory>> expected; // none: the answer is refused
};

class DiscoveryCategoriesFile : public DiscoveryCategories, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DiscoveryCategoriesFile, ReplacesListAndCacheOnlyWhenTheAnswerIsAnArrayOfObjects)
{
    const FileCase &c = GetParam();
    // A known list that no body below contains on its own makes a refused answer (gardens stay)
    // differ from an accepted empty one (nothing left).
    cache({gardens});
    auto store = std::make_shared<DiscoveryCategoryStore>(client);
    ASSERT_EQ(store->categories(), QList<DiscoveryCategory>{gardens});

    store->update();
    answer(c.body);

    // For "[]" the optional holds an empty list, so empty is expected; for the top-level object it
    // holds nothing, so gardens are.
    const QList<DiscoveryCategory> expected = c.expected.value_or(QList<DiscoveryCategory>{gardens});
    EXPECT_EQ(store->categories(), expected);
    ASSERT_TRUE(cachedCategories());
    EXPECT_EQ(cachedCategories()->categories, expected);
}

// An object with a missing or wrongly typed field costs only itself: of Books, Gardens without a
// category and Music with a number as emoji, Books remains. An element that is no object refuses
// the whole answer.
INSTANTIATE_TEST_SUITE_P(
    Table, DiscoveryCategoriesFile,
    ::testing::Values(FileCase{"two_categories_in_file_order",
                               R"([{"title":"Books","category":"books","emoji":"📚","extra":1},
                     {"title":"Gardens","category":"gardens","emoji":"🌱"}])",
                               QList<DiscoveryCategory>{books, gardens}},
                      FileCase{"incomplete_objects_skipped",
                               R"([{"title":"Books","category":"books","emoji":"📚"},{"title":"Gardens"},
                     {"title":"Music","category":"music","emoji":3}])",
                               QList<DiscoveryCategory>{books}},
                      FileCase{"empty_array_empties_the_list", "[]", QList<DiscoveryCategory>{}},
                      FileCase{"top_level_object", R"({"categories":[]})", std::nullopt},
                      FileCase{"array_holding_a_number", R"([{"title":"Books","category":"books","emoji":"📚"},3])",
                               std::nullopt},
                      FileCase{"truncated", R"([{"title":"Books","categ)", std::nullopt},
                      FileCase{"html_error_page", "<html><body>Bad gateway</body></html>", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DiscoveryCategories, StoreStartsFromTheCacheInItsOrderAndEmptyWithoutOne)
{
    EXPECT_TRUE(DiscoveryCategoryStore(client).categories().isEmpty());
    cache({gardens, books});
    EXPECT_EQ(DiscoveryCategoryStore(client).categories(), (QList<DiscoveryCategory>{gardens, books}));
    // Making a store sends nothing; only update() does.
    EXPECT_TRUE(client->loads.isEmpty());
}

TEST_F(DiscoveryCategories, AnswerIsCachedEvenWhenTheStoreHasGone)
{
    auto store = std::make_shared<DiscoveryCategoryStore>(client);
    store->update();
    // Drops the test's reference before the answer arrives, so the cache write must not depend on
    // the store still being there.
    store.reset();
    answer(R"([{"title":"Books","category":"books","emoji":"📚"}])");
    ASSERT_TRUE(cachedCategories());
    EXPECT_EQ(cachedCategories()->categories, QList<DiscoveryCategory>{books});
}

// The answer reaches the disk on a worker. A store made before it has (a
// second window, the tabs rebuilt at sign-in) starts from the answer, not
// from the file it replaces; answers that come while the write waits end
// with the last one on disk.
TEST_F(DiscoveryCategories, StoreMadeWhileTheWriteWaitsStartsFromTheAnswerAndTheLastAnswerIsKept)
{
    cache({gardens});
    auto first = std::make_shared<DiscoveryCategoryStore>(client);
    auto second = std::make_shared<DiscoveryCategoryStore>(client);
    // Must be in place before the first answer, or its write could reach the disk before the
    // checks below.
    HeldPool held;
    first->update();
    second->update();
    client->answer(0, R"([{"title":"Books","category":"books","emoji":"📚"}])");
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(DiscoveryCategoryStore(client).categories(), QList<DiscoveryCategory>{books});
    client->answer(1, "[]");
    ASSERT_TRUE(drainMainQueue());
    EXPECT_TRUE(DiscoveryCategoryStore(client).categories().isEmpty());
    // The file still has the old list, so the two stores made above cannot have read their lists
    // from it.
    EXPECT_EQ(cachedCategories()->categories, QList<DiscoveryCategory>{gardens});

    held.release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ASSERT_TRUE(cachedCategories());
    EXPECT_TRUE(cachedCategories()->categories.isEmpty());
    EXPECT_TRUE(DiscoveryCategoryStore(client).categories().isEmpty());
}

TEST_F(DiscoveryCategories, ErrorStatusChangesNothing)
{
    cache({gardens});
    auto store = std::make_shared<DiscoveryCategoryStore>(client);
    store->update();
    // The body is one that would be accepted with status 200, so only the 500 can be the reason it
    // is refused.
    answer(R"([{"title":"Books","category":"books","emoji":"📚"}])", 500);
    EXPECT_EQ(store->categories(), QList<DiscoveryCategory>{gardens});
    EXPECT_EQ(cachedCategories()->categories, QList<DiscoveryCategory>{gardens});
}

TEST_F(DiscoveryCategories, FetchedFromTheStandInWithoutAuthorization)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    StandInAccount::useService(service);
    // Signed in on purpose: without a token to send, a missing header would prove nothing.
    StandInAccount::signIn();

    auto store = std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared());
    store->update();
    ASSERT_TRUE(runUntil([&] { return !store->categories().isEmpty(); }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));

    QStringList keys;
    for (const DiscoveryCategory &category : store->categories())
        keys << category.category;
    EXPECT_EQ(keys, (QStringList{"books", "gardens", "music"}));
    EXPECT_EQ(cachedCategories()->categories, store->categories());

    const QJsonArray requests = service.requests(QStringLiteral("/discoverCategories/"));
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests.first().toObject();
    EXPECT_EQ(request["method"].toString(), "GET");
    EXPECT_EQ(request["route"].toString(), "/discoverCategories/discoverCategories.json");
    const QJsonObject headers = request["headers"].toObject();
    // Header names ignore case, so they are lowered before the comparison.
    for (auto it = headers.begin(); it != headers.end(); ++it)
        EXPECT_NE(it.key().toLower(), "authorization");
    StandInAccount::signOut();
}

} // namespace
