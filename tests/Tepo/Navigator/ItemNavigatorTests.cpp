#include "External/MediaGallery/GalleryViewController.h"
#include "Platform/Core/StringTable.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/HostingController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ShareMenu.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/Navigator/ComposeNavigator.h"
#include "Tepo/Navigator/ItemNavigator.h"
#include "Tepo/Settings/MuteView.h"
#include "Tepo/ViewController/ListViewController.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "Tepo/ViewController/UserListRow.h"
#include "Tepo/ViewController/UserListView.h"
#include "Tepo/ViewController/UserListViewModel.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Network/AuthorEndpoints.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
// Before the compose screen, whose header reaches into its accessory bar.
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StandInAccount.h"

#include <QApplication>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include <gtest/gtest.h>

// googletest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QUrl and not in the unnamed one below. Failed URL comparisons then print the address as
// text.
static void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << url.toString().toStdString();
}

namespace {

// Expected titles are looked up in the main string table by key, so they follow the table's
// wording and the tests need no copy of it.
QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

// A tab's stack on screen: a navigation controller with one screen that has
// a button for sheets to point at, and the tab's item navigator over it.
class ItemNavigatorTest : public StandInTest {
protected:
    // Builds from the inside out: screen, navigation controller, window, then the navigator, which
    // needs the navigation controller. If the window is not exposed, the assertion leaves
    // navigator null, googletest skips the test body, and TearDown still runs.
    void SetUp() override
    {
        StandInTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // asked about here before going on.
        if (HasFatalFailure())
            return;
        AppResources::registerResources();
        StandInAccount::signIn();
        window = std::make_unique<Window>();
        root = new ViewController;
        auto *layout = new QVBoxLayout(root->view());
        anchor = new QPushButton(QStringLiteral("Anchor"));
        layout->addWidget(anchor);
        layout->addStretch();
        navigation = new NavigationController(root);
        window->setRootViewController(navigation);
        window->resize(480, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        navigator = std::make_shared<ItemNavigator>(navigation, UserSettings::shared(), nullptr, opener,
                                                    NotificationCenter::defaultCenter());
    }
    void TearDown() override
    {
        // The navigator goes before the window whose navigation controller it works on. Both
        // resets are harmless on null, as after a SetUp that stopped early.
        navigator.reset();
        window.reset();
        // Objects given to deleteLater() wait for an event loop, which no longer runs here.
        // Flushing them now destroys them before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StandInTest::TearDown();
    }

    // Counts the root screen too, so 1 means nothing has been pushed and 2 means one screen on top
    // of it.
    int depth() const { return int(navigation->viewControllers().size()); }
    // Looked up afresh on each call, so a test that needs to recognise one particular sheet later
    // must keep the pointer itself.
    AlertController *sheet() const { return PopupMenus::presentedAlert(navigation); }

    std::unique_ptr<Window> window;
    // Turns null by itself when the controller is destroyed; the raw root and anchor pointers
    // below do not, and must not be used once the window is gone.
    QPointer<NavigationController> navigation;
    ViewController *root = nullptr;
    QPushButton *anchor = nullptr;
    // Held by the fixture as well as passed to the navigator, so a test can still read `opened`
    // after the navigator has been released. Googletest makes a new fixture for each test, so the
    // list starts empty.
    std::shared_ptr<RecordingURLOpener> opener = std::make_shared<RecordingURLOpener>();
    std::shared_ptr<ItemNavigator> navigator;
};

std::shared_ptr<Item> post(const QString &id = QStringLiteral("5218666"))
{
    return Item::fromDictionary(PostFixtures::item(id));
}

} // namespace

TEST_F(ItemNavigatorTest, ServiceProfileLinksPushTheProfileAndOnlyWebAndMailLinksReachTheDesktop)
{
    // A row has at most one effect: a pushed profile or a URL given to the opener. Neither means
    // the link is dropped. On the service's host a single path segment is a user name, with or
    // without a closing slash; /ines gives depth 2 and opens nothing, while /ines/5218666 stays at
    // depth 1 and is opened, as is the bare host.
    const struct {
        const char *url;
        bool pushes;
        bool opens;
    } cases[] = {
        {"https://pond.example/ines", true, false},
        {"https://pond.example/ines/", true, false},
        {"https://pond.example/ines/5218666", false, true},
        {"https://pond.example/", false, true},
        {"https://elsewhere.example/ines", false, true},
        {"mailto:ines@example.net", false, true},
        {"file:///etc/passwd", false, false},
        {"smb://server/share", false, false},
        {"javascript:alert(1)", false, false},
        {"data:text/html,<b>x</b>", false, false},
        {"tepo://TOKEN", false, false},
    };
    for (const auto &c : cases) {
        // The rows share one navigator and opener, so both effects are undone first. Without the
        // pop, the second profile row would find depth 3 where it expects 2.
        opener->opened.clear();
        navigation->popToRootViewController(false);
        const QUrl url(QString::fromUtf8(c.url));
        navigator->open(url);
        EXPECT_EQ(depth(), c.pushes ? 2 : 1) << c.url;
        EXPECT_EQ(opener->opened, c.opens ? QList<QUrl>{url} : QList<QUrl>{}) << c.url;
        // The row with the closing slash must give the same title, so the slash may not end up in
        // the user name.
        if (c.pushes)
            EXPECT_EQ(navigation->topViewController()->title(), "ines") << c.url;
    }
    // Read once after the loop, so it covers what the whole table of links may have done to the
    // session.
    EXPECT_EQ(UserSettings::shared()->token(), "T1") << "no link signs anybody in or out";
}

TEST_F(ItemNavigatorTest, TheLinksSheetListsThePostsLinksAndRoutesEachAsATap)
{
    // One link for each route: a profile on the service, an outside page, and a scheme that is
    // refused. The refused one is still listed, since the sheet does not filter; the decision
    // falls when an entry is chosen.
    navigator->showLinks({{QStringLiteral("Inês & friends"), QUrl(QStringLiteral("https://pond.example/ines"))},
                          {QStringLiteral("A blog"), QUrl(QStringLiteral("https://blog.example/a"))},
                          {QStringLiteral("Bad"), QUrl(QStringLiteral("javascript:alert(1)"))}},
                         QStringLiteral("Fog rolled in right after sunrise."), anchor);
    AlertController *links = sheet();
    ASSERT_TRUE(links && links->menu());
    EXPECT_EQ(links->title(), "Links");
    EXPECT_EQ(links->message(), "Fog rolled in right after sunrise.");
    EXPECT_EQ(links->sourceView(), anchor);
    EXPECT_EQ(links->sourceRect(), anchor->rect());
    // Cancel counts as an entry and comes last. Qt menus take an ampersand as a mnemonic marker,
    // so the first title also checks that such a character reads back whole.
    EXPECT_EQ(PopupMenus::entryTitles(links->menu()),
              QStringList({"Inês & friends", "A blog", "Bad", text("ITEMNAVIGATOR_MOREALERT_CANCELACTION")}));
    saveScreenshot(links->menu(), QStringLiteral("links-sheet"));

    // A second request while the sheet is open shows no second sheet.
    navigator->showLinks({}, QString(), anchor);
    EXPECT_EQ(sheet(), links);

    ASSERT_TRUE(PopupMenus::choose(links, QStringLiteral("Inês & friends")));
    EXPECT_EQ(depth(), 2);
    // Back to depth 1, so that the last check of the test shows whether the later choices pushed
    // anything.
    navigation->popToRootViewController(false);

    navigator->showLinks({{QStringLiteral("A blog"), QUrl(QStringLiteral("https://blog.example/a"))},
                          {QStringLiteral("Bad"), QUrl(QStringLiteral("javascript:alert(1)"))}},
                         QString(), anchor);
    ASSERT_TRUE(PopupMenus::choose(sheet(), QStringLiteral("A blog")));
    navigator->showLinks({{QStringLiteral("Bad"), QUrl(QStringLiteral("javascript:alert(1)"))}}, QString(), anchor);
    ASSERT_TRUE(PopupMenus::choose(sheet(), QStringLiteral("Bad")));
    // Compared after both choices: exactly one URL means the blog was opened, the refused scheme
    // was dropped, and the profile chosen earlier went to the stack and not to the opener.
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://blog.example/a"))});

    // With no sheet open, an empty list does present one, holding Cancel alone; the same call
    // earlier was ignored because a sheet was already showing.
    navigator->showLinks({}, QString(), anchor);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(PopupMenus::entryTitles(sheet()->menu()), QStringList{text("ITEMNAVIGATOR_MOREALERT_CANCELACTION")});
    ASSERT_TRUE(PopupMenus::escape(sheet()));
    EXPECT_EQ(depth(), 1);
}

TEST_F(ItemNavigatorTest, TheCategoriesSheetPushesAChosenCategoryWithANavigatorOfItsOwn)
{
    const QList<DiscoveryCategory> categories{
        {QStringLiteral("Books"), QStringLiteral("books"), QStringLiteral("📚")},
        {QStringLiteral("Salt & Sea"), QStringLiteral("sea"), QStringLiteral("🌊")}};
    navigator->showDiscoverCategories(categories, anchor);
    ASSERT_TRUE(sheet());
    EXPECT_FALSE(sheet()->title());
    EXPECT_FALSE(sheet()->message());
    EXPECT_EQ(sheet()->sourceRect(), anchor->rect());
    // An entry joins the category's third field and its first with " - ", so "📚" and "Books" read
    // "📚 - Books". The middle field does not appear.
    EXPECT_EQ(PopupMenus::entryTitles(sheet()->menu()),
              QStringList({"📚 - Books", "🌊 - Salt & Sea", text("ITEMNAVIGATOR_MOREALERT_CANCELACTION")}));
    saveScreenshot(sheet()->menu(), QStringLiteral("categories-sheet"));
    ASSERT_TRUE(PopupMenus::choose(sheet(), QStringLiteral("📚 - Books")));
    ASSERT_EQ(depth(), 2);

    // Asked for while the chosen category is on top of the stack: the sheet still appears, and an
    // empty list leaves just Cancel.
    navigator->showDiscoverCategories({}, anchor);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(PopupMenus::entryTitles(sheet()->menu()), QStringList{text("ITEMNAVIGATOR_MOREALERT_CANCELACTION")});
    ASSERT_TRUE(PopupMenus::escape(sheet()));
}

TEST_F(ItemNavigatorTest, AChoiceMadeAfterTheNavigatorHasGoneDoesNothing)
{
    navigator->showLinks({{QStringLiteral("Inês"), QUrl(QStringLiteral("https://pond.example/ines"))},
                          {QStringLiteral("A blog"), QUrl(QStringLiteral("https://blog.example/a"))}},
                         QString(), anchor);
    // Kept because the sheet stays on screen after the navigator that showed it is released.
    AlertController *links = sheet();
    ASSERT_TRUE(links);
    // Drops the test's reference while the sheet is open. If an entry's action kept the navigator
    // alive, choosing the blog would still open it and the check on `opened` would fail.
    navigator.reset();
    ASSERT_TRUE(PopupMenus::choose(links, QStringLiteral("A blog")));
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(depth(), 1);
}

TEST_F(ItemNavigatorTest, SharesTheAuthorsQuotedTextAndThePostsAddress)
{
    const std::shared_ptr<Item> item = post();
    ASSERT_TRUE(item);
    navigator->share(item, anchor);
    // The cast gives null for any other kind of popup, so the assertion checks the type as well as
    // the presence.
    auto *menu = qobject_cast<ShareMenu *>(PopupController::presentedPopup(navigation));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->sourceView(), anchor);
    const QString expected = QStringLiteral("Teodor Halloran: \"") + item->content().string() + QLatin1Char('"');
    // Asserted before indexing. The order matters below: the quoted text comes first and the
    // address second, and std::get throws if an entry holds the other type.
    ASSERT_EQ(menu->activityItems().size(), 2);
    EXPECT_EQ(std::get<QString>(menu->activityItems().at(0)), expected);
    EXPECT_EQ(std::get<QUrl>(menu->activityItems().at(1)), item->url());
    // The menu's browser entry goes through the navigator's opener, so the choice shows up in the
    // same list as a tapped link.
    ASSERT_TRUE(PopupMenus::choose(menu, QStringLiteral("Open in Browser")));
    EXPECT_EQ(opener->opened, QList<QUrl>{item->url()});

    item->setContent(AttributedString(QString()));
    // Being static, the list can be built without a navigator or menu. A post without text keeps
    // its quotation marks, giving the name, a colon and "".
    const QList<ShareMenu::Item> empty = ItemNavigator::shareItems(*item);
    EXPECT_EQ(std::get<QString>(empty.at(0)), "Teodor Halloran: \"\"");
    EXPECT_EQ(std::get<QUrl>(empty.at(1)), item->url());
}

TEST_F(ItemNavigatorTest, EachReplyGetsAFreshComposeScreenAndPostingClosesIt)
{
    const std::shared_ptr<Item> item = post();
    navigator->reply(item);
    // The compose screen comes wrapped in a navigation controller of its own, presented over the
    // tab's stack and not pushed on it, which is why depth() stays at 1 throughout.
    auto *first = qobject_cast<NavigationController *>(navigation->presentedViewController());
    ASSERT_TRUE(first);
    auto *compose = qobject_cast<ComposeViewController *>(first->topViewController());
    ASSERT_TRUE(compose);
    // The compose screen shares the tab's item navigator, while its compose navigator is bound to
    // the inner controller that wraps it.
    EXPECT_EQ(compose->itemNavigator(), navigator);
    ASSERT_TRUE(std::dynamic_pointer_cast<ComposeNavigator>(compose->composeNavigator()));
    EXPECT_EQ(std::dynamic_pointer_cast<ComposeNavigator>(compose->composeNavigator())->navigationController(), first);
    EXPECT_EQ(compose->viewModel()->replyItem(), item);

    // Presenting again while the reply is open does nothing.
    navigator->reply(item);
    EXPECT_EQ(navigation->presentedViewController(), first);

    // Guards the identity check further down. Once the first controller is destroyed, a new one
    // could be allocated at the same address and a raw pointer would compare equal; the guard is
    // null by then.
    QPointer<NavigationController> firstGuard(first);
    compose->cancel();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(depth(), 1);

    navigator->reply(item);
    auto *second = qobject_cast<NavigationController *>(navigation->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_NE(second, firstGuard.data());
    compose = qobject_cast<ComposeViewController *>(second->topViewController());
    ASSERT_TRUE(compose);
    // Typed after the mention the reply already contains, so the text sent is "@teodor Lovely fog"
    // and not just the two words.
    QTest::keyClicks(compose->textView(), QStringLiteral("Lovely fog"));
    compose->post();
    // Posting finishes through the event loop, so the screen is still presented right after post()
    // and its closing has to be waited for.
    ASSERT_TRUE(runUntil([&] { return !navigation->presentedViewController(); }, 30000));
    const QJsonArray replies = requests(QStringLiteral("/posts/reply"));
    // Exactly one request also shows that the cancelled reply sent nothing.
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().toObject().value("query").toObject().value("text").toArray().first().toString(),
              "@teodor Lovely fog");
    EXPECT_EQ(depth(), 1);
}

TEST_F(ItemNavigatorTest, TheFollowingListOpensForAUserNameAndARowOpensThatUser)
{
    // Has a display name but no user name, which is what the list is requested by; the call must
    // neither push a screen nor send a request.
    Author nameless;
    nameless.name = QStringLiteral("Somebody");
    navigator->openFollowing(nameless);
    EXPECT_EQ(depth(), 1) << "no list without a user name";
    EXPECT_TRUE(requests(QStringLiteral("/users/following")).isEmpty());

    // Hidden beforehand, so that finding the bar visible afterwards proves that opening the list
    // brought it back.
    navigation->setNavigationBarHidden(true);
    Author mara;
    mara.name = QStringLiteral("Mara Lindqvist");
    mara.username = QStringLiteral("mara");
    navigator->openFollowing(mara);
    ASSERT_EQ(depth(), 2);
    ViewController *following = navigation->topViewController();
    EXPECT_EQ(following->title(), text("Following"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // The list may be the screen's own view or a descendant of it; both arrangements are accepted.
    auto *list = qobject_cast<UserListView *>(following->view());
    if (!list)
        list = following->view()->findChild<UserListView *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 11; }));
    EXPECT_EQ(list->rows().first().username, QStringLiteral("teodor"));
    // Rows get their cells during layout, so it is forced before visible cells are inspected or a
    // row is fetched.
    list->tableView()->layoutIfNeeded();
    // The avatars come through the image downloader.
    EXPECT_TRUE(runUntil([&] {
        const QList<TableViewCell *> cells = list->tableView()->visibleCells();
        // std::all_of is true for an empty range, so without the emptiness check the wait would
        // end before a single cell existed.
        return !cells.isEmpty() && std::all_of(cells.begin(), cells.end(), [](TableViewCell *cell) {
            return !static_cast<UserListRow *>(cell)->avatarView()->image().isNull();
        });
    }));
    saveScreenshot(window.get(), QStringLiteral("following-list"));

    // Section 0, row 1 is the second user; the first row is teodor, so opening "ines" shows that
    // the click used its own row.
    auto *row = qobject_cast<UserListRow *>(list->tableView()->cellForRow(IndexPath{0, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "Inês Carvalho");
    EXPECT_EQ(row->usernameLabel()->text(), "ines");
    QTest::mouseClick(row->button(), Qt::LeftButton);
    ASSERT_EQ(depth(), 3);
    EXPECT_EQ(navigation->topViewController()->title(), "ines");

    // Counted just before going back, so that the comparison isolates requests caused by the list
    // coming into view again.
    const int before = int(requests(QStringLiteral("/users/following")).size());
    navigation->popViewController(false);
    EXPECT_EQ(list->rows().size(), 11);
    EXPECT_EQ(int(requests(QStringLiteral("/users/following")).size()), before) << "no reload on return";
}

TEST_F(ItemNavigatorTest, WhatNeedsNoScreenDoesNothing)
{
    // Neither call may push a screen or present a popup with the fixture's navigator.
    navigator->showMoreActions(post(), anchor);
    navigator->showLogin();
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(PopupController::isPresenting(navigation));
}

TEST_F(ItemNavigatorTest, FollowingRowsKeepTheirOwnAuthors)
{
    auto client = std::make_shared<RecordingClient>();
    Author mara;
    mara.name = QStringLiteral("Mara");
    mara.username = QStringLiteral("mara");
    // The view model gets a client that the test answers by hand, so the rows below are exactly
    // those in the reply and do not depend on the service.
    auto viewModel = std::make_shared<UserListViewModel>(AuthorEndpoints::followingResource(mara), client);
    auto *screen = new ViewController;
    auto *layout = new QVBoxLayout(screen->view());
    auto *list = new UserListView(viewModel, navigator);
    layout->addWidget(list);
    navigation->pushViewController(screen, false);
    // The first two users share a name and an avatar and differ in user name alone, so a row that
    // looked its author up by name could open the wrong one. The third has no user name at all.
    client->answer(0, R"([{"name":"Sam","username":"sam1","avatar":"https://pond.example/media/avatars/default.png"},
                          {"name":"Sam","username":"sam2","avatar":"https://pond.example/media/avatars/default.png"},
                          {"name":"Nobody","avatar":"https://pond.example/media/avatars/default.png"}])");
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 3; }));
    list->tableView()->layoutIfNeeded();

    // A user without a user name still gets a row, with the second label left empty.
    auto *nameless = qobject_cast<UserListRow *>(list->tableView()->cellForRow(IndexPath{0, 2}));
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->nameLabel()->text(), "Nobody");
    EXPECT_TRUE(nameless->usernameLabel()->text().isEmpty());

    auto *second = qobject_cast<UserListRow *>(list->tableView()->cellForRow(IndexPath{0, 1}));
    ASSERT_TRUE(second);
    QTest::mouseClick(second->button(), Qt::LeftButton);
    ASSERT_EQ(depth(), 3);
    // The screen pushed for the list made depth 2, the click makes 3, and the title must be the
    // second Sam's, not the first's.
    EXPECT_EQ(navigation->topViewController()->title(), "sam2");
}

TEST(ItemNavigatorSignIn, ATabsNavigatorPresentsItsWindowsSignInScreenOnceAndNothingAfterTheWindowHasGone)
{
    AppResources::registerResources();
    UserDefaults::appGroup().set("serviceBaseURL", "http://127.0.0.1:9");
    // The settings are a shared instance that an earlier test may have left signed in, so the
    // session is ended before the window is built.
    UserSettings::shared()->logout();
    auto *scene = new WindowScene;
    auto *window = new Window;
    scene->setWindow(window);
    // The scene is passed last as the owner, so the app navigator is destroyed with it; the
    // guarded pointer lets the test observe that.
    QPointer<AppNavigator> appNavigator = new AppNavigator(window, scene, UserSettings::shared(), Device::current(),
                                                           NotificationCenter::defaultCenter(), scene);
    appNavigator->setupMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scene));

    auto *tab = qobject_cast<NavigationController *>(appNavigator->tabBarViewController()->selectedViewController());
    ASSERT_TRUE(tab);
    auto *list = qobject_cast<ListViewController *>(tab->topViewController());
    ASSERT_TRUE(list);
    // Reached through the selected tab's list, so this is the navigator the app itself wired up.
    // The shared pointer keeps it alive beyond the window.
    const auto navigator = std::dynamic_pointer_cast<ItemNavigator>(list->itemNavigator());
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->appNavigator(), appNavigator.data());

    navigator->showLogin();
    // Sign-in is presented over the window's root controller and not over the tab that asked for
    // it.
    ViewController *root = window->rootViewController();
    ASSERT_TRUE(root);
    ViewController *login = root->presentedViewController();
    ASSERT_TRUE(login);
    EXPECT_EQ(login, static_cast<ViewController *>(appNavigator->loginViewController()));
    navigator->showLogin();
    EXPECT_EQ(root->presentedViewController(), login);

    // Takes the window and the app navigator along; deferred deletions are then flushed so that
    // nothing is left half alive for the checks.
    delete scene;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(appNavigator);
    EXPECT_EQ(navigator->appNavigator(), nullptr);
    // With the app navigator gone, both calls have nothing to act on, and the test passes if they
    // simply return. The second takes a user name, not a URL.
    navigator->showLogin();
    navigator->open(QStringLiteral("ines"));
}

TEST_F(ItemNavigatorTest, APostsMediaOpenInTheGalleryAtTheIndexWithoutDeletion)
{
    const QList<Media> media{{service().url(QStringLiteral("/media/photos/harbour-fog.jpg")), false},
                             {service().url(QStringLiteral("/media/gallery-2-400x300.png")), false}};
    navigator->openMedia(media, 1);
    auto *gallery = qobject_cast<GalleryViewController *>(navigation->presentedViewController());
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->currentIndex, 1);
    // A gallery with no delete button and one with a hidden button both pass; the null test comes
    // first so that the visibility call is not made on null.
    EXPECT_TRUE(!gallery->deleteButton() || !gallery->deleteButton()->isVisible());
    // Asks for a different index on purpose: the open gallery stays and is not replaced.
    navigator->openMedia(media, 0);
    EXPECT_EQ(navigation->presentedViewController(), gallery) << "one gallery at a time";

    // Dismissed first, or the last check would find the old gallery instead of showing that an
    // empty list presents nothing.
    navigation->dismiss(false);
    navigator->openMedia({}, 0);
    EXPECT_FALSE(navigation->presentedViewController()) << "nothing to show";
}

TEST_F(ItemNavigatorTest, MutingAnAuthorStoresTheUserNameAndPushesTheMuteListShowingIt)
{
    const std::shared_ptr<UserSettings> settings = UserSettings::shared();
    // Starts from one known word, so the result can show that the new name is added ahead of it
    // and that the old word is kept.
    settings->setBlacklist({QStringLiteral("spoilers")});
    int announced = 0;
    // Registered after the starting list is set, so that change is not counted. The callback holds
    // the counter by reference; declared earlier, the counter outlives the token.
    auto token = NotificationCenter::defaultCenter().addObserver(UserSettings::blackListChanged(), {},
                                                                 [&](const Notification &) { ++announced; });
    Author nameless;
    nameless.name = QStringLiteral("Somebody");
    navigator->mute(nameless);
    EXPECT_EQ(depth(), 1) << "nothing to mute without a user name";
    EXPECT_EQ(announced, 0);

    // Hidden first, so the later check proves that pushing the mute list shows the bar again.
    navigation->setNavigationBarHidden(true);
    Author ines;
    ines.name = QStringLiteral("Inês Carvalho");
    ines.username = QStringLiteral("ines");
    navigator->mute(ines);
    EXPECT_EQ(settings->blacklist(), (QStringList{"ines", "spoilers"}));
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(depth(), 2);
    auto *muteList = qobject_cast<MuteView *>(navigation->topViewController());
    ASSERT_TRUE(muteList);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // The word list belongs to the view, so the view is loaded before the list is read.
    muteList->loadViewIfNeeded();
    ASSERT_EQ(muteList->wordList()->count(), 2);
    EXPECT_EQ(muteList->wordList()->item(0)->text(), "ines");
    // The muted name goes straight into the list and is not left waiting in the entry field.
    EXPECT_EQ(muteList->addedWord(), QString());
    // Emptied because the settings are shared, and muted words would otherwise carry over into
    // later tests.
    settings->setBlacklist({});
}
