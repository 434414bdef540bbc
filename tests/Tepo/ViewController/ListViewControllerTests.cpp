#include "Platform/UI/KeyCommandDispatcher.h"
#include "Platform/UI/RefreshControl.h"
#include "Tepo/ViewController/LoadMoreTableViewCell.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"
#include "tests/Tepo/ViewController/ListScreenFixture.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using ListScreen = ListScreenTest;

// Scrolls first, without animation, so that the row is in sight and its cell can be asked for at
// once. The result is null when the row has no cell or one of another type, so callers assert it
// before clicking.
LoadMoreTableViewCell *loadMoreCell(ListViewController &screen, int row)
{
    screen.tableView()->scrollToRow({0, row}, TableView::ScrollPosition::bottom, false);
    return qobject_cast<LoadMoreTableViewCell *>(screen.tableView()->cellForRow({0, row}));
}

TEST_F(ListScreen, HomeTimelineLoadsBehindTheLoadingBannerAndPagesBackThroughItsLoadMoreRow)
{
    ListViewController &screen = make(ListType::timeline());
    // Uses show(), not appear(), which would wait for the load to end, when the loading banner can
    // no longer be checked.
    show(screen);
    ASSERT_TRUE(screen.isLoading());
    ASSERT_TRUE(screen.currentLoadingView());
    EXPECT_EQ(screen.currentLoadingView()->label()->text(), uikitText("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
    EXPECT_EQ(screen.currentLoadingView()->position(), LoadingPosition::bottom);
    ASSERT_TRUE(finishes(screen));

    const QStringList first = pageIds("/posts/all");
    // The page holds 25 posts, in rows 0 to 24. The trailing row is written with the index of the
    // post above it, 24, and makes the count 26.
    EXPECT_EQ(shownRows(screen), QStringList(first) << "end:24");
    EXPECT_EQ(screen.tableView()->numberOfRows(0), 26);
    EXPECT_FALSE(screen.loginView()->isVisible());
    EXPECT_FALSE(screen.unreadView()->isVisible());
    EXPECT_TRUE(runUntil([&] { return !screen.currentLoadingView(); }));

    // The trailing row pages back from the post just above it.
    LoadMoreTableViewCell *cell = loadMoreCell(screen, 25);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(loads(screen, [&] { QTest::mouseClick(cell->loadMoreButton(), Qt::LeftButton); }));
    EXPECT_EQ(lastPostsRequest()["path"].toString(), "/posts/all?before_id=" + first.last());
    // The second page adds 25 posts to the first 25. The trailing row moves down behind them, so
    // there are 51 rows, not 52.
    EXPECT_EQ(screen.viewModel()->items().size(), 50);
    EXPECT_EQ(screen.tableView()->numberOfRows(0), 51);
}

// The view model stores the home timeline's cache once the rows are drawn,
// through the screen: after the window's next paint, soon when the list is
// out of sight, and still when the screen goes before the paint.
TEST_F(ListScreen, WorkForAfterTheRowsAreDrawnFollowsTheWindowsPaint)
{
    // Paints inside the screen's view and the block's run, in order.
    struct Recorder : QObject {
        QWidget *view = nullptr;
        QStringList log;
        // Installed on the application, this sees the events of every widget, so it keeps only
        // paints of the watched view and of widgets inside it. Returning false lets the event go
        // on to its receiver; true would swallow the paint under test.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Paint && widget && (widget == view || view->isAncestorOf(widget)))
                log << "paint";
            return false;
        }
    };
    // One situation and the order of events it must give. A list that was never shown gets no
    // paint, so its block has to run without one.
    struct Case {
        const char *name;
        bool shown;
        bool screenGoes;
        QStringList expected;
    };
    const Case cases[] = {
        {"on screen", true, false, {"paint", "block"}},
        {"out of sight", false, false, {"block"}},
        {"screen gone first", true, true, {"block"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListViewController &screen = make(ListType::mentions());
        if (c.shown) {
            ASSERT_TRUE(appear(screen));
            ASSERT_TRUE(runUntil([&] { return !screen.currentLoadingView(); }));
        }
        Recorder recorder;
        recorder.view = screen.view();
        // Installed only after the load has ended and the banner is gone, so that their paints do
        // not enter the log.
        qApp->installEventFilter(&recorder);
        // Rows moved in sight, to be painted.
        if (c.shown)
            screen.tableView()->setContentOffset(200);
        // The block writes to locals of this loop by reference, so the round must not end before
        // it has run; the wait below sees to that.
        bool ran = false;
        screen.viewModel()->afterRowsDrawn([&] {
            ran = true;
            recorder.log << "block";
        });
        if (c.screenGoes)
            screens.clear();
        EXPECT_TRUE(runUntil([&] { return ran; }));
        qApp->removeEventFilter(&recorder);
        // The number of paints is not fixed, and only the first entry of each kind is kept: paint,
        // paint, block becomes paint, block. A block that ran too early still shows, as block,
        // paint.
        recorder.log.removeDuplicates();
        EXPECT_EQ(recorder.log, c.expected);
        // The next case starts without a screen. After the case that already cleared the list this
        // does nothing.
        screens.clear();
    }
}

TEST_F(ListScreen, TheUnreadBadgeCountsThePostsAboveTheLastReadOneWhichBecomesTheTopRow)
{
    const QStringList first = pageIds("/posts/all");
    // Set before the screen loads. Posts 0 to 3 are newer than the marked one at index 4, hence a
    // badge of 4 and row 4 at the top.
    UserSettings::shared()->setLastread_timeline(first.at(4));
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));

    EXPECT_TRUE(screen.unreadView()->isVisible());
    EXPECT_EQ(screen.unreadLabel()->text(), "4");
    EXPECT_EQ(firstVisibleRow(screen), 4);
    // Showing the rows of the load did not move the marker.
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), first.at(4));

    // Scrolling up through the newer posts marks them read.
    screen.tableView()->setContentOffset(0);
    EXPECT_EQ(firstVisibleRow(screen), 0);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), first.at(0));
    EXPECT_FALSE(screen.unreadView()->isVisible());
    // Scrolling down again never unmarks.
    screen.tableView()->scrollToRow({0, 10}, TableView::ScrollPosition::top, false);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), first.at(0));
}

TEST_F(ListScreen, AMarkerNoLongerAmongThePostsShowsNoBadgeAndDoesNotScroll)
{
    // No loaded post has this id, so there is neither a position to count from nor a row to scroll
    // to. The list stays at its top and does not treat the whole page as unread.
    UserSettings::shared()->setLastread_timeline("1");
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    EXPECT_FALSE(screen.unreadView()->isVisible());
    EXPECT_EQ(firstVisibleRow(screen), 0);
}

// A gap row above the last-read post: the badge counts posts, the scroll goes
// to the marked post's own row, and rows shown below the gap mark their own post.
TEST_F(ListScreen, TheMarkerAndItsScrollGoByPostsNotRowsBelowAGapRow)
{
    service().control("page-size", QUrlQuery{{"size", "10"}});
    const QStringList first = pageIds("/posts/all");
    const QStringList second = pageIds("/posts/all?before_id=" + first.last());
    const TestHttp::Reply reply =
        TestHttp::send("GET", service().url("/posts/all?before_id=" + first.last()), {}, {{"Authorization", "T1"}});
    // Only the second page goes into the cache. The load then brings the newest ten posts, and the
    // view model cannot know whether others lie between the two pages, so it puts a gap row there.
    Item::saveAllCached(*TimelineAnswer::timeline(QJsonDocument::fromJson(reply.body).object()));
    UserSettings::shared()->setLastread_timeline(second.at(2));
    // Holding the answer back gives the read of the cache time to finish first, so the load meets
    // rows that are already there.
    service().control("delay", QUrlQuery{{"path", "/posts/all"}, {"ms", "300"}});

    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    ASSERT_EQ(shownRows(screen), QStringList(first) << "more:10" << second << "end:19");
    // Above second[2] lie the ten posts of the first page and two of the second, so 12 are unread.
    // Its row is 13, because the gap row takes one place as well: 10 + 1 + 2.
    EXPECT_EQ(screen.unreadLabel()->text(), "12");
    EXPECT_EQ(firstVisibleRow(screen), 13);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), second.at(2));

    // The row of second[1] at the top marks that post, not the one below it.
    screen.tableView()->scrollToRow({0, 12}, TableView::ScrollPosition::top, false);
    EXPECT_EQ(firstVisibleRow(screen), 12);
    // Row 12 less the gap row is post 11, which is second[1], with 11 posts above it. Taking the
    // row number for a post index would mark second[2] and leave the badge at 12.
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), second.at(1));
    EXPECT_EQ(screen.unreadLabel()->text(), "11");
}

TEST_F(ListScreen, AGapRowPagesFromThePostJustAboveIt)
{
    service().control("page-size", QUrlQuery{{"size", "10"}});
    const QStringList first = pageIds("/posts/all");
    const TestHttp::Reply reply =
        TestHttp::send("GET", service().url("/posts/all?before_id=" + first.last()), {}, {{"Authorization", "T1"}});
    Item::saveAllCached(*TimelineAnswer::timeline(QJsonDocument::fromJson(reply.body).object()));
    service().control("delay", QUrlQuery{{"path", "/posts/all"}, {"ms", "300"}});
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    ASSERT_EQ(shownRows(screen).at(10), "more:10");

    LoadMoreTableViewCell *gap = loadMoreCell(screen, 10);
    ASSERT_TRUE(gap);
    ASSERT_TRUE(loads(screen, [&] { QTest::mouseClick(gap->loadMoreButton(), Qt::LeftButton); }));
    EXPECT_EQ(lastPostsRequest()["path"].toString(), "/posts/all?before_id=" + first.last());
    // There were 22 rows: ten posts, the gap, ten posts and the trailing row. The page fetched
    // into the gap consists of the ten cached posts, which must not appear twice, so only the gap
    // row disappears.
    EXPECT_EQ(shownRows(screen).size(), 21);
    EXPECT_FALSE(shownRows(screen).contains("more:10"));
}

struct FailureCase {
    const char *control;
    QUrlQuery parameters;
};

class ListScreenFailures : public ListScreenTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ListScreenFailures, AFailedRefreshShowsTheErrorBannerAndKeepsTheRows)
{
    // A marker at post 10 makes the first load scroll down. The scroll to row 3 at the end then
    // goes up to newer posts, the only direction that moves the marker.
    UserSettings::shared()->setLastread_timeline(pageIds("/posts/all").at(10));
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    const QStringList before = shownRows(screen);
    // A copy, since the test parameter is const. The failure is ordered only after the first load
    // has succeeded, so there are rows to keep.
    QUrlQuery parameters = GetParam().parameters;
    parameters.addQueryItem("path", "/posts/all");
    service().control(GetParam().control, parameters);

    // Sends the shortcut through the screen's key commands, as if the table had the focus. The
    // reload must have begun when dispatch() returns, or loads() gives up at once.
    ASSERT_TRUE(loads(screen, [&] {
        KeyCommandDispatcher(screen.view()).dispatch(QKeySequence(Qt::CTRL | Qt::Key_R), screen.tableView());
    }));
    ASSERT_TRUE(screen.currentLoadingView());
    EXPECT_EQ(screen.currentLoadingView()->label()->text(), uikitText("UIVIEWCONTROLLERLOADING_ERROR_TEXT"));
    EXPECT_FALSE(screen.refreshControl()->isRefreshing());
    EXPECT_EQ(shownRows(screen), before);

    // The flag was cleared by the failure: scrolling moves the marker again.
    screen.tableView()->scrollToRow({0, 3}, TableView::ScrollPosition::top, false);
    // No gap row lies above row 3, so the row texts can be indexed by row to get the post's id.
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), before.at(3));
}

// An error status, a cut-off answer and a dropped connection must look the same to the user. The
// instance name is left empty, so the cases are told apart by their index, 0 to 2.
INSTANTIATE_TEST_SUITE_P(, ListScreenFailures,
                         ::testing::Values(FailureCase{"fail", QUrlQuery{{"status", "500"}}},
                                           FailureCase{"fail", QUrlQuery{{"truncate", "40"}}},
                                           FailureCase{"drop", QUrlQuery{{"count", "2"}}}));

TEST_F(ListScreen, RefreshShowsTheSpinnerUntilTheLoadEnds)
{
    ListViewController &screen = make(ListType::mentions());
    ASSERT_TRUE(appear(screen));
    // The delay keeps the request running while the spinner is checked; with an instant answer it
    // might already be gone.
    service().control("delay", QUrlQuery{{"path", "/posts/mentions"}, {"ms", "300"}});
    const int before = int(requests("/posts/mentions").size());
    // The spinner takes its room by pushing the viewport down inside the table, so the viewport's
    // y tells whether that room is open and whether it was given back.
    const int firstRowTop = screen.tableView()->viewport()->y();

    KeyCommandDispatcher(screen.view()).dispatch(QKeySequence(Qt::CTRL | Qt::Key_R), screen.tableView());
    EXPECT_TRUE(screen.isLoading());
    EXPECT_TRUE(screen.refreshControl()->isVisible());
    EXPECT_EQ(screen.tableView()->viewport()->y(), firstRowTop + RefreshControl::height);
    ASSERT_TRUE(finishes(screen));
    EXPECT_FALSE(screen.refreshControl()->isVisible());
    EXPECT_EQ(screen.tableView()->viewport()->y(), firstRowTop);
    EXPECT_EQ(requests("/posts/mentions").size(), before + 1);
}

TEST_F(ListScreen, TheMenusRefreshReloadsEveryListWhoseViewIsLoaded)
{
    // A center of the test's own, so the posted refresh reaches only the screens built with it.
    NotificationCenter center;
    ListViewController &mentions = make(ListType::mentions(), center);
    ListViewController &favorites = make(ListType::favorites(), center);
    // Built by hand because make() loads the view, and this screen is about a view that was never
    // loaded. The reference stays valid when the pointer is moved into the list, as only the
    // ownership changes hands.
    auto neverShownHolder = std::make_unique<ListViewController>(makeViewModel(ListType::photos()), navigator, center);
    ListViewController &neverShown = *neverShownHolder;
    screens.push_back(std::move(neverShownHolder));
    ASSERT_TRUE(appear(mentions));
    ASSERT_TRUE(appear(favorites));
    // Forgets the requests of the first loads, so the counts below belong to the refresh alone.
    service().clearRequests();

    center.post(QStringLiteral("mainMenuRefresh"));
    // The counter is shared by the screens from make(), so two ends stand for one load in each of
    // the two lists, in whichever order they finish.
    ASSERT_TRUE(finishes(mentions, 2));
    EXPECT_EQ(requests("/posts/mentions").size(), 1);
    EXPECT_EQ(requests("/posts/favorites").size(), 1);
    EXPECT_EQ(requests("/posts/photos").size(), 0);
    EXPECT_FALSE(neverShown.isViewLoaded());
}

TEST_F(ListScreen, SignedOutListsShowTheSignInPromptAndLoadNothing)
{
    StandInAccount::signOut();
    ListViewController &timeline = make(ListType::timeline());
    // Not appear(), which reports failure when no request starts, and that is just what is
    // expected here.
    show(timeline);
    EXPECT_FALSE(timeline.isLoading());
    EXPECT_TRUE(timeline.loginView()->isVisible());
    KeyCommandDispatcher(timeline.view()).dispatch(QKeySequence(Qt::CTRL | Qt::Key_R), timeline.tableView());
    EXPECT_FALSE(timeline.refreshControl()->isRefreshing());
    QTest::mouseClick(timeline.loginButton(), Qt::LeftButton);
    EXPECT_EQ(navigator->calls, QStringList{"login"});

    // Discover needs no account.
    ListViewController &discover = make(ListType::discover());
    ASSERT_TRUE(appear(discover));
    EXPECT_FALSE(discover.loginView()->isVisible());
    EXPECT_EQ(discover.viewModel()->items().size(), 22); // one post has an author without an avatar
    EXPECT_TRUE(requests("/posts/all").isEmpty());
}

TEST_F(ListScreen, ClickingAPostOpensItsConversationExceptInAConversation)
{
    ListViewController &timeline = make(ListType::timeline());
    ASSERT_TRUE(appear(timeline));
    // Row rectangles are in content coordinates, while a click needs viewport ones, so the scroll
    // offset is taken off: a centre at 700 with the list scrolled by 600 is clicked at 100.
    const auto clickRow = [](ListViewController &screen, int row) {
        const QRect rect = screen.tableView()->rectForRow({0, row}).translated(0, -screen.tableView()->contentOffset());
        // The left margin of the row, beside the avatar: no link, no image.
        QTest::mouseClick(screen.tableView()->viewport(), Qt::LeftButton, {}, QPoint(4, rect.center().y()));
    };
    clickRow(timeline, 1);
    EXPECT_EQ(navigator->calls, QStringList{"conversation:" + timeline.viewModel()->items().at(1)->id()});

    navigator->calls.clear();
    // Picks the post by its id, not by its row, as the root of a thread of four posts.
    auto root = std::find_if(timeline.viewModel()->items().begin(), timeline.viewModel()->items().end(),
                             [](const auto &item) { return item->id() == "5218666"; });
    ASSERT_NE(root, timeline.viewModel()->items().end());
    ListViewController &conversation = make(ListType::conversation(*root));
    ASSERT_TRUE(appear(conversation));
    ASSERT_EQ(conversation.viewModel()->items().size(), 4);
    // Row 1 again, a post other than the first, so the two clicks differ only in the kind of list.
    clickRow(conversation, 1);
    EXPECT_TRUE(navigator->calls.isEmpty());
}

TEST_F(ListScreen, PostRowsOfferShareReplyFavouriteAndMuteOtherRowsNothing)
{
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    TableView &table = *screen.tableView();
    int favourite = -1;
    int plain = -1;
    // Stops before row 25, which holds no post. The conditional picks the variable to assign to,
    // so each ends up with the last row of its kind, and the checks after the loop make sure both
    // kinds occurred.
    for (int row = 0; row < 25; ++row) {
        (screen.viewModel()->viewType(row).itemValue()->isFavorite() ? favourite : plain) = row;
    }
    ASSERT_GE(favourite, 0);
    ASSERT_GE(plain, 0);

    // Scrolls to the row before asking for its menu. The caller owns the returned menu, and a row
    // without one gives an empty list.
    const auto titles = [&](int row) {
        table.scrollToRow({0, row}, TableView::ScrollPosition::top, false);
        std::unique_ptr<QMenu> menu(screen.contextMenuForRow(table, {0, row}, {}));
        QStringList texts;
        if (menu) {
            for (QAction *action : menu->actions())
                texts << action->text();
        }
        return texts;
    };
    const auto mute = [&](int row) {
        return "Mute @" + *screen.viewModel()->viewType(row).itemValue()->author().username;
    };
    EXPECT_EQ(titles(plain), (QStringList{"Share", "Reply", "Favorite", mute(plain)}));
    EXPECT_EQ(titles(favourite), (QStringList{"Share", "Reply", "Unfavorite", mute(favourite)}));
    EXPECT_TRUE(titles(25).isEmpty()); // the load-more row
    // Far beyond the last row: asking must give no menu instead of reading past the end of the
    // rows.
    std::unique_ptr<QMenu> gone(screen.contextMenuForRow(table, {0, 400}, {}));
    EXPECT_FALSE(gone);

    // Share goes to the navigator with the row's cell; favourite to the service.
    table.scrollToRow({0, plain}, TableView::ScrollPosition::top, false);
    const std::shared_ptr<Item> post = screen.viewModel()->viewType(plain).itemValue();
    std::unique_ptr<QMenu> menu(screen.contextMenuForRow(table, {0, plain}, {}));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(navigator->calls, QStringList{"share:" + post->id()});
    EXPECT_EQ(navigator->sourceView, table.cellForRow({0, plain}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(navigator->calls.last(), "reply:" + post->id());
    // Mute, at index 3, comes before favourite, at index 2: the other three end at the navigator
    // at once, while favourite starts a request and needs loads() around it.
    menu->actions().at(3)->trigger();
    EXPECT_EQ(navigator->calls.last(), "mute:" + *post->author().username);
    ASSERT_TRUE(loads(screen, [&] { menu->actions().at(2)->trigger(); }));
    EXPECT_EQ(lastPostsRequest()["method"].toString(), "POST");
    EXPECT_EQ(lastPostsRequest()["path"].toString(), "/posts/favorites?id=" + post->id());
    // The very object fetched before the menu was opened has changed, so whoever shares this post
    // sees the new state.
    EXPECT_TRUE(post->isFavorite());
}

TEST_F(ListScreen, UnfavouritingInTheFavouritesListRemovesTheRowAtOnce)
{
    ListViewController &screen = make(ListType::favorites());
    ASSERT_TRUE(appear(screen));
    const QStringList before = shownRows(screen);
    ASSERT_EQ(screen.viewModel()->items().size(), 8);
    std::unique_ptr<QMenu> menu(screen.contextMenuForRow(*screen.tableView(), {0, 0}, {}));
    ASSERT_TRUE(menu);
    // Not wrapped in loads(), which would wait for the service. The row has to be gone before the
    // answer comes, and finishes() below then waits for the request still under way.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(screen.tableView()->numberOfRows(0), before.size() - 1);
    EXPECT_FALSE(shownRows(screen).contains(before.at(0)));
    ASSERT_TRUE(finishes(screen));
    EXPECT_EQ(lastPostsRequest()["method"].toString(), "DELETE");
}

} // namespace

TEST_F(ListScreen, AFinishedPostReloadsTheHomeTimelineAndTheAnsweredConversationOnly)
{
    ListViewController &timeline = make(ListType::timeline());
    ASSERT_TRUE(appear(timeline));
    ListViewController &mentions = make(ListType::mentions());
    ASSERT_TRUE(appear(mentions));
    auto root = std::find_if(timeline.viewModel()->items().begin(), timeline.viewModel()->items().end(),
                             [](const auto &item) { return item->id() == "5218666"; });
    ASSERT_NE(root, timeline.viewModel()->items().end());
    ListViewController &conversation = make(ListType::conversation(*root));
    ASSERT_TRUE(appear(conversation));
    // An empty id leaves the key out of the notification altogether, which stands for a new post;
    // a reply carries the id of the post it answers.
    const auto posted = [](const QString &replyToID) {
        QVariantMap userInfo;
        if (!replyToID.isEmpty())
            userInfo.insert(QStringLiteral("replyToID"), replyToID);
        NotificationCenter::defaultCenter().post(ComposeViewController::didPostNotificationName(), {}, userInfo);
    };

    // The note must exist at the service before the notification goes out, because the reload it
    // sets off is expected to bring that note back.
    const auto postAtTheService = [&](const QByteArray &text) {
        const TestHttp::Reply reply =
            TestHttp::send("POST", service().url("/micropub"), "h=entry&content=" + text,
                           {{"Authorization", "Bearer T1"}, {"Content-Type", "application/x-www-form-urlencoded"}});
        ASSERT_EQ(reply.status, 201);
    };

    // A new post: the home timeline alone loads; at its top and in sight,
    // it shows the new post as its first row, read.
    ASSERT_EQ(timeline.tableView()->contentOffset(), 0);
    postAtTheService("First+note");
    ASSERT_TRUE(loads(timeline, [&] { posted({}); }));
    EXPECT_FALSE(mentions.isLoading());
    EXPECT_FALSE(conversation.isLoading());
    EXPECT_TRUE(timeline.viewModel()->items().first()->content().string().contains("First note"));
    EXPECT_EQ(timeline.tableView()->contentOffset(), 0);
    EXPECT_EQ(UserSettings::shared()->lastread_timeline(), timeline.viewModel()->items().first()->id());
    EXPECT_FALSE(timeline.unreadView()->isVisible());

    // Out of sight (another tab chosen), the next one counts as unread.
    timeline.view()->hide();
    postAtTheService("Second+note");
    ASSERT_TRUE(loads(timeline, [&] { posted({}); }));
    EXPECT_TRUE(timeline.viewModel()->items().first()->content().string().contains("Second note"));
    // The marker still stands on the first note, as a list out of sight reads nothing, so exactly
    // the second note lies above it.
    EXPECT_EQ(timeline.viewModel()->numberOfUnreadItems(), 1);
    EXPECT_EQ(timeline.unreadLabel()->text(), "1");

    // A reply in the conversation: that conversation loads too.
    ASSERT_TRUE(loads(conversation, [&] { posted(QStringLiteral("5218666")); }));
    EXPECT_FALSE(mentions.isLoading());
}
