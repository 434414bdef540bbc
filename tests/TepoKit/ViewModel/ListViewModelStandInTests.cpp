#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/TimelineAnswer.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "tests/TepoKit/ViewModel/ListViewModelFixture.h"
#include "tests/support/StandInAccount.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The view model over the real session against the service's stand-in.
class ListViewModelOnTheWire : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        resetStoredState();
        StandInAccount::signIn();
    }
    void TearDown() override
    {
        // A pending cache read keeps its view model alive; let it end first,
        // or resetting the muted words makes that view model reload into the
        // next test.
        EXPECT_TRUE(drainGlobalQueueAndMainQueue());
        resetStoredState();
        StandInTest::TearDown();
    }

    // Lists made in one test report into the same log, so a count of "network" covers them
    // together.
    std::shared_ptr<ListViewModel> make(ListType type)
    {
        auto viewModel = std::make_shared<ListViewModel>(
            type, UserSettings::shared(), std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared()),
            URLSessionClient::shared());
        ScreenLog::attach(logHolder, *viewModel);
        return viewModel;
    }
    // Runs `action` and waits for the request it starts to be answered.
    bool finished(const std::function<void()> &action, const char *event = "network")
    {
        // An error ends the wait too, so a true result means that an answer came, not that it
        // succeeded. The count is taken before the action because a callback may run inside it.
        // With "error" as the event one failure counts twice, from 0 to 2, which still exceeds the
        // count before.
        const qsizetype before = log.events.count(event) + log.events.count("error");
        action();
        return runUntil([&] { return log.events.count(event) + log.events.count("error") > before; });
    }
    QStringList postIds(const ListViewModel &viewModel) const
    {
        QStringList ids;
        for (const auto &item : viewModel.items())
            ids << item->id();
        return ids;
    }
    // The ids of the posts of a page of the stand-in, read outside the code under test.
    static QStringList pageIds(const QString &pathAndQuery)
    {
        const TestHttp::Reply reply = TestHttp::send("GET", service().url(pathAndQuery), {}, {{"Authorization", "T1"}});
        QStringList ids;
        for (const QJsonValue &item : QJsonDocument::fromJson(reply.body).object()["items"].toArray())
            ids << item["id"].toString();
        return ids;
    }

    // Declared before the reference below, which is bound to it when the fixture is built.
    std::shared_ptr<ScreenLog> logHolder = std::make_shared<ScreenLog>();
    ScreenLog &log = *logHolder;
};

TEST_F(ListViewModelOnTheWire, HomeTimelinePagesToItsEnd)
{
    auto viewModel = make(ListType::timeline());
    ASSERT_TRUE(finished([&] { viewModel->load(); }));
    EXPECT_EQ(viewModel->items().size(), 25);
    EXPECT_EQ(rows(*viewModel).last(), "end:24");
    ASSERT_TRUE(cachedHomeTimeline());
    EXPECT_EQ(cachedHomeTimeline()->items().size(), 25);

    while (rows(*viewModel).last().startsWith("end:")) {
        // With 25 posts and the trailing row there are 26 rows, so row 24 is the last post.
        // loadMore() takes the row above the pressed one.
        const int row = viewModel->numberOfItems() - 2;
        const QString last = viewModel->items().last()->id();
        ASSERT_TRUE(finished([&] { viewModel->loadMore(row); }));
        const QJsonObject request = lastRequest();
        EXPECT_EQ(request["path"].toString(), "/posts/all?before_id=" + last);
        EXPECT_EQ(header(request, "Authorization"), "T1");
    }
    // The short page of 16 does not end the list; the trailing row goes when an empty page comes,
    // which takes the fourth request.
    EXPECT_EQ(viewModel->items().size(), 66);
    EXPECT_EQ(requests("/posts/all").size(), 4); // 25, 25, 16, then the empty page
    EXPECT_EQ(cachedHomeTimeline()->items().size(), 66);
    QStringList sorted = postIds(*viewModel);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(postIds(*viewModel), sorted); // seven-digit ids grow with time
    EXPECT_FALSE(log.events.contains("error"));
}

TEST_F(ListViewModelOnTheWire, CachedOlderPostsGetAGapRowThatItsPressCloses)
{
    service().control("page-size", QUrlQuery{{"size", "10"}});
    // Both pages are read before the delay is set, so these direct requests are answered without
    // it.
    const QStringList first = pageIds("/posts/all");
    const QStringList second = pageIds("/posts/all?before_id=" + first.last());
    ASSERT_EQ(second.size(), 10);
    // The cache holds the second page: what an earlier session had seen.
    const TestHttp::Reply reply =
        TestHttp::send("GET", service().url("/posts/all?before_id=" + first.last()), {}, {{"Authorization", "T1"}});
    const auto response = TimelineAnswer::timeline(QJsonDocument::fromJson(reply.body).object());
    ASSERT_TRUE(response);
    Item::saveAllCached(*response);
    // Holds the network answer back so that the cached posts are shown first; a quick answer could
    // arrive before the cache read and change the order checked below.
    service().control("delay", QUrlQuery{{"path", "/posts/all"}, {"ms", "400"}});
    auto viewModel = make(ListType::timeline());
    ASSERT_TRUE(finished([&] { viewModel->load(); }));
    EXPECT_EQ(log.events.mid(log.events.size() - 3), (QStringList{"start", "cache", "network"}));
    // The answer's ten posts and the ten cached ones share none, so a gap row follows post index
    // 9, and the trailing row names index 19, the last of twenty.
    EXPECT_EQ(rows(*viewModel), QStringList(first) << "more:10" << second << "end:19");

    // Row 9 is the last post above the gap. The page below it repeats the ten cached posts, so the
    // list stays at twenty and the gap row goes.
    ASSERT_TRUE(finished([&] { viewModel->loadMore(9); }));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/all?before_id=" + first.last());
    EXPECT_EQ(rows(*viewModel), QStringList(first) << second << "end:19");
}

TEST_F(ListViewModelOnTheWire, FavouritesOnAndOffThroughTheLists)
{
    auto timeline = make(ListType::timeline());
    ASSERT_TRUE(finished([&] { timeline->load(); }));
    std::shared_ptr<Item> post;
    // The post must start unmarked, since toggling a favourite would send a DELETE.
    for (const auto &item : timeline->items()) {
        if (!item->isFavorite()) {
            post = item;
            break;
        }
    }
    ASSERT_TRUE(post);
    ASSERT_TRUE(finished([&] { timeline->toggleFave(post); }));
    EXPECT_TRUE(post->isFavorite());
    EXPECT_EQ(lastRequest()["method"].toString(), "POST");
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/favorites?id=" + post->id());
    EXPECT_EQ(lastRequest()["status"].toInt(), 200);

    auto favourites = make(ListType::favorites());
    ASSERT_TRUE(finished([&] { favourites->load(); }));
    ASSERT_TRUE(favourites->index(*post));
    // index() finds the timeline's post in this list too, and the toggle is then given the object
    // that this list shows.
    const std::shared_ptr<Item> shown = favourites->items().at(*favourites->index(*post));
    // The row goes at once, and the list reports again when the service has answered.
    const qsizetype before = log.events.count("network");
    favourites->toggleFave(shown);
    EXPECT_FALSE(favourites->index(*post));
    ASSERT_TRUE(runUntil([&] { return log.events.count("network") == before + 2; }));
    EXPECT_EQ(lastRequest()["method"].toString(), "DELETE");
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/favorites/" + post->id());
    EXPECT_FALSE(pageIds("/posts/favorites").contains(post->id()));
}

TEST_F(ListViewModelOnTheWire, FollowAndUnfollowFromAProfile)
{
    auto profile = make(ListType::username("bea"));
    ASSERT_TRUE(finished([&] { profile->load(); }));
    ASSERT_TRUE(profile->author());
    EXPECT_EQ(rows(*profile).first(), "@bea");
    EXPECT_EQ(profile->author()->isFollowing, false);

    ASSERT_TRUE(finished([&] { profile->toggleFollowForLoadedAuthor(); }));
    EXPECT_EQ(lastRequest()["path"].toString(), "/users/follow?username=bea");
    EXPECT_EQ(profile->author()->isFollowing, true);
    const TestHttp::Reply following =
        TestHttp::send("GET", service().url("/users/following/mara"), {}, {{"Authorization", "T1"}});
    // The quotes make this match the whole name and not part of a longer one. Asking the service
    // shows that the follow was stored there and not just flagged in the profile.
    EXPECT_TRUE(following.body.contains("\"bea\""));

    ASSERT_TRUE(finished([&] { profile->toggleFollowForLoadedAuthor(); }));
    EXPECT_EQ(lastRequest()["path"].toString(), "/users/unfollow?username=bea");
    EXPECT_EQ(profile->author()->isFollowing, false);
    EXPECT_FALSE(log.events.contains("error"));
}

TEST_F(ListViewModelOnTheWire, FailingAnswersReachTheErrorCallbackAndKeepTheRows)
{
    auto mentions = make(ListType::mentions());
    ASSERT_TRUE(finished([&] { mentions->load(); }));
    const QStringList shown = rows(*mentions);
    ASSERT_EQ(mentions->items().size(), 9);

    const QList<QUrlQuery> failures{
        QUrlQuery{{"path", "/posts/mentions"}}, QUrlQuery{{"path", "/posts/mentions"}, {"truncate", "60"}},
        QUrlQuery{{"path", "/posts/mentions"}, {"status", "401"}, {"body", R"({"error":"x"})"}}};
    for (const QUrlQuery &failure : failures) {
        service().control("fail", failure);
        log.events.clear();
        ASSERT_TRUE(finished([&] { mentions->load(); }, "error"));
        EXPECT_EQ(log.events, (QStringList{"start", "error"}));
        EXPECT_EQ(rows(*mentions), shown);
    }
    // A revoked token: the service refuses, the list stays.
    StandInAccount::signIn("REVOKED");
    log.events.clear();
    ASSERT_TRUE(finished([&] { mentions->load(); }, "error"));
    EXPECT_EQ(log.events, (QStringList{"start", "error"}));
    EXPECT_EQ(rows(*mentions), shown);
}

TEST_F(ListViewModelOnTheWire, MutedWordDropsPostsFromTheReloadedList)
{
    auto timeline = make(ListType::timeline());
    ASSERT_TRUE(finished([&] { timeline->load(); }));
    const std::shared_ptr<Item> harbour = [&] {
        for (const auto &item : timeline->items())
            if (item->author().username == "harbourweather")
                return item;
        return std::shared_ptr<Item>();
    }();
    // Without such a post on the first page the checks below would pass with nothing muted.
    ASSERT_TRUE(harbour);

    // No load is called here: adding the word makes the list empty itself and reload, and
    // finished() waits for that reload's answer.
    ASSERT_TRUE(finished([&] { UserSettings::shared()->addToBlacklist(QStringLiteral("harbourweather")); }));
    EXPECT_FALSE(timeline->items().isEmpty());
    for (const auto &item : timeline->items())
        EXPECT_NE(item->author().username, "harbourweather");
    const std::optional<ItemResponse> cached = cachedHomeTimeline();
    ASSERT_TRUE(cached);
    for (const auto &item : cached->items())
        EXPECT_NE(item->author().username, "harbourweather");
}

TEST_F(ListViewModelOnTheWire, SignOutWhileTheHomeTimelineLoadsKeepsNoCache)
{
    // Keeps the request out long enough for the sign-out to come first.
    service().control("delay", QUrlQuery{{"path", "/posts/all"}, {"ms", "300"}});
    auto timeline = make(ListType::timeline());
    ASSERT_TRUE(finished([&] {
        timeline->load();
        // The answer still ends the load and is logged as "network", but the account it was asked
        // for has signed out by then, so its posts are neither shown nor saved.
        StandInAccount::signOut();
        Item::deleteAllCached();
    }));
    EXPECT_TRUE(timeline->items().isEmpty());
    EXPECT_FALSE(cachedHomeTimeline());
}

TEST_F(ListViewModelOnTheWire, ConversationReadsOldestFirst)
{
    // The request is built from this post's id; the rows come from the answer, oldest first and
    // without a trailing row.
    auto conversation = make(ListType::conversation(TimelineJSON::makeItem(TimelineJSON::Post{"5218666"})));
    ASSERT_TRUE(finished([&] { conversation->load(); }));
    EXPECT_EQ(rows(*conversation), (QStringList{"5218666", "5218678", "5218681", "5218689"}));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/conversation?id=5218666");
}

} // namespace
