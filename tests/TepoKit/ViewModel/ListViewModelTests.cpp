/*
 * Tests list view models through a client that records requests and leaves them open until the
 * test answers or fails them, so a test sets the order of answers, cache reads, taps and settings
 * changes. loaded() starts a load, lets the home timeline's cache read finish and answers the
 * newest request; answer() also drains the main queue, where answers are taken. Requests go by
 * their index in client->loads, which grows through the whole test across its view models. The
 * cache file and the settings are shared by the process, so they are reset around every test.
 */
#include "tests/TepoKit/ViewModel/ListViewModelFixture.h"
#include "tests/support/HeldPool.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/StandInAccount.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using TimelineJSON::pageBody;
using TimelineJSON::Post;

class ListViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetStoredState();
        StandInAccount::signIn();
    }
    void TearDown() override
    {
        // A pending cache read keeps its view model alive; let it end before
        // the settings change under it.
        EXPECT_TRUE(drainGlobalQueueAndMainQueue());
        StandInAccount::signOut();
        resetStoredState();
    }

    std::shared_ptr<ListViewModel> make(ListType type)
    {
        // The category store gets the same client, so a request of its own would also turn up in
        // client->loads and shift the indexes the tests use.
        auto viewModel = std::make_shared<ListViewModel>(type, UserSettings::shared(),
                                                         std::make_shared<DiscoveryCategoryStore>(client), client);
        ScreenLog::attach(logHolder, *viewModel);
        return viewModel;
    }
    // Starts a load and, for the home timeline, waits for its cached copy.
    void startLoad(ListViewModel &viewModel)
    {
        viewModel.load();
        // The wait accepts a "cache" logged earlier, so a test that comes here again for the home
        // timeline clears the log first. A failed ASSERT leaves this helper but not the test that
        // called it.
        if (viewModel.type().kind() == ListType::Kind::timeline) {
            ASSERT_TRUE(runUntil([&] { return log.events.contains("cache"); }));
        }
    }
    void answer(qsizetype index, const QByteArray &body, int status = 200)
    {
        client->answer(index, body, status);
        // The view model takes the answer in a block on the main queue; without the drain the rows
        // would still be the old ones.
        ASSERT_TRUE(drainMainQueue());
    }
    // Loads the first page and answers it.
    void loaded(ListViewModel &viewModel, const QByteArray &body)
    {
        startLoad(viewModel);
        // The request just sent is the newest one, whichever view models sent those before it.
        answer(client->loads.size() - 1, body);
    }
    QString lastPathAndQuery() const
    {
        const QUrl url = client->lastRequest().url;
        return url.path() + (url.hasQuery() ? QStringLiteral("?") + url.query() : QString());
    }

    // The client and the log are shared with the view models and their callbacks, so they stay
    // valid for a view model that outlives the fixture. The reference must come after the holder
    // it is bound to.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ScreenLog> logHolder = std::make_shared<ScreenLog>();
    ScreenLog &log = *logHolder;
};

// Loading and merging

TEST_F(ListViewModelTest, FirstHomePageEndsInALoadMoreRowAndIsCached)
{
    auto viewModel = make(ListType::timeline());
    EXPECT_TRUE(viewModel->shouldLoad());
    loaded(*viewModel, pageBody(120, 20));
    EXPECT_EQ(lastPathAndQuery(), "/posts/all");
    EXPECT_EQ(client->lastRequest().value("Authorization"), "T1");
    // The trailing row carries the index of the last post, 19 for twenty posts, not the count.
    EXPECT_EQ(rows(*viewModel), idRange(120, 20) << "end:19");
    EXPECT_EQ(log.events, (QStringList{"start", "cache", "network"}));
    EXPECT_FALSE(viewModel->shouldLoad());
    ASSERT_TRUE(cachedHomeTimeline());
    EXPECT_EQ(cachedHomeTimeline()->items().size(), 20);
}

TEST_F(ListViewModelTest, RefreshWithoutOverlapMarksTheGapAndWithOverlapDoesNot)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(150, 50));
    viewModel->load();
    answer(1, pageBody(200, 20));
    // The refresh ends at 181 and the list began at 150, with no post in common, so a gap row
    // stands under the twenty new posts. Its number is the count of posts above it; the trailing
    // row names post index 69 of seventy.
    EXPECT_EQ(rows(*viewModel), idRange(200, 20) << "more:20" << idRange(150, 50) << "end:69");

    viewModel->load();
    answer(2, pageBody(202, 5)); // 202..198, overlapping 200..198
    // Two of the five posts are new and three replace their older copies: 202 down to 181 makes 22
    // posts, and the trailing index goes from 69 to 71.
    EXPECT_EQ(rows(*viewModel), idRange(202, 22) << idRange(150, 50) << "end:71");
}

TEST_F(ListViewModelTest, AnswersCopyOfAShownPostReplacesItInOneRow)
{
    auto viewModel = make(ListType::mentions());
    loaded(*viewModel, pageBody(10, 3));
    const std::shared_ptr<Item> before = viewModel->items().at(1);
    EXPECT_FALSE(before->isFavorite());
    viewModel->load();
    answer(1, TimelineJSON::body(TimelineJSON::feed({Post{"9", 9, "Edited", "ines", "Ines", true}})));
    EXPECT_EQ(rows(*viewModel), (QStringList{"10", "9", "8", "end:2"}));
    EXPECT_TRUE(viewModel->items().at(1)->isFavorite());
    // The answer's object takes the row; the old one is not updated in place. Code that keeps an
    // Item across a load may therefore hold a copy that is no longer shown.
    EXPECT_NE(viewModel->items().at(1), before);
}

// Rows are changed where the posts changed, from the rows before: a snapshot
// the screen still holds stays as it was, and every new one holds the posts
// of the list, each row the answer's copy, each found at its place.
TEST_F(ListViewModelTest, SnapshotsFollowRefreshesAndPagesAndHeldOnesStay)
{
    auto viewModel = make(ListType::mentions());
    loaded(*viewModel, pageBody(100, 20));
    std::vector<std::pair<ListViewModel::DataSourceSnapshot, QStringList>> held;
    // Takes a snapshot and its row texts before the change, applies the change, checks the new
    // rows and then checks all snapshots taken so far. A snapshot is thus compared again after
    // every later step, so rows shared with a newer one and altered there would show up.
    const auto step = [&](const std::function<void()> &change, const QStringList &expected) {
        held.emplace_back(viewModel->snapshot(), rows(*viewModel));
        change();
        EXPECT_EQ(rows(*viewModel), expected);
        const ListViewModel::DataSourceSnapshot now = viewModel->snapshot();
        ASSERT_EQ(now.numberOfItems(), viewModel->numberOfItems());
        for (int i = 0; i < now.numberOfItems(); ++i) {
            // Looking a row up must lead back to its own position; a look-up table left over from
            // before the change would give an old index here.
            ASSERT_EQ(now.indexOfItem(now.itemAt(i)), i) << i;
            // These lists have no header and no gap row, so row number and post index agree, and
            // the one row past the posts is the trailing one. The pointers are compared, so an
            // older copy of the same post would fail.
            if (i < viewModel->items().size())
                EXPECT_EQ(now.itemAt(i).itemValue(), viewModel->items().at(i)) << i;
        }
        for (const auto &[snapshot, texts] : held) {
            QStringList shown;
            for (const ViewType &row : snapshot.itemIdentifiers())
                shown << (row.kind() == ViewType::Kind::item ? row.itemValue()->id() : QStringLiteral("row"));
            QStringList expectedShown = texts;
            // rows() writes load-more rows as "end:24" while the loop above writes "row" for them,
            // so the held texts are brought to the same form before they are compared.
            expectedShown.replaceInStrings(QRegularExpression(QStringLiteral("^(end|more):.*")), QStringLiteral("row"));
            EXPECT_EQ(shown, expectedShown);
        }
    };
    // The answer holds 105 to 96: five posts are new and five replace their copies, which makes
    // 25.
    step(
        [&] {
            viewModel->load();
            answer(client->loads.size() - 1, pageBody(105, 10));
        },
        idRange(105, 25) << "end:24");
    // Row 24 is the last post, 81, and the page goes on from 80 to 71, so ten posts are appended.
    step(
        [&] {
            viewModel->loadMore(24);
            answer(client->loads.size() - 1, pageBody(80, 10));
        },
        idRange(105, 35) << "end:34");
    // One new post at the top and one replaced in the middle of the untouched ones: 104 comes back
    // edited and marked, and the posts around it keep their order.
    step(
        [&] {
            viewModel->load();
            answer(client->loads.size() - 1,
                   TimelineJSON::body(
                       TimelineJSON::feed({Post{"106", 106}, Post{"104", 104, "Edited", "ines", "Ines", true}})));
        },
        idRange(106, 36) << "end:35");
    // The new 106 pushes 104 down to row 2, where the answer's marked copy must now be shown.
    EXPECT_TRUE(viewModel->viewType(2).itemValue()->isFavorite());
    step(
        [&] {
            viewModel->load();
            answer(client->loads.size() - 1, pageBody(107, 2));
        },
        idRange(107, 37) << "end:36");
}

TEST_F(ListViewModelTest, MergeSortsNewestFirstAndKeepsTiesInArrivalOrder)
{
    auto viewModel = make(ListType::favorites());
    // The second value of a Post is its time. "b" and "c" share time 3 and stay in the order in
    // which the answer lists them.
    loaded(*viewModel,
           TimelineJSON::body(TimelineJSON::feed({Post{"a", 5}, Post{"b", 3}, Post{"c", 3}, Post{"d", 1}})));
    EXPECT_EQ(rows(*viewModel), (QStringList{"a", "b", "c", "d", "end:3"}));
    // An older page that arrives out of order, with ties among itself and with
    // the list.
    viewModel->loadMore(3);
    answer(1, TimelineJSON::body(TimelineJSON::feed({Post{"f", 0}, Post{"e", 1}, Post{"g", 3}, Post{"h", 0}})));
    // On equal times the answer's posts go ahead of those already shown: "g" before "b" and "c",
    // "e" before "d". Among themselves "f" and "h" keep the answer's order. Eight posts give the
    // trailing index 7.
    EXPECT_EQ(rows(*viewModel), (QStringList{"a", "g", "b", "c", "e", "d", "f", "h", "end:7"}));
}

// The first answer reaches an empty list with its posts already put in
// order where it was read; the list and its rows must be what a merge makes,
// and later answers merge into them.
TEST_F(ListViewModelTest, FirstAnswerOutOfOrderWithACopyMakesTheMergedListAndMergesOn)
{
    auto viewModel = make(ListType::mentions());
    // "a" comes twice, and its first copy, the marked one, is kept. "c" arrives before "b" at the
    // same time 3 and so stays ahead of it.
    loaded(*viewModel,
           TimelineJSON::body(TimelineJSON::feed({Post{"c", 3}, Post{"a", 5, "First copy", "ines", "Ines", true},
                                                  Post{"d", 1}, Post{"b", 3}, Post{"a", 5, "Second copy"}})));
    EXPECT_EQ(rows(*viewModel), (QStringList{"a", "c", "b", "d", "end:3"}));
    EXPECT_TRUE(viewModel->items().first()->isFavorite());
    // Checks that the look-up from row to index, which a list filled in one go also needs, agrees
    // with the rows shown.
    const auto rowsAreFound = [&] {
        const ListViewModel::DataSourceSnapshot now = viewModel->snapshot();
        ASSERT_EQ(now.numberOfItems(), viewModel->numberOfItems());
        for (int i = 0; i < now.numberOfItems(); ++i)
            EXPECT_EQ(now.indexOfItem(now.itemAt(i)), i) << i;
    };
    rowsAreFound();

    viewModel->load();
    answer(1, TimelineJSON::body(TimelineJSON::feed({Post{"e", 6}, Post{"c", 3, "Edited"}})));
    // "e" is newer than the rest and moves everything down by one; the edited "c" replaces its
    // copy and stays ahead of "b". The index asked for below has to follow that move from 1 to 2.
    EXPECT_EQ(rows(*viewModel), (QStringList{"e", "a", "c", "b", "d", "end:4"}));
    EXPECT_EQ(viewModel->index(*viewModel->items().at(2)), 2);
    rowsAreFound();
}

TEST_F(ListViewModelTest, PagingAtTheEndAndTheEndOfTheList)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(100, 25));
    UserSettings::shared()->setLastread_timeline("100");

    // Row 24 shows post 76, the oldest one, and its id becomes before_id.
    viewModel->loadMore(24);
    EXPECT_EQ(lastPathAndQuery(), "/posts/all?before_id=76");
    EXPECT_EQ(client->lastRequest().value("Authorization"), "T1");
    viewModel->loadMore(24); // pressed again while its page is out: no second page
    EXPECT_EQ(client->loads.size(), 2);
    answer(1, pageBody(75, 25));
    EXPECT_EQ(rows(*viewModel), idRange(100, 50) << "end:49");
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(),
              "100"); // the last post: no next post to mark

    // Older posts are not cached as the next first page, but the merged list is.
    EXPECT_EQ(cachedHomeTimeline()->items().size(), 50);

    viewModel->loadMore(49);
    // An empty page marks the end of the list, and the trailing row goes.
    answer(2, pageBody(0, 0));
    EXPECT_EQ(rows(*viewModel), idRange(100, 50));
    viewModel->load();
    answer(3, pageBody(101, 2));
    EXPECT_EQ(rows(*viewModel), idRange(101, 51)); // the end stays reached
    // The first load, two pages and the refresh make four starts; the second press at row 24 added
    // none.
    EXPECT_EQ(log.events.count("start"), 4);
}

// A press on the load-more row while a refresh or a page is out is not lost:
// the page is asked for once that request ends, however it ends, as long as
// the pressed row still follows its post.
TEST_F(ListViewModelTest, LoadMorePressedWhileARequestRunsIsSentWhenItEnds)
{
    struct Case {
        const char *name;
        bool refresh; // a refresh out, or the same row's own page
        QByteArray body;
        int status;
        QString expectedPath; // empty: no further request
    };
    // The first three cases have a refresh out when the row is pressed and expect the press to be
    // sent afterwards. In the last one the request that is out already fetches what the press asks
    // for, so nothing may follow.
    const Case cases[] = {
        {"refresh answered", true, pageBody(101, 2), 200, "/posts/all?before_id=76"},
        {"refresh failed", true, "<html><body>Server error</body></html>", 500, "/posts/all?before_id=76"},
        {"refresh with a gap", true, pageBody(200, 5), 200, "/posts/all?before_id=76"},
        {"the row's own page answered", false, pageBody(75, 25), 200, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has stored its timeline; left in place, the new view model would show
        // those posts before the answer comes.
        Item::deleteAllCached();
        log.events.clear();
        auto viewModel = make(ListType::timeline());
        loaded(*viewModel, pageBody(100, 25));
        // startLoad() waits for a "cache" in the log, and the one from the first load would
        // satisfy it at once.
        log.events.clear();
        if (c.refresh)
            startLoad(*viewModel);
        else
            viewModel->loadMore(24);
        // The request that is out has index sent - 1; a request sent for the kept press would get
        // index sent.
        const qsizetype sent = client->loads.size();
        const qsizetype events = log.events.size();
        viewModel->loadMore(24);
        EXPECT_EQ(client->loads.size(), sent);
        EXPECT_EQ(log.events.size(), events);

        // Ending the outstanding request is all the test does here. The kept press must go out by
        // itself while the main queue is drained.
        answer(sent - 1, c.body, c.status);
        // The answered page has put post 75 under 76, so row 24 is no longer followed by a
        // load-more row and the press is dropped.
        if (c.expectedPath.isEmpty()) {
            EXPECT_EQ(client->loads.size(), sent);
            continue;
        }
        ASSERT_EQ(client->loads.size(), sent + 1);
        // The press goes by its post and not by its row number: in the gap case five posts and a
        // gap row push 76 from row 24 to row 30, and the page still starts below 76.
        EXPECT_EQ(lastPathAndQuery(), c.expectedPath);
        // The ended request is reported before the next one starts, so the screen sees two loads
        // one after the other.
        EXPECT_EQ(log.events.mid(events), (QStringList{c.status == 200 ? "network" : "error", "start"}));
        answer(sent, pageBody(75, 25));
        EXPECT_EQ(rows(*viewModel).last(), QStringLiteral("end:%1").arg(viewModel->items().size() - 1));
        EXPECT_EQ(viewModel->items().last()->id(), "51");
    }
}

TEST_F(ListViewModelTest, PagingWhoseFirstPostIsKnownEndsTheList)
{
    auto viewModel = make(ListType::mentions());
    loaded(*viewModel, pageBody(100, 10));
    viewModel->loadMore(9);
    EXPECT_EQ(lastPathAndQuery(), "/posts/mentions?before_id=91");
    // The page begins with 91, the last post already shown. Its two older posts are still added,
    // which makes twelve down to 89, but the repeated first post ends the list, so no trailing row
    // is left.
    answer(1, pageBody(91, 3));
    EXPECT_EQ(rows(*viewModel), idRange(100, 12));
}

TEST_F(ListViewModelTest, PressingTheInnerRowFillsTheGapFromItsOwnPosition)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(150, 50));
    viewModel->load();
    answer(1, pageBody(200, 20));
    ASSERT_EQ(viewModel->viewType(20), ViewType::loadMore(20));

    // The screen passes the row above the pressed row.
    viewModel->loadMore(19);
    EXPECT_EQ(lastPathAndQuery(), "/posts/all?before_id=181");
    // The marker goes to the post after the pressed row's one. Post 181 has index 19, and index 20
    // is 150, the first post below the gap.
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "150");
    answer(2, pageBody(180, 10)); // still no overlap: the gap moves down
    // Ten posts come in above the gap and none of them reaches 150, so the gap index goes from 20
    // to 30 and the trailing index from 69 to 79.
    EXPECT_EQ(rows(*viewModel), idRange(200, 30) << "more:30" << idRange(150, 50) << "end:79");

    viewModel->loadMore(29);
    EXPECT_EQ(lastPathAndQuery(), "/posts/all?before_id=171");
    answer(3, pageBody(170, 25)); // reaches the old posts: the gap is closed
    // The page runs from 170 to 146 and meets 150 to 146, which are replaced and not doubled. 200
    // down to 101 makes one hundred posts.
    EXPECT_EQ(rows(*viewModel), idRange(200, 100) << "end:99");
}

TEST_F(ListViewModelTest, PressingTheTrailingRowBelowAGapPagesAtTheEnd)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(150, 50));
    viewModel->load();
    answer(1, pageBody(200, 20));
    ASSERT_EQ(viewModel->numberOfItems(), 72);
    // Seventy posts, the gap row and the trailing row make 72 rows. The trailing row stands at row
    // 71 but carries 69, the index of the last post, because the gap row is not counted.
    ASSERT_EQ(viewModel->viewType(71), ViewType::loadMore(69, true));

    // Row 70 is the last post, 101, since the gap row shifts the posts below it by one.
    viewModel->loadMore(70);
    EXPECT_EQ(lastPathAndQuery(), "/posts/all?before_id=101");
    answer(2, pageBody(100, 10));
    EXPECT_EQ(rows(*viewModel), idRange(200, 20) << "more:20" << idRange(150, 60) << "end:79");
    // Twenty posts, the gap row and sixty posts fill rows 0 to 80, so row 80 is the last post, 91.
    viewModel->loadMore(80);
    answer(3, pageBody(0, 0));
    // The empty page removes the trailing row alone; the gap higher up has not been filled and
    // keeps its row.
    EXPECT_EQ(rows(*viewModel), idRange(200, 20) << "more:20" << idRange(150, 60));
}

TEST_F(ListViewModelTest, InnerRowStaysInsideTheListAndApartFromTheTrailingRow)
{
    // The posts are marked because toggling an unmarked one in this list would just send a request
    // and leave its row, and the removals at the end need the rows to go.
    const auto favourites = [](int first, int count) {
        QList<Post> posts = TimelineJSON::page(first, count);
        for (Post &post : posts)
            post.isFavorite = true;
        return TimelineJSON::body(TimelineJSON::feed(posts));
    };
    auto viewModel = make(ListType::favorites());
    loaded(*viewModel, favourites(10, 1));
    viewModel->load();
    answer(1, favourites(30, 20));
    // One post below the gap: both rows carry index 20 and are still two rows.
    EXPECT_EQ(rows(*viewModel), idRange(30, 20) << "more:20"
                                                << "10"
                                                << "end:20");
    // Twenty posts, the gap row, one post and the trailing row. Rows taken for equal because of
    // their shared index 20 would leave fewer than 23.
    EXPECT_EQ(viewModel->snapshot().numberOfItems(), 23);

    // An answer that repeats a post moves the gap down by one post for it.
    viewModel->load();
    answer(2, TimelineJSON::body(TimelineJSON::feed({Post{"41", 41}, Post{"41", 41}, Post{"40", 40}})));
    // Two posts are new once the repeated 41 is dropped, so 22 posts stand above the gap and its
    // index goes from 20 to 22.
    EXPECT_EQ(rows(*viewModel), (QStringList{"41", "40"} << idRange(30, 20) << "more:22"
                                                         << "10"
                                                         << "end:22"));

    // Favourites removed below the gap: no row is left past the posts.
    for (int i = 0; i < 21; ++i)
        viewModel->toggleFave(viewModel->items().last());
    // Of 23 posts 21 are removed, and none of the requests needs an answer for that. A gap row
    // with index 22 would lie far beyond the two posts left, so it has to go.
    EXPECT_EQ(rows(*viewModel), (QStringList{"41", "40", "end:1"}));
}

TEST_F(ListViewModelTest, WhichKindsPageAndHowConversationsRead)
{
    struct Case {
        ListType type;
        QString path;
        bool pages;
    };
    const std::shared_ptr<Item> root = TimelineJSON::makeItem(Post{"5"});
    for (const Case &c :
         {Case{ListType::mentions(), "/posts/mentions", true}, Case{ListType::favorites(), "/posts/favorites", true},
          Case{ListType::discover(), "/posts/discover", false}, Case{ListType::photos(), "/posts/photos", false},
          Case{ListType::discoverCollection({"Music", "music", "x"}), "/posts/discover/music", false}}) {
        auto viewModel = make(c.type);
        loaded(*viewModel, pageBody(9, 3));
        EXPECT_EQ(lastPathAndQuery(), c.path);
        // The same three posts are given to each kind, so a trailing row, which would be "end:2",
        // depends on the kind alone.
        EXPECT_EQ(rows(*viewModel).contains("end:2"), c.pages) << c.path.toStdString();
    }
    auto conversation = make(ListType::conversation(root));
    loaded(*conversation, pageBody(9, 3));
    EXPECT_EQ(lastPathAndQuery(), "/posts/conversation?id=5");
    // The answer lists 9, 8, 7, and a conversation turns this round and has no trailing row.
    EXPECT_EQ(rows(*conversation), (QStringList{"7", "8", "9"}));
    EXPECT_FALSE(conversation->shouldShowConversationOnClick());
}

TEST_F(ListViewModelTest, ProfileHeaderComesFromTheAnswerOrTheFirstPost)
{
    auto viewModel = make(ListType::username("ines"));
    EXPECT_TRUE(viewModel->shouldShowProfileHeader());
    // This body is a plain timeline without posts, and it carries no author.
    loaded(*viewModel, TimelineJSON::pageBody(3, 0));
    EXPECT_TRUE(log.events.contains("error")); // a profile answer needs its author
    log.events.clear();

    viewModel->load();
    answer(1, TimelineJSON::profileBody({}, false));
    // An author without posts still gets a header row, and nothing follows it.
    EXPECT_EQ(rows(*viewModel), QStringList{"@ines"});
    EXPECT_EQ(lastPathAndQuery(), "/posts/ines");

    // Without a loaded author the header shows the first post's writer.
    auto byName = make(ListType::username("teodor"));
    EXPECT_EQ(rows(*byName), QStringList{});
    EXPECT_FALSE(byName->author());
    // A made post supplies a complete Author, and the new name tells it apart from the post's own
    // writer.
    Author author = TimelineJSON::makeItem(Post{"1"})->author();
    author.username = "teodor";
    auto known = make(ListType::user(author));
    EXPECT_EQ(rows(*known), QStringList{}); // rows are built on the first change
    // This kind of list carries the whole author, so author() and title() answer before anything
    // is loaded, unlike the list above that knows just a name.
    EXPECT_EQ(known->author(), author);
    EXPECT_EQ(known->title(), "teodor");
}

TEST_F(ListViewModelTest, SignInPromptBlocksLoadingOfPersonalLists)
{
    StandInAccount::signOut();
    for (const ListType &type :
         {ListType::timeline(), ListType::mentions(), ListType::favorites(), ListType::username("ines")}) {
        auto viewModel = make(type);
        EXPECT_TRUE(viewModel->showsLoginView());
        EXPECT_FALSE(viewModel->barButtonEnabled());
        viewModel->load();
    }
    // Gives anything that a blocked load might have queued the chance to run before the checks for
    // silence.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_TRUE(client->loads.isEmpty());
    EXPECT_TRUE(log.events.isEmpty());

    auto discover = make(ListType::discover());
    EXPECT_FALSE(discover->showsLoginView());
    discover->load();
    EXPECT_EQ(client->loads.size(), 1);
    // A public list loads without an account, and its request then carries no token.
    EXPECT_EQ(client->lastRequest().value("Authorization"), "");
}

TEST_F(ListViewModelTest, ErrorsLeaveTheRowsAndEndTheLoad)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(100, 10));
    const QStringList before = rows(*viewModel);

    // Cleared so that startLoad() waits for this load's own cache read and so that the events can
    // be compared as a whole.
    log.events.clear();
    startLoad(*viewModel);
    answer(1, "<html><body>Server error</body></html>", 500);
    EXPECT_EQ(log.events, (QStringList{"start", "cache", "error"}));
    log.events.clear();
    startLoad(*viewModel);
    answer(2, pageBody(200, 10).left(30)); // truncated
    log.events.clear();
    viewModel->loadMore(9);
    answer(3, R"({"error":"unauthorized"})", 401);
    // Loading more does not read the cache, so no "cache" stands between the start and the error.
    EXPECT_EQ(log.events, (QStringList{"start", "error"}));
    EXPECT_EQ(rows(*viewModel), before);
    // The errors are kept when the events are cleared, so they are numbered through the test: 0 is
    // the answer with status 500, 1 the truncated body and 2 the refusal with 401.
    EXPECT_TRUE(isNetworkingError(log.errors.at(1), NetworkingError::Kind::cannotParse));
    EXPECT_EQ(log.errors.at(2).as<NetworkingError>()->httpStatusCode(), 401);

    viewModel->load(); // the failed loads ended the loading state
    // One answered load, three failed ones and this one. A loading state left set by a failure
    // would have held the fifth request back.
    EXPECT_EQ(client->loads.size(), 5);
}

// The home timeline's cache

TEST_F(ListViewModelTest, CachedHomeTimelineShowsFirstAndNeverUndoesANewerAnswer)
{
    cacheHomeTimeline(TimelineJSON::page(90, 5));
    auto viewModel = make(ListType::timeline());
    // Reads the cache without sending a request, which the check on client->loads confirms.
    viewModel->loadFromCache();
    ASSERT_TRUE(runUntil([&] { return log.events.contains("cache"); }));
    EXPECT_EQ(rows(*viewModel), idRange(90, 5) << "end:4");
    EXPECT_TRUE(client->loads.isEmpty());

    // This load's own read of the cache is held up until the network answer
    // has been merged: the older copy must not replace it.
    log.events.clear();
    HeldPool held;
    viewModel->load();
    // Index 0, because reading the cache alone sent nothing.
    answer(0, pageBody(100, 10));
    held.release();
    ASSERT_TRUE(runUntil([&] { return log.events.contains("cache"); }));
    // 91 and 90 are neighbours by number, but the answer and the list share no post, and a shared
    // post is what shows that nothing is missing between them. So the gap row is there.
    EXPECT_EQ(rows(*viewModel), idRange(100, 10) << "more:10" << idRange(90, 5) << "end:14");
    EXPECT_EQ(log.events, (QStringList{"start", "network", "cache"}));
}

// The first answer can come before the cache has been read: the cached posts
// below the answer's oldest post are added under it, the answer's own copies
// stay, and the list as it is then is stored; a copy that does not reach the
// answer's posts adds nothing.
TEST_F(ListViewModelTest, CachedCopyReadAfterTheFirstAnswerAddsItsOlderPosts)
{
    struct Case {
        const char *name;
        int answerFirst;
        QStringList expected;
    };
    // In the first case 102 to 98 meets the cached 100 to 91 at 100, so 97 to 91 go underneath and
    // make twelve posts. In the second, 120 to 116 meets none of them, and the cached posts are
    // left out.
    const Case cases[] = {
        {"joins the answer", 102, idRange(102, 12) << "end:11"},
        {"no post in common", 120, idRange(120, 5) << "end:4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Post> cachedPosts = TimelineJSON::page(100, 10);
        for (Post &post : cachedPosts)
            post.isFavorite = true; // tells the cached copies apart
        cacheHomeTimeline(cachedPosts);
        log.events.clear();
        auto viewModel = make(ListType::timeline());
        QList<std::function<void()>> waiting;
        // Replaces the wait for a paint: the save stays in this list until the test runs it, so
        // the moment of writing is the test's to choose.
        viewModel->afterRowsDrawn = [&](std::function<void()> block) { waiting << std::move(block); };

        // The cache read is held up until the answer has been taken.
        HeldPool held;
        viewModel->load();
        answer(client->loads.size() - 1, pageBody(c.answerFirst, 5));
        EXPECT_EQ(rows(*viewModel), idRange(c.answerFirst, 5) << "end:4");
        held.release();
        ASSERT_TRUE(runUntil([&] { return log.events.contains("cache"); }));

        EXPECT_EQ(rows(*viewModel), c.expected);
        // Index 4 is 98 in the first case, which the cache also holds, there marked as a
        // favourite. Unmarked here means that the answer's copy was kept.
        EXPECT_FALSE(viewModel->items().at(4)->isFavorite());
        // The list is emptied before its blocks run, so a block that asks for another save adds to
        // a fresh list and not to the one being walked through.
        for (const std::function<void()> &block : std::exchange(waiting, {}))
            block();
        ASSERT_TRUE(cachedHomeTimeline());
        EXPECT_EQ(cachedHomeTimeline()->items().size(), viewModel->items().size());
        // The hook refers to the local list, which is destroyed before the view model is. It is
        // replaced so that a later call does not reach into a list that has gone.
        viewModel->afterRowsDrawn = [](const std::function<void()> &) {};
    }
}

// The save waits for the screen to have drawn the rows; saves asked for
// meanwhile are one save of the list as it is then, and a muted word drops it.
TEST_F(ListViewModelTest, HomeTimelineIsStoredOnceTheRowsAreDrawn)
{
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "a word muted meanwhile" : "two loads");
        Item::deleteAllCached();
        auto viewModel = make(ListType::timeline());
        QList<std::function<void()>> waiting;
        viewModel->afterRowsDrawn = [&](std::function<void()> block) { waiting << std::move(block); };
        loaded(*viewModel, pageBody(100, 3));
        viewModel->load();
        answer(1, pageBody(110, 4));
        // The second answer has also changed the list, but its save joins the one already waiting.
        ASSERT_EQ(waiting.size(), 1);
        // Waits for the worker without draining the main queue, so it looks at the file as it is
        // at this point.
        const auto stored = [] {
            QThreadPool::globalInstance()->waitForDone(10000);
            return CacheStorage::retrieve<ItemResponse>(Item::homestreamFileName, CacheStorage::Directory::caches);
        };
        EXPECT_FALSE(stored());
        // The word changes which posts may be stored, so the waiting save must write nothing when
        // its block finally runs.
        if (muted)
            UserSettings::shared()->addToBlacklist(QStringLiteral("muted"));
        waiting.takeFirst()();
        if (muted) {
            EXPECT_FALSE(stored());
            // The setting is shared by the process and is put back before the view model goes.
            UserSettings::shared()->setBlacklist({});
        } else {
            ASSERT_TRUE(stored());
            // Three posts from the first answer and four from the second: the save takes the list
            // as it is when the block runs, not as it was when the save was asked for.
            EXPECT_EQ(stored()->items().size(), 7);
        }
        viewModel->afterRowsDrawn = [](const std::function<void()> &) {};
    }
}

// No paint comes once the program quits or the list has gone: a save still
// waiting for one is made then, or the next start shows older posts.
TEST_F(ListViewModelTest, WaitingSaveIsMadeAtQuitAndWhenTheViewModelGoes)
{
    // The actions take the pointer by reference, so that the second one can let go of the test's
    // own view model and not of a copy.
    const std::pair<const char *, std::function<void(std::shared_ptr<ListViewModel> &)>> cases[] = {
        {"the program quits",
         [](std::shared_ptr<ListViewModel> &) {
             // Emits the signal by its name, which reaches its receivers without ending the test
             // program's event loop.
             QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
         }},
        {"the view model goes", [](std::shared_ptr<ListViewModel> &viewModel) { viewModel.reset(); }},
    };
    for (const auto &[name, end] : cases) {
        SCOPED_TRACE(name);
        Item::deleteAllCached();
        // A "cache" from the case before would let loaded() go on while the cache read still keeps
        // this view model alive, and the reset below would then not destroy it.
        log.events.clear();
        auto viewModel = make(ListType::timeline());
        QList<std::function<void()>> waiting;
        viewModel->afterRowsDrawn = [&](std::function<void()> block) { waiting << std::move(block); };
        loaded(*viewModel, pageBody(100, 3));
        ASSERT_EQ(waiting.size(), 1);
        QThreadPool::globalInstance()->waitForDone(10000);
        // cachedHomeTimeline() drains the main queue and the workers, so an empty result shows
        // that the save really waits for its block.
        EXPECT_FALSE(cachedHomeTimeline());

        end(viewModel);
        QThreadPool::globalInstance()->waitForDone(10000);
        ASSERT_TRUE(cachedHomeTimeline());
        EXPECT_EQ(cachedHomeTimeline()->items().size(), 3);
        // The block that waited for the paint finds the save made.
        Item::deleteAllCached();
        // In the second case the view model has already gone when this block runs, so the block
        // cannot rely on it being there.
        waiting.takeFirst()();
        QThreadPool::globalInstance()->waitForDone(10000);
        EXPECT_FALSE(cachedHomeTimeline());
    }
}

TEST_F(ListViewModelTest, NoCacheEmptiesTheListAndOtherKindsHaveNone)
{
    auto viewModel = make(ListType::timeline());
    viewModel->loadFromCache();
    // A missing cache is still reported to the screen, with no rows.
    ASSERT_TRUE(runUntil([&] { return log.events.contains("cache"); }));
    EXPECT_TRUE(rows(*viewModel).isEmpty());

    // The file has to exist here, or the silence of the mentions could also come from an empty
    // cache.
    cacheHomeTimeline(TimelineJSON::page(90, 5));
    auto mentions = make(ListType::mentions());
    log.events.clear();
    mentions->loadFromCache();
    ASSERT_TRUE(drainMainQueue());
    // A read would run on a worker and then report through the main queue. The pause gives it time
    // for the first part and the second drain for the other.
    QThread::msleep(50);
    ASSERT_TRUE(drainMainQueue());
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(ListViewModelTest, CacheHoldingOnlyTheRefreshsPageKeepsTheShownPosts)
{
    // The answer is stored as it is parsed, before the view model merges it:
    // a cache read of the refresh can find that page alone in the file.
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(150, 5));
    log.events.clear();
    // Overwrites the file with the page that the refresh is about to bring, which has no post in
    // common with the five shown.
    cacheHomeTimeline(TimelineJSON::page(200, 3));
    startLoad(*viewModel);
    // Taking the cached page over at this point would have replaced 150 to 146 with three posts
    // and lost the older ones.
    EXPECT_EQ(rows(*viewModel), idRange(150, 5) << "end:4");
    answer(1, pageBody(200, 3));
    // The answer is merged as in any refresh without overlap: three posts, the gap row, five
    // posts, and a trailing row for index 7 of eight.
    EXPECT_EQ(rows(*viewModel), idRange(200, 3) << "more:3" << idRange(150, 5) << "end:7");
}

TEST_F(ListViewModelTest, AnswerForAnAccountThatHasGoneIsNeitherShownNorCached)
{
    struct Case {
        const char *name;
        std::function<void()> accountChange;
    };
    const Case cases[] = {
        {"signed out", [] { StandInAccount::signOut(); }},
        {"signed in as someone else",
         [] {
             // The first account is signed out before the other one signs in, as in a real change
             // of account.
             StandInAccount::signOut();
             StandInAccount::signIn(QStringLiteral("T2"), QStringLiteral("jules"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ends in a changed account state, and the first load here must belong to
        // the first account.
        StandInAccount::signIn();
        Item::deleteAllCached();
        auto viewModel = make(ListType::timeline());
        loaded(*viewModel, pageBody(100, 3));
        ASSERT_TRUE(cachedHomeTimeline());
        const QStringList shown = rows(*viewModel);

        // A refresh and a page further back, each answered after the change.
        for (const bool older : {false, true}) {
            // With the file removed, one found at the end could come from nothing but the answer
            // that should have been dropped.
            Item::deleteAllCached();
            log.events.clear();
            if (older)
                viewModel->loadMore(2);
            else
                viewModel->load();
            ASSERT_TRUE(runUntil([&] { return log.events.contains("start"); }));
            // Lets the refresh's cache read end under the old account, so that the network answer
            // is all that arrives after the change.
            drainGlobalQueueAndMainQueue();
            c.accountChange();
            // The refresh would bring 120 to 118 on top and the page 97 to 95 at the end, so
            // either one would change the rows if it were merged.
            answer(client->loads.size() - 1, pageBody(older ? 97 : 120, 3));
            EXPECT_EQ(rows(*viewModel), shown);
            // The load is still reported as finished, so a screen does not go on waiting for an
            // answer that was dropped.
            EXPECT_EQ(log.events.last(), "network");
            EXPECT_FALSE(cachedHomeTimeline());
            StandInAccount::signIn();
        }
    }
}

// Muted words

TEST_F(ListViewModelTest, NewMutedWordEmptiesEveryListAndReloads)
{
    cacheHomeTimeline(TimelineJSON::page(90, 5));
    UserSettings::shared()->setLastread_timeline("90");
    auto timeline = make(ListType::timeline());
    loaded(*timeline, pageBody(100, 3));
    auto discover = make(ListType::discover());
    loaded(*discover, pageBody(50, 3));
    const qsizetype sent = client->loads.size();

    UserSettings::shared()->addToBlacklist(QStringLiteral("muted"));
    // Nothing is drained between the new word and these checks: the lists are emptied inside the
    // call that adds it.
    EXPECT_TRUE(rows(*timeline).isEmpty());
    EXPECT_TRUE(rows(*discover).isEmpty());
    EXPECT_FALSE(cachedHomeTimeline());
    // The marked post went with the rows, so the marker is cleared along with the cache.
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "");
    // Both lists reload by themselves, in the order in which they were made, so index sent belongs
    // to the timeline and sent + 1 to the discover list.
    ASSERT_EQ(client->loads.size(), sent + 2);
    EXPECT_EQ(client->loads.at(sent).urlRequest().url.path(), "/posts/all");
    EXPECT_EQ(client->loads.at(sent + 1).urlRequest().url.path(), "/posts/discover");

    answer(sent, pageBody(100, 3));
    answer(sent + 1, pageBody(50, 3));

    // A list behind the sign-in prompt stays empty.
    StandInAccount::signOut();
    UserSettings::shared()->addToBlacklist(QStringLiteral("other"));
    // One request more and not two: the discover list reloads without an account, while the
    // timeline waits behind its prompt.
    EXPECT_EQ(client->loads.size(), sent + 3);
    EXPECT_EQ(client->loads.last().urlRequest().url.path(), "/posts/discover");
}

TEST_F(ListViewModelTest, AnswerReadBeforeAWordWasMutedIsFilteredAgain)
{
    auto viewModel = make(ListType::mentions());
    viewModel->load();
    // Calls the client and not the fixture's answer(), which would drain the main queue at once
    // and leave no room for the word to be added in between.
    client->answer(0, TimelineJSON::body(TimelineJSON::feed({Post{"3", 3, "fine"}, Post{"2", 2, "spoiler here"}})));
    UserSettings::shared()->addToBlacklist(QStringLiteral("spoiler")); // before the answer reaches the main queue
    ASSERT_TRUE(drainMainQueue());
    // The muted post had passed the filter when the answer was read, so the view model has to
    // filter again when it takes the answer.
    EXPECT_EQ(rows(*viewModel), (QStringList{"3", "end:0"}));
}

// The unread marker

TEST_F(ListViewModelTest, UnreadCountAndTheMarkerMovesOnlyToNewerPosts)
{
    auto viewModel = make(ListType::timeline());
    // The ids pass from three digits to four: compared as text, "999" would stand above "1000" and
    // the marker would refuse to move up.
    loaded(*viewModel, TimelineJSON::body(TimelineJSON::feed({Post{"1001", 9}, Post{"1000", 8}, Post{"999", 7},
                                                              Post{"998", 6}, Post{"997", 5}, Post{"996", 4}})));
    EXPECT_EQ(viewModel->numberOfUnreadItems(), std::nullopt);

    // Returns what the call printed, or an empty text if it printed nothing, which is how the test
    // tells an accepted row from an ignored one.
    const auto setRow = [&](int row) {
        testing::internal::CaptureStdout();
        viewModel->setLastReadRow(row);
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    };
    EXPECT_EQ(setRow(5),
              "Update last read row: 5\n"); // nothing stored: always stores
    // The count is the number of posts above the marked one: rows 0 to 4 when row 5 is marked.
    EXPECT_EQ(viewModel->numberOfUnreadItems(), 5);
    EXPECT_EQ(setRow(2), "Update last read row: 2\n");
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "999");
    EXPECT_EQ(setRow(1), "Update last read row: 1\n"); // 1000 is newer than 999
    EXPECT_EQ(viewModel->numberOfUnreadItems(), 1);
    EXPECT_EQ(setRow(3), "");                          // older: the marker stays
    EXPECT_EQ(setRow(1), "Update last read row: 1\n"); // the same post again
    // Six posts fill rows 0 to 5, so row 6 is the trailing load-more row. Like -1 it names no post
    // and leaves the marker alone.
    EXPECT_EQ(setRow(6), "");
    EXPECT_EQ(setRow(-1), "");
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "1000");
    // The line belongs to the view model's logging category, which can
    // silence it; the marker moves all the same.
    QLoggingCategory::setFilterRules(QStringLiteral("tepo.kit.viewmodel.info=false"));
    EXPECT_EQ(setRow(0), "");
    // The filter rules hold for the whole process, so they are set back for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "1001");

    viewModel->resetScrollPosition();
    // Zero means that the newest post is the marked one. A marker whose post is not in the list,
    // like "42" below, gives no count at all.
    EXPECT_EQ(viewModel->numberOfUnreadItems(), 0);
    UserSettings::shared()->setLastread_timeline("42");
    EXPECT_EQ(viewModel->numberOfUnreadItems(), std::nullopt);
}

TEST_F(ListViewModelTest, OnlyTheHomeTimelineTouchesTheMarker)
{
    // The marker names a post that the mentions below also show, so the missing unread count comes
    // from the kind of list and not from an unknown post.
    UserSettings::shared()->setLastread_timeline("7");
    auto mentions = make(ListType::mentions());
    loaded(*mentions, pageBody(9, 5));
    testing::internal::CaptureStdout();
    mentions->setLastReadRow(0);
    mentions->resetScrollPosition();
    mentions->loadMore(0);
    mentions->applicableSnapshot(
        [](const ListViewModel::DataSourceSnapshot &) { UserSettings::shared()->setLastread_timeline("8"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(mentions->numberOfUnreadItems(), std::nullopt);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(),
              "8"); // the block's own write is the block's business
}

TEST_F(ListViewModelTest, SnapshotHoldsTheRowsAndUndoesMarkerMovesOfItsBlock)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(9, 3));
    UserSettings::shared()->setLastread_timeline("8");
    int calls = 0;
    // The block runs once, before applicableSnapshot() returns, so it can use the test's locals by
    // reference.
    viewModel->applicableSnapshot([&](const ListViewModel::DataSourceSnapshot &snapshot) {
        ++calls;
        EXPECT_EQ(snapshot.sectionIdentifiers(), QList<ListViewModel::Section>{ListViewModel::Section::main});
        EXPECT_EQ(snapshot.itemIdentifiers().size(), 4);
        // A newly made post with the same id finds the row, so the look-up does not need the
        // object that the list holds.
        EXPECT_EQ(snapshot.indexOfItem(ViewType::item(TimelineJSON::makeItem(Post{"8"}))), 1);
        // Moves the marker from 8 to the newer 9, which a plain call would keep; after the block
        // the earlier value has to be back.
        viewModel->setLastReadRow(0);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "8");

    UserSettings::shared()->setLastread_timeline(std::nullopt);
    viewModel->applicableSnapshot([&](const auto &) { viewModel->setLastReadRow(0); });
    // With nothing stored beforehand the entry itself must be gone again. An empty text left in
    // the settings would still count as a value.
    EXPECT_FALSE(UserSettings::shared()->userDefaults().value("lastread_timeline").isValid());
}

TEST_F(ListViewModelTest, LoadMoreMarksThePostAfterThePressedRowByItsPosition)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, pageBody(150, 5));
    viewModel->load();
    answer(1, pageBody(200, 3));
    ASSERT_EQ(rows(*viewModel), idRange(200, 3) << "more:3" << idRange(150, 5) << "end:7");
    // Row 5 shows post 149, the fifth post; the marker goes to the sixth.
    viewModel->loadMore(5);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), "148");
}

// Favourites and following

TEST_F(ListViewModelTest, FavouriteInTheHomeTimelineFlipsAtOnceAndStoresOnCompletion)
{
    auto viewModel = make(ListType::timeline());
    loaded(*viewModel, TimelineJSON::body(TimelineJSON::feed({Post{"9", 9, "x", "ines", "Ines", true}, Post{"8", 8}})));
    const std::shared_ptr<Item> item = viewModel->items().first();
    log.events.clear();
    EXPECT_EQ(viewModel->faveButtonTitle(*item), "LISTVIEWMODEL_UNFAVEBUTTON_TITLE");

    viewModel->toggleFave(item);
    EXPECT_EQ(client->lastRequest().httpMethod, "DELETE");
    EXPECT_EQ(lastPathAndQuery(), "/posts/favorites/9");
    // The object is changed before any answer, so rows that show it can be redrawn at once.
    EXPECT_FALSE(item->isFavorite());
    EXPECT_EQ(viewModel->faveButtonTitle(*item), "LISTVIEWMODEL_FAVEBUTTON_TITLE");
    EXPECT_EQ(rows(*viewModel), (QStringList{"9", "8", "end:1"}));
    // The post was marked when the list was stored, and the file keeps that state while the
    // request is out.
    EXPECT_TRUE(cachedHomeTimeline()->items().first()->isFavorite()); // stored on completion
    answer(1, "{}");
    EXPECT_FALSE(cachedHomeTimeline()->items().first()->isFavorite());
    EXPECT_EQ(log.events, (QStringList{"start", "network"}));

    viewModel->toggleFave(item);
    EXPECT_EQ(client->lastRequest().httpMethod, "POST");
    // Adding passes the id in the query, while removing puts it into the path.
    EXPECT_EQ(lastPathAndQuery(), "/posts/favorites?id=9");
    EXPECT_TRUE(item->isFavorite());
}

TEST_F(ListViewModelTest, FavouritesListRemovesAFavouriteAtOnceAndOnlySendsForOthers)
{
    auto viewModel = make(ListType::favorites());
    loaded(*viewModel, TimelineJSON::body(TimelineJSON::feed({Post{"9", 9, "x", "ines", "Ines", true}, Post{"8", 8}})));
    log.events.clear();

    viewModel->toggleFave(TimelineJSON::makeItem(Post{"8", 8})); // not a favourite: only the request
    EXPECT_EQ(client->lastRequest().httpMethod, "POST");
    EXPECT_EQ(rows(*viewModel), (QStringList{"9", "8", "end:1"}));

    const std::shared_ptr<Item> favourite = viewModel->items().first();
    viewModel->toggleFave(favourite);
    EXPECT_EQ(client->lastRequest().httpMethod, "DELETE");
    EXPECT_EQ(rows(*viewModel), (QStringList{"8", "end:0"}));
    // In this list the row goes and the object keeps its mark, where the home timeline keeps the
    // row and flips the mark.
    EXPECT_TRUE(favourite->isFavorite());
    answer(1, "{}");
    answer(2, "{}");
    // Two requests start, the removal reports at once, and then both answers report.
    EXPECT_EQ(log.events, (QStringList{"start", "start", "network", "network", "network"}));
    EXPECT_EQ(viewModel->index(*TimelineJSON::makeItem(Post{"8"})), 0);
    EXPECT_EQ(viewModel->index(*favourite), std::nullopt);
}

// The screen redraws on didFinishLoading: by then the post must be back as it
// was, so the heart it draws is the restored one.
TEST_F(ListViewModelTest, FailedFavouriteRestoresThePostBeforeTheScreenRedrawsAndReportsTheError)
{
    // The cases cover marking and unmarking in both lists, since the timeline has to flip the post
    // back while the favourites have to put a removed row back in its place.
    const struct {
        const char *name;
        ListType type;
        bool isFavorite;
        bool failsTransport; // otherwise the service answers 502
        QStringList rowsAtRedraw;
    } cases[] = {
        {"marked in the timeline", ListType::timeline(), false, false, {"9", "8", "end:1"}},
        {"unmarked in the timeline", ListType::timeline(), true, true, {"9", "8", "end:1"}},
        {"removed from the favourites", ListType::favorites(), true, true, {"9", "8", "end:1"}},
        {"marked in the favourites", ListType::favorites(), false, false, {"9", "8", "end:1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        auto viewModel = make(c.type);
        loaded(*viewModel,
               TimelineJSON::body(TimelineJSON::feed({Post{"9", 9, "x", "ines", "Ines", c.isFavorite}, Post{"8", 8}})));
        const std::shared_ptr<Item> item = viewModel->items().first();
        viewModel->toggleFave(item);
        std::optional<bool> heartAtRedraw;
        QStringList rowsAtRedraw;
        const auto redraw = viewModel->didFinishLoading;
        // Wraps the callback that make() set and passes the event on to it. It captures a plain
        // pointer because a shared one, held by the view model's own callback, would keep the view
        // model alive for good.
        viewModel->didFinishLoading = [&, redraw, raw = viewModel.get()](bool fromCache) {
            heartAtRedraw = item->isFavorite();
            rowsAtRedraw = rows(*raw);
            redraw(fromCache);
        };
        // Drops the request's start and the report of a row removed at once, so that just the
        // failure's events are left.
        log.events.clear();
        if (c.failsTransport) {
            client->failTransport(client->loads.size() - 1);
            ASSERT_TRUE(drainMainQueue());
        } else {
            answer(client->loads.size() - 1, "<html>Bad gateway</html>", 502);
        }
        EXPECT_EQ(log.events, (QStringList{"network", "error"}));
        // The value is set inside the callback, so it also fails to match if the screen was never
        // told to redraw.
        EXPECT_EQ(heartAtRedraw, c.isFavorite);
        EXPECT_EQ(rowsAtRedraw, c.rowsAtRedraw);
        EXPECT_EQ(item->isFavorite(), c.isFavorite);
        if (c.type.kind() == ListType::Kind::timeline) {
            EXPECT_EQ(cachedHomeTimeline()->items().first()->isFavorite(), c.isFavorite);
        }
    }
}

TEST_F(ListViewModelTest, FollowShowsTheOtherStateOnceTheRequestEndsWhateverItsOutcome)
{
    enum class Outcome { success, serverError, transportFailure };
    // Each outcome gets its own view model, since the first tap has to start from an author who is
    // not followed.
    for (const Outcome outcome : {Outcome::success, Outcome::serverError, Outcome::transportFailure}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        auto viewModel = make(ListType::username("ines"));
        loaded(*viewModel, TimelineJSON::profileBody({Post{"5", 5}}, false));
        ASSERT_EQ(rows(*viewModel), (QStringList{"@ines", "5"}));
        log.events.clear();

        viewModel->toggleFollowForLoadedAuthor();
        EXPECT_EQ(client->lastRequest().httpMethod, "POST");
        EXPECT_EQ(lastPathAndQuery(), "/users/follow?username=ines");
        EXPECT_EQ(viewModel->author()->isFollowing, false); // not until the request ends
        // Kept before the switch, because the follow is the newest request at this point and all
        // three branches refer to it.
        const qsizetype follow = client->loads.size() - 1;
        switch (outcome) {
        case Outcome::success:
            answer(follow, "{}");
            break;
        case Outcome::serverError:
            answer(follow, "<html>nope</html>", 500);
            break;
        case Outcome::transportFailure:
            client->failTransport(follow);
            ASSERT_TRUE(drainMainQueue());
            break;
        }
        EXPECT_EQ(viewModel->author()->isFollowing, true);
        EXPECT_EQ(viewModel->viewType(0), ViewType::author(*viewModel->author())); // the header row was rebuilt
        EXPECT_EQ(log.events, (QStringList{"start", "network"}));                  // never reported as an error

        viewModel->toggleFollowForLoadedAuthor();
        // The second tap goes by the state now held by the author, so it sends an unfollow after
        // each of the outcomes.
        EXPECT_EQ(lastPathAndQuery(), "/users/unfollow?username=ines");
    }
}

TEST_F(ListViewModelTest, FollowCompletionsApplyTheirKeptStateInArrivalOrder)
{
    auto viewModel = make(ListType::username("ines"));
    loaded(*viewModel, TimelineJSON::profileBody({Post{"5", 5}}, false));
    // Both taps happen before any answer, so both send a follow.
    viewModel->toggleFollowForLoadedAuthor();
    viewModel->toggleFollowForLoadedAuthor();
    // One request for the profile page and one for each tap.
    ASSERT_EQ(client->loads.size(), 3);
    EXPECT_EQ(client->loads.at(2).urlRequest().url.path(), "/users/follow");
    answer(2, "{}");
    EXPECT_EQ(viewModel->author()->isFollowing, true);
    // The completion sets the state worked out when its tap was made, which was "following" for
    // both. Flipping the current state instead would turn it back to false at this second answer.
    answer(1, "<html>late</html>", 502);
    EXPECT_EQ(viewModel->author()->isFollowing, true);
}

TEST_F(ListViewModelTest, FollowNeedsAKnownFollowState)
{
    auto viewModel = make(ListType::username("ines"));
    // The answer leaves the follow state out, so there is no opposite state to ask for, and the
    // tap sends and reports nothing.
    loaded(*viewModel, TimelineJSON::profileBody({Post{"5", 5}}, std::nullopt));
    log.events.clear();
    viewModel->toggleFollowForLoadedAuthor();
    auto discover = make(ListType::discover());
    // A discover list has no author, so there is nobody to follow.
    discover->toggleFollowForLoadedAuthor();
    EXPECT_EQ(client->loads.size(), 1);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(ListViewModelTest, LoadMoreIgnoresRowsThatAreNoPosts)
{
    auto viewModel = make(ListType::username("ines"));
    loaded(*viewModel, TimelineJSON::profileBody({Post{"5", 5}, Post{"4", 4}}, true));
    log.events.clear();
    // Row 0 is the profile header and the two posts are rows 1 and 2. Rows 3 and 7 lie past the
    // end and -1 before the start, and all four must be ignored without a read outside the list.
    for (int row : {0, 3, 7, -1})
        viewModel->loadMore(row);
    EXPECT_EQ(client->loads.size(), 1);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(ListViewModelTest, DestroyedViewModelDropsItsAnswers)
{
    auto viewModel = make(ListType::mentions());
    viewModel->load();
    // Mentions read no cache, so no pending read holds the view model, and letting go of this
    // pointer destroys it while its request is out.
    viewModel.reset();
    answer(0, pageBody(9, 3));
    // The log is shared with the callbacks and outlives them, so a late "network" would still be
    // seen here.
    EXPECT_TRUE(log.events == QStringList{"start"});
}

TEST_F(ListViewModelTest, DiscoverSectionsFollowTheCategoryStore)
{
    // Stored before make() builds the category store. No request is answered in this test, so the
    // one category can come from this file alone.
    CacheStorage::store(DiscoveryResponse{{{"Books", "books", "b"}}}, CacheStorage::Directory::caches,
                        DiscoveryCategoryStore::cacheFileName);
    auto discover = make(ListType::discover());
    EXPECT_TRUE(discover->showsDiscoverySections());
    EXPECT_EQ(discover->discoveryCategories().size(), 1);
    EXPECT_EQ(discover->discoverySubtitle(), "LISTVIEWMODEL_DISCOVER_SUBTITLE");
    // The same stored category is there for the photos list, which shows no sections because of
    // its kind.
    EXPECT_FALSE(make(ListType::photos())->showsDiscoverySections());
}

} // namespace
