// Screenshots of the list screen in its states, for a person to look at:
// PNG files in the build folder's "screenshots" directory.
#include "External/DropdownTitleView/DropdownTitleView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "tests/Tepo/ViewController/ListScreenFixture.h"
#include "tests/support/Screenshots.h"

#include <QMenu>

namespace {

class ListScreenshots : public ListScreenTest {
protected:
    // Waits until every image on screen has arrived and any banner stands still.
    static bool settled(ListViewController &screen)
    {
        return runUntil([&] {
            // The images are looked up by object name and as plain QWidget, hence the cast below.
            // Hidden ones are skipped, since waiting for one without a picture could use up the
            // whole wait.
            for (QWidget *image : screen.tableView()->findChildren<QWidget *>(QStringLiteral("avatarImageView"))) {
                if (image->isVisible() && static_cast<ImageView *>(image)->image().isNull())
                    return false;
            }
            // No banner counts as settled, so the same wait serves a finished load as well as one
            // in progress.
            LoadingView *banner = screen.currentLoadingView();
            return !banner || banner->alpha() >= 1.0;
        });
    }
};

TEST_F(ListScreenshots, TimelineWithUnreadBadgeAndGapRow)
{
    // The page size is set before the ids are read, so both pages hold ten posts. The second is
    // put in the cache, the first comes with the load, and the gap row appears between them at row
    // 10.
    service().control("page-size", QUrlQuery{{"size", "10"}});
    const QStringList first = pageIds("/posts/all");
    const TestHttp::Reply reply =
        TestHttp::send("GET", service().url("/posts/all?before_id=" + first.last()), {}, {{"Authorization", "T1"}});
    Item::saveAllCached(*TimelineAnswer::timeline(QJsonDocument::fromJson(reply.body).object()));
    UserSettings::shared()->setLastread_timeline(first.at(8));
    service().control("delay", QUrlQuery{{"path", "/posts/all"}, {"ms", "300"}});
    ListViewController &screen = make(ListType::timeline());
    ASSERT_TRUE(appear(screen));
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(saveScreenshot(screen.view(), "list-timeline-unread-gap"));

    std::unique_ptr<QMenu> menu(screen.contextMenuForRow(*screen.tableView(), {0, 8}, {}));
    ASSERT_TRUE(menu);
    // The menu is never popped up, so it needs its size set here before it is drawn.
    menu->adjustSize();
    EXPECT_TRUE(saveScreenshot(menu.get(), "list-context-menu"));
}

TEST_F(ListScreenshots, ProfileWithItsHeader)
{
    ListViewController &screen = make(ListType::username("priya"));
    ASSERT_TRUE(appear(screen));
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(saveScreenshot(screen.view(), "list-profile"));
}

TEST_F(ListScreenshots, DiscoverWithItsTitleView)
{
    // A plain screen lies below, because the navigation bar, and the title view in it, is hidden
    // when discover is the only screen.
    NavigationController navigation(new ViewController);
    navigation.view()->resize(480, 800);
    navigation.view()->show();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    auto *discover = new ListViewController(makeViewModel(ListType::discover(), loadedCategories()), navigator,
                                            NotificationCenter::defaultCenter());
    countRequestEnds(*discover);
    // Read before the push, which starts the load; otherwise an end that came early would be
    // missed by the wait.
    const int before = *requestEnds;
    navigation.pushViewController(discover, false);
    ASSERT_TRUE(runUntil([&] { return *requestEnds > before; }));
    ASSERT_TRUE(settled(*discover));
    EXPECT_TRUE(saveScreenshot(navigation.view(), "list-discover-title"));
}

TEST_F(ListScreenshots, ErrorAndLoadingBannersAndTheSignInPrompt)
{
    ListViewController &screen = make(ListType::mentions());
    ASSERT_TRUE(appear(screen));
    service().control("fail", QUrlQuery{{"path", "/posts/mentions"}});
    ASSERT_TRUE(loads(screen, [&] { screen.refreshFromCommand(); }));
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(saveScreenshot(screen.view(), "list-error-banner"));

    // The long delay keeps the banner up while settled waits for it to fade in. The refresh is not
    // wrapped in loads here, as that would wait for the end and lose the banner.
    service().control("delay", QUrlQuery{{"path", "/posts/mentions"}, {"ms", "2000"}});
    screen.refreshFromCommand();
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(saveScreenshot(screen.view(), "list-loading-banner"));
    ASSERT_TRUE(finishes(screen));

    StandInAccount::signOut();
    ListViewController &signedOut = make(ListType::favorites());
    // show instead of appear: signed out, this list starts no load whose end could be awaited.
    show(signedOut);
    EXPECT_TRUE(saveScreenshot(signedOut.view(), "list-signed-out"));
}

} // namespace
