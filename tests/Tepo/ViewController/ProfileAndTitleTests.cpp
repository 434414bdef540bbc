/*
 * Puts list screens through real clicks, key presses, resizes and palette changes, and checks what
 * the table, its cells and the navigation bar then show. ProfileRow, DiscoverTitle and ListLayout
 * are aliases of one fixture, so the names only group the tests. The usual path is to make a
 * screen for a list type, let it appear and load, act on a widget, then read the cells again or
 * look at the calls that the navigator recorded. Text size and palette are process-wide, so the
 * tests that change them put the old value back.
 */
#include "External/DropdownTitleView/DropdownTitleView.h"
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/KeyCommandDispatcher.h"
#include "Platform/UI/NavigationController.h"
#include "Tepo/ViewController/ProfileTableViewCell.h"
#include "Tepo/ViewController/ProfileViewConfigurator.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "tests/Tepo/ViewController/ListScreenFixture.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

namespace {

using ProfileRow = ListScreenTest;

// Scrolls without animation first, so that row 0 is on screen and has a cell to return. The cast
// yields null when that cell is missing or of another type, which is why callers assert the result
// before first use. Ask again after a load instead of keeping the old pointer, since a reload may
// give the row another cell.
ProfileTableViewCell *profileCell(ListViewController &screen)
{
    screen.tableView()->scrollToRow({0, 0}, TableView::ScrollPosition::top, false);
    return qobject_cast<ProfileTableViewCell *>(screen.tableView()->cellForRow({0, 0}));
}

// The steps build on each other: the button goes from Unfollow to Follow, back to Unfollow, and
// then through a refused unfollow. Moving or dropping one changes the title the next expects.
TEST_F(ProfileRow, ShowsTheProfileAndItsFollowButtonFollowsAndUnfollows)
{
    ListViewController &screen = make(ListType::username("priya"));
    ASSERT_TRUE(appear(screen));
    ProfileTableViewCell *cell = profileCell(screen);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "Priya Ramaswami-Holt");
    EXPECT_EQ(cell->usernameLabel()->text(), "@priya");
    EXPECT_EQ(cell->profileButton()->text(), "https://priya.pond.example/");
    EXPECT_EQ(cell->bioLabel()->text(), "Software tester. Breaking things professionally since 2009.");
    EXPECT_TRUE(cell->followingButton()->text().startsWith("Following "));
    EXPECT_TRUE(cell->followButton()->isEnabled());
    EXPECT_FALSE(cell->followButton()->isHidden());
    ASSERT_EQ(cell->followButton()->text(), "Unfollow"); // mara follows priya

    // The click is handed to loads() instead of being made before it, so the load it sets off
    // falls inside the wait.
    ASSERT_TRUE(loads(screen, [&] { QTest::mouseClick(cell->followButton(), Qt::LeftButton); }));
    EXPECT_EQ(lastPostsRequest()["path"].toString(), "/users/unfollow?username=priya");
    cell = profileCell(screen);
    EXPECT_EQ(cell->followButton()->text(), "Follow");
    EXPECT_TRUE(cell->followButton()->isEnabled());
    ASSERT_TRUE(loads(screen, [&] { QTest::mouseClick(cell->followButton(), Qt::LeftButton); }));
    EXPECT_EQ(lastPostsRequest()["path"].toString(), "/users/follow?username=priya");
    EXPECT_EQ(profileCell(screen)->followButton()->text(), "Unfollow");

    // A refused unfollow still shows the other state, and the button works again.
    service().control("fail", QUrlQuery{{"path", "/users/unfollow"}, {"status", "503"}});
    ASSERT_TRUE(loads(screen, [&] { QTest::mouseClick(profileCell(screen)->followButton(), Qt::LeftButton); }));
    // The title ends up as Follow whether the service accepts or refuses, so only the recorded
    // status proves that this request was really refused.
    EXPECT_EQ(lastPostsRequest()["status"].toInt(), 503);
    cell = profileCell(screen);
    EXPECT_EQ(cell->followButton()->text(), "Follow");
    EXPECT_TRUE(cell->followButton()->isEnabled());

    // The web site, the following count and the avatar go to the navigator.
    cell = profileCell(screen);
    QTest::mouseClick(cell->profileButton(), Qt::LeftButton);
    QTest::mouseClick(cell->followingButton(), Qt::LeftButton);
    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton);
    // Comparing the whole list checks the order too, and shows that none of the follow clicks
    // above reached the navigator.
    EXPECT_EQ(navigator->calls, (QStringList{"url:https://priya.pond.example/", "following:priya", "media:0"}));
    ASSERT_EQ(navigator->media.size(), 1);
    EXPECT_EQ(navigator->media.first().url, screen.viewModel()->author()->avatar);
}

TEST_F(ProfileRow, OwnProfileHasNoFollowButton)
{
    ListViewController &own = make(ListType::username("mara"));
    ASSERT_TRUE(appear(own));
    ProfileTableViewCell *cell = profileCell(own);
    ASSERT_TRUE(cell);
    // isHidden() tells that the button itself was hidden; isVisible() would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(cell->followButton()->isHidden());
    EXPECT_EQ(cell->followingButton()->text(), "Following 11");
}

TEST_F(ProfileRow, SignedOutBothButtonsAreOffAndTheFollowButtonHasNoTitle)
{
    // Signing out comes before make(), so the screen never sees an account.
    StandInAccount::signOut();
    Author fromPost;
    fromPost.name = "Priya Ramaswami-Holt";
    fromPost.username = "priya";
    ListViewController &screen = make(ListType::user(fromPost));
    ASSERT_TRUE(appear(screen));
    ProfileTableViewCell *cell = profileCell(screen);
    ASSERT_TRUE(cell);
    // The author handed in has no following count, and the configurator leaves the row empty for
    // such an author, as the next test shows. A name here therefore means that a fuller profile
    // has reached the row.
    EXPECT_EQ(cell->nameLabel()->text(), "Priya Ramaswami-Holt");
    EXPECT_FALSE(cell->followButton()->isEnabled());
    EXPECT_FALSE(cell->followingButton()->isEnabled());
    EXPECT_EQ(cell->followButton()->text(), ""); // no follow state without an account
}

// The configurator alone, for authors the stand-in does not serve.
TEST_F(ProfileRow, AnAuthorFromAPostEmptiesTheRowAndAProfileWithoutSiteHasAnInertSiteButton)
{
    // The cell has no table or parent widget here, so the test owns it.
    std::unique_ptr<ProfileTableViewCell> cell(ProfileTableViewCell::fromNib());
    Author full;
    full.name = "Ines";
    full.username = "ines";
    full.avatar = service().url("/media/avatars/ines.jpg");
    // The count marks this author as a full profile. No web site or bio is set, which leads to the
    // empty texts expected below.
    full.followingCount = 3;
    full.isFollowing = false;
    ProfileViewConfigurator configurator(navigator, makeViewModel(ListType::user(full)));
    configurator.configure(cell.get(), full);
    EXPECT_EQ(cell->nameLabel()->text(), "Ines");
    EXPECT_EQ(cell->profileButton()->text(), "");
    EXPECT_EQ(cell->bioLabel()->text(), "");
    EXPECT_EQ(cell->followButton()->text(), "Follow");
    // Calls the handler directly, so it has to cope with a missing site by itself, whatever the
    // enabled state of the button would have let through.
    cell->profileButtonPressed();
    EXPECT_TRUE(navigator->calls.isEmpty());

    // The same cell for an author taken from a post: everything empty.
    Author fromPost = full;
    // Only the count is removed; name, user name, avatar and follow state stay set. That the row
    // still empties shows that the count alone decides, and using the same cell shows that the old
    // contents are cleared.
    fromPost.followingCount.reset();
    configurator.configure(cell.get(), fromPost);
    EXPECT_EQ(cell->nameLabel()->text(), "");
    EXPECT_EQ(cell->usernameLabel()->text(), "");
    EXPECT_EQ(cell->followButton()->text(), "");
    EXPECT_EQ(cell->followingButton()->text(), "");
    EXPECT_TRUE(cell->avatarImageView()->image().isNull());

    // Reuse disables the buttons until the row is filled again.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->followButton()->isEnabled());
    EXPECT_FALSE(cell->followingButton()->isEnabled());
}

using DiscoverTitle = ListScreenTest;

TEST_F(DiscoverTitle, PushedDiscoverListShowsTheTitleViewWhichOpensTheCategories)
{
    auto store = loadedCategories();
    ASSERT_EQ(store->categories().size(), 3);
    // A plain controller sits at the root, so the discover list is pushed as the second screen and
    // the bar is shown.
    NavigationController navigation(new ViewController);
    navigation.view()->resize(480, 800);
    navigation.view()->show();
    // The test stands in for the container that would otherwise announce the appearance; the two
    // calls belong together and come before the push.
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    screens.push_back(std::make_unique<ListViewController>(makeViewModel(ListType::discover(), store), navigator,
                                                           NotificationCenter::defaultCenter()));
    // release() leaves a null entry behind, which pop_back() then removes. From here until the
    // push nothing owns the screen, so no early return may come between.
    ListViewController *discover = screens.back().release(); // the stack owns it
    screens.pop_back();
    countRequestEnds(*discover);
    // The count is taken before the push, because the push may start the request. Read afterwards,
    // it could already include the end being waited for, and the wait would run out.
    const int before = *requestEnds;
    navigation.pushViewController(discover, false);
    ASSERT_TRUE(runUntil([&] { return *requestEnds > before; }));

    DropdownTitleView *title = discover->titleView();
    ASSERT_TRUE(title);
    EXPECT_EQ(discover->navigationItem()->titleView(), title);
    EXPECT_EQ(title->titleLabel()->text(), "Discover");
    EXPECT_EQ(title->subtitleLabel()->text(), "Choose a category");
    EXPECT_FALSE(title->chevron()->isHidden());
    EXPECT_FALSE(navigation.isNavigationBarHidden());
    EXPECT_TRUE(title->isVisible());

    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(navigator->calls, QStringList{"categories"});
    EXPECT_EQ(navigator->categories.size(), 3);
    // The navigator is also told which view was clicked, not just which categories to offer.
    EXPECT_EQ(navigator->sourceView, title);
}

TEST_F(DiscoverTitle, AsTheOnlyScreenOfItsStackTheBarAndSoTheTitleAreHidden)
{
    auto store = loadedCategories();
    auto *discover = new ListViewController(makeViewModel(ListType::discover(), store), navigator,
                                            NotificationCenter::defaultCenter());
    // Here the list is itself the root, the one difference in set-up that hides the bar.
    NavigationController navigation(discover);
    navigation.view()->resize(480, 800);
    navigation.view()->show();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    EXPECT_TRUE(navigation.isNavigationBarHidden());
    // The title view is still created; it is invisible only because the bar that holds it is
    // hidden.
    ASSERT_TRUE(discover->titleView());
    EXPECT_FALSE(discover->titleView()->isVisible());
}

TEST_F(DiscoverTitle, CategoriesArrivingAfterTheListWasShownReachItsTitleAtOnce)
{
    // A first start: no stored categories when the list is made.
    auto empty = std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared());
    ASSERT_TRUE(empty->categories().isEmpty());
    NavigationController navigation(new ViewController);
    navigation.view()->resize(480, 800);
    navigation.view()->show();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    auto *discover = new ListViewController(makeViewModel(ListType::discover(), empty), navigator,
                                            NotificationCenter::defaultCenter());
    navigation.pushViewController(discover, false);
    // The list must have appeared while the store was empty, otherwise the later title could
    // simply come from the first set-up. Without categories there is no title view at all, hence
    // the null pointer.
    ASSERT_TRUE(discover->isAppeared());
    EXPECT_EQ(discover->titleView(), nullptr);

    // The start-up refresh has a store of its own.
    auto startup = loadedCategories();
    ASSERT_EQ(startup->categories().size(), 3);
    // The list was given the other store, so the categories must pass from one store to the other
    // before its title can change. Nothing is waited for after loadedCategories() returns.
    EXPECT_EQ(empty->categories(), startup->categories());
    DropdownTitleView *title = discover->titleView();
    ASSERT_TRUE(title);
    EXPECT_EQ(discover->navigationItem()->titleView(), title);
    EXPECT_TRUE(title->isVisible());
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(navigator->categories.size(), 3);
}

using ListLayout = ListScreenTest;

// Every shown row is as tall as its cell wants at the table's width.
void expectRowsFit(ListViewController &screen)
{
    TableView &table = *screen.tableView();
    // A resize or text change may leave layout pending; without this the loop would compare old
    // cell heights with new wishes.
    table.layoutIfNeeded();
    for (TableViewCell *cell : table.visibleCells()) {
        // Cells whose height depends on their width are asked at the viewport's width, which
        // leaves out a scroll bar beside it; the others give their size hint.
        const int wanted =
            cell->hasHeightForWidth() ? cell->heightForWidth(table.viewport()->width()) : cell->sizeHint().height();
        EXPECT_EQ(cell->height(), wanted) << "row " << table.indexPathForCell(cell)->row;
    }
}

TEST_F(ListLayout, HeightsAreMeasuredAgainWhenTheWidthOrTheTextSizeChanges)
{
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    // Brings row 5 into sight, so that it has a cell and its height gets recorded.
    screen.tableView()->scrollToRow({0, 5}, TableView::ScrollPosition::top, false);
    expectRowsFit(screen);
    // Heights are kept under the item's id, not its row number.
    const QString id = screen.viewModel()->items().at(5)->id();
    ASSERT_TRUE(screen.rowHeightEstimate().contains(id));
    const qreal wide = screen.rowHeightEstimate().value(id);

    // A narrower list (the sidebar, a split divider, the window).
    screen.view()->resize(300, 800);
    expectRowsFit(screen);
    // Less width makes the text wrap onto more lines, so the same row must grow.
    EXPECT_GT(screen.tableView()->cellForRow({0, 5})->height(), wide);
    EXPECT_FALSE(screen.rowHeightEstimate().contains(id)); // measured at the other width

    // A larger text size: texts rebuilt, every row measured again.
    const ContentSizeCategory before = PreferredTextSize::category();
    const qreal narrow = screen.tableView()->cellForRow({0, 5})->height();
    // The category is static and outlives this screen. Up to the line that restores it, use only
    // checks that let the test continue, or a failure would leave the large size to later tests.
    PreferredTextSize::setCategory(ContentSizeCategory::accessibilityLarge);
    // Taller rows above push row 5 down, so it is scrolled back before its cell is read.
    screen.tableView()->scrollToRow({0, 5}, TableView::ScrollPosition::top, false);
    expectRowsFit(screen);
    EXPECT_GT(screen.tableView()->cellForRow({0, 5})->height(), narrow);
    PreferredTextSize::setCategory(before);
}

TEST_F(ListLayout, AWindowResizeForgetsTheHeightsAndALookChangeRestylesButKeepsThem)
{
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    screen.tableView()->scrollToRow({0, 5}, TableView::ScrollPosition::top, false);
    screen.tableView()->layoutIfNeeded();
    const QString id = screen.viewModel()->items().at(5)->id();
    ASSERT_TRUE(screen.rowHeightEstimate().contains(id));

    const QPalette before = QGuiApplication::palette();
    // Only the base colour changes. Colours do not affect how text wraps, so the recorded heights
    // stay valid and must survive the restyling.
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(20, 20, 24));
    QGuiApplication::setPalette(dark);
    screen.traitCollectionDidChange({});
    EXPECT_EQ(screen.tableView()->viewport()->palette().color(QPalette::Window), QColor(20, 20, 24));
    EXPECT_TRUE(screen.rowHeightEstimate().contains(id));
    QGuiApplication::setPalette(before);
    // Once the palette is back the screen is told again, so it does not keep the dark look.
    screen.traitCollectionDidChange({});

    // Only the coming size is announced here, the view is not resized; the announcement alone must
    // drop the heights.
    screen.viewWillTransition(QSize(900, 700));
    EXPECT_TRUE(screen.rowHeightEstimate().isEmpty());
}

TEST_F(ListLayout, ScrollingKeysMoveAScreenfulAndToTheEnds)
{
    // Scroll animations advance only when the test says so, which keeps the offsets below
    // independent of real time.
    ManualAnimationDriver driver;
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    TableView &table = *screen.tableView();
    KeyCommandDispatcher dispatcher(screen.view());
    const auto press = [&](Qt::KeyboardModifiers modifiers, Qt::Key key) {
        // Dispatch must report the key as handled even when the list cannot move, as in the first
        // press at the top.
        EXPECT_TRUE(dispatcher.dispatch(QKeySequence(modifiers | key), &table));
        driver.advance(std::chrono::milliseconds(400));
    };
    const auto visible = [&] { return table.indexPathsForVisibleRows(); };

    press(Qt::ControlModifier, Qt::Key_Up); // already at the top: nothing
    EXPECT_EQ(table.contentOffset(), 0);

    const int lastShown = visible().last().row;
    press(Qt::ControlModifier, Qt::Key_Down);
    // The first row that was not fully passed moves to the top: if rows 0 to 4 were showing, row 5
    // comes first.
    EXPECT_EQ(visible().first().row, lastShown + 1);
    EXPECT_EQ(table.contentOffset(), table.rectForRow({0, lastShown + 1}).top());

    const int firstShown = visible().first().row;
    press(Qt::ControlModifier, Qt::Key_Up);
    EXPECT_EQ(visible().last().row, firstShown - 1);
    // Going up aligns at the bottom instead. QRect's bottom() is the last pixel inside, so a row
    // from 100 with height 50 gives 149, and the edge is at 150.
    EXPECT_EQ(table.contentOffset() + table.viewport()->height(), table.rectForRow({0, firstShown - 1}).bottom() + 1);

    press(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Down);
    EXPECT_EQ(visible().last().row, table.numberOfRows(0) - 1);
    EXPECT_EQ(table.contentOffset(), table.verticalScrollBar()->maximum());
    const int offset = table.contentOffset();
    press(Qt::ControlModifier, Qt::Key_Down); // the last row is in sight: nothing
    EXPECT_EQ(table.contentOffset(), offset);

    press(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Up);
    EXPECT_EQ(table.contentOffset(), 0);
    // The list goes down first; from offset 0 the check on scrollToTop() would pass without any
    // movement.
    screen.scrollToBottomFromCommand();
    driver.advance(std::chrono::milliseconds(400));
    screen.scrollToTop();
    driver.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(table.contentOffset(), 0);

    QStringList titles;
    for (const KeyCommand &command : screen.keyCommands())
        titles << command.discoverabilityTitle() + " " + command.keySequence().toString();
    EXPECT_EQ(titles, (QStringList{"Refresh Ctrl+R", "Scroll up Ctrl+Up", "Scroll down Ctrl+Down",
                                   "Scroll to top Ctrl+Shift+Up", "Scroll to bottom Ctrl+Shift+Down"}));
}

TEST_F(ListLayout, ScrollingKeysOnAnEmptyListDoNothing)
{
    StandInAccount::signOut();
    ListViewController &screen = make(ListType::mentions());
    show(screen);
    // With no sections there is neither a first nor a last row to aim at, so the four commands
    // must return without asking the table for one.
    ASSERT_EQ(screen.tableView()->numberOfSections(), 0);
    screen.scrollUpFromCommand();
    screen.scrollDownFromCommand();
    screen.scrollToTopFromCommand();
    screen.scrollToBottomFromCommand();
    EXPECT_EQ(screen.tableView()->contentOffset(), 0);
}

} // namespace
