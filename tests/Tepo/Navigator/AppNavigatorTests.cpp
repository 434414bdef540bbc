/*
 * Runs AppNavigator in real, exposed windows and checks how tabs, sidebar, sheets and sign-in
 * state move together. Input comes as key presses, mouse clicks, direct calls or notifications
 * posted to the default center, which every window of the fixture is given along with the same
 * UserSettings. That sharing is what lets one window's sign-in or a menu command reach another,
 * and what makes the account have to be reset around each test. A test saves the account before
 * opening a window to start signed in, or saves it later and calls didLogin() to sign in under
 * way.
 */
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/HostingController.h"
#include "Platform/UI/MenuBuilder.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/App/MainMenuBuilder.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Helper/CatalystToolbar.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/ViewController/ImageTab.h"
#include "Tepo/ViewController/ListViewController.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "Tepo/ViewController/VerticalTabViewModel.h"
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "tests/support/EventLoop.h"

#include <QAction>
#include <QJsonArray>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A main window as the scene delegate builds it, against a service address
// that refuses at once (these tests look at windows, not lists).
class AppNavigatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppResources::registerResources();
        UserDefaults::appGroup().set("serviceBaseURL", "http://127.0.0.1:9");
        UserDefaults::appGroup().set("discoverCategoriesURL", "http://127.0.0.1:9/categories.json");
        settings = UserSettings::shared();
        // The settings object is shared between tests, so an account left by an earlier one would
        // change which tab a new window starts on.
        settings->logout();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that open one window or none need no
        // check here. The windows go before the account is cleared.
        delete secondScene;
        delete scene;
        settings->logout();
    }

    // A main window with the main menu in its menu bar, as the application opens one.
    AppNavigator *openWindow(WindowScene *&into)
    {
        // The fixture's member is set first, through the reference, so that TearDown deletes the
        // window even if a later step fails.
        into = new WindowScene;
        MenuBuilder menu(QStringLiteral("Tepo"));
        MainMenuBuilder().buildMenu(menu);
        menu.fill(into->menuBar());
        auto *content = new Window;
        into->setWindow(content);
        auto *made =
            new AppNavigator(content, into, settings, Device::current(), NotificationCenter::defaultCenter(), into);
        made->setupMainWindow();
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(into));
        return made;
    }

    void openMainWindow()
    {
        navigator = openWindow(scene);
        window = navigator->window();
        tabs = navigator->tabBarViewController();
        sidebar = navigator->verticalTabViewModel();
        QList<int> *reported = &sidebarReports;
        // The callback already installed is copied before it is replaced, and called after the
        // index is recorded. Without that call the sidebar would no longer select the tab, and the
        // tests would be watching a broken chain. Only the first window is recorded this way.
        auto echo = sidebar->didSelectIndex;
        sidebar->didSelectIndex = [reported, echo](int index) {
            reported->append(index);
            echo(index);
        };
    }

    void pressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key is sent to the selected tab's screen and not to the tab controller, so a command
        // works here only if it is reached from where a user's focus would be.
        QWidget *focus = tabs->selectedViewController()->view();
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->setFocus();
        QTest::keyClick(focus, key, modifiers);
    }

    static QAction *newPostEntry(WindowScene *in)
    {
        // The action is found by its object name, not by its title, and the result is null when
        // the menu bar holds no such action.
        return in->menuBar()->findChild<QAction *>(QStringLiteral("handleMainMenuComposeCommandWithCommand:"));
    }
    static BarButtonItem *titleBarCompose(WindowScene *in)
    {
        for (ToolbarItem *item : in->toolbar()->items()) {
            if (item->itemIdentifier() == CatalystToolbar::composeIdentifier)
                return item->button();
        }
        // Null tells the caller that the title bar has no compose item; tests assert on it before
        // using the button.
        return nullptr;
    }
    static ListViewController *shownList(AppNavigator *in)
    {
        // The first controller of the stack is taken, so a profile pushed on top does not hide the
        // tab's own list. Either cast gives null when the tab is built of other types.
        auto *tab = qobject_cast<NavigationController *>(in->tabBarViewController()->selectedViewController());
        return tab ? qobject_cast<ListViewController *>(tab->viewControllers().first()) : nullptr;
    }
    static void postMenuCommand(const QString &name, MainMenuKeyCommand command, QWidget *activeWindow)
    {
        // Posts what the menu would, with the command as the object and the window under
        // windowKey. Naming the window here spares the tests from depending on which one the
        // desktop has made active.
        NotificationCenter::defaultCenter().post(
            name, QVariant::fromValue(MainMenuKeyCommands::keyCommand(command)),
            {{MainMenuKeyCommands::windowKey, QVariant::fromValue<QObject *>(activeWindow)}});
    }

    // Gives -1 when the selected entry is not among the tabs, which no expected index matches.
    int selectedSidebarEntry() const { return int(sidebar->tabs().indexOf(sidebar->selectedTab())); }

    std::shared_ptr<UserSettings> settings;
    WindowScene *scene = nullptr;
    WindowScene *secondScene = nullptr;
    Window *window = nullptr;
    AppNavigator *navigator = nullptr;
    TabBarViewController *tabs = nullptr;
    VerticalTabViewModel *sidebar = nullptr;
    QList<int> sidebarReports;
};

} // namespace

TEST_F(AppNavigatorTest, SignedOutTheDiscoverTabAndItsSidebarEntryAreChosen)
{
    openMainWindow();
    // Indexes count from zero, so 3 is the fourth tab. The profile entry, the last one, has no
    // title because it takes the user's name and nobody is signed in.
    EXPECT_EQ(tabs->selectedIndex(), 3);
    EXPECT_EQ(selectedSidebarEntry(), 3);
    EXPECT_EQ(sidebar->tabs().last().title, QString());
    EXPECT_TRUE(tabs->isTabBarHidden());
    const QList<ImageTab *> entries = scene->findChildren<ImageTab *>();
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->accessibleName(), "Timeline");
    EXPECT_TRUE(entries[3]->isSelected());
    EXPECT_EQ(TabBarItem::of(tabs->viewControllers()[0])->title(), "Timeline");
}

TEST_F(AppNavigatorTest, TabCommandsMoveTheSidebarAndItsEchoReselectsTheTab)
{
    openMainWindow();
    struct Case {
        Qt::Key key;
        int tab;
        QList<int> reported;
    };
    // The cases build on each other: the window starts on tab 3, Ctrl+3 moves it to 2, Ctrl+1 to
    // 0, and Ctrl+6 has to leave it at 0 with nothing reported. One report for each move shows
    // that the sidebar's callback selects the tab without setting off another round.
    const QList<Case> cases = {
        {Qt::Key_3, 2, {2}}, {Qt::Key_1, 0, {0}}, {Qt::Key_6, 0, {}}, // no sixth tab
    };
    for (const Case &c : cases) {
        sidebarReports.clear();
        pressInWindow(c.key, Qt::ControlModifier);
        EXPECT_EQ(tabs->selectedIndex(), c.tab);
        EXPECT_EQ(selectedSidebarEntry(), c.tab);
        EXPECT_EQ(sidebarReports, c.reported);
    }
    // The main menu's "Profile" arrives as a notification with the command.
    NotificationCenter::defaultCenter().post(
        MainMenuKeyCommands::mainMenuTabChange,
        QVariant::fromValue(MainMenuKeyCommands::keyCommand(MainMenuKeyCommand::profile)));
    // Checked without running the event loop, so the observers have to act before post() returns.
    EXPECT_EQ(tabs->selectedIndex(), 4);
    EXPECT_EQ(selectedSidebarEntry(), 4);

    // A click on a sidebar symbol selects that tab.
    QList<ImageTab *> entries = scene->findChildren<ImageTab *>();
    // Symbol 1 is the second entry. The click goes through the sidebar's own mouse handling,
    // unlike the two routes above.
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // A switch in code leaves the tab last chosen in the bar alone.
    EXPECT_EQ(tabs->previousViewController(), tabs->viewControllers().first());
}

TEST_F(AppNavigatorTest, ComposeIsPresentedOnceAndNotOverAnotherScreen)
{
    openMainWindow();
    navigator->logout();
    // Saving only stores the account; the navigator hears of it through didLogin().
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    navigator->didLogin();
    // No window is named, so the command is open to any window, and the only one there takes it.
    NotificationCenter::defaultCenter().post(MainMenuKeyCommands::mainMenuCompose);
    ASSERT_NE(tabs->presentedViewController(), nullptr);
    ViewController *compose = tabs->presentedViewController();
    // A second request while one is shown is refused.
    navigator->showCompose();
    // The two checks exclude different outcomes: the sheet was not replaced by a new one, and no
    // second one was stacked on top of it.
    EXPECT_EQ(tabs->presentedViewController(), compose);
    EXPECT_EQ(compose->presentedViewController(), nullptr);
}

TEST_F(AppNavigatorTest, TheSignInScreenOpensOverAComposeSheetKeepingIt)
{
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    openMainWindow();
    navigator->showCompose();
    ViewController *compose = tabs->presentedViewController();
    ASSERT_NE(compose, nullptr);
    navigator->showLogin();
    // The tabs are already presenting the compose sheet, so sign-in has to be presented by the
    // sheet. Presenting it from the tabs would mean giving up the sheet, and with it a
    // half-written post.
    EXPECT_EQ(navigator->loginViewController()->presentingViewController(), compose);
    EXPECT_EQ(tabs->presentedViewController(), compose);
}

TEST_F(AppNavigatorTest, SignOutRebuildsTheTabsForTheOldNameAndClearsTheAccount)
{
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    // An empty array is enough, since the test only asks whether the file is gone after signing
    // out.
    CacheStorage::storeJSON(QJsonArray(), CacheStorage::Directory::caches, Item::homestreamFileName);
    ASSERT_TRUE(CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches));
    openMainWindow();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // The old controllers may be deleted by the sign-out, so these pointers are compared by
    // address and never followed.
    const QList<ViewController *> before = tabs->viewControllers();

    navigator->logout();
    const QList<ViewController *> after = tabs->viewControllers();
    ASSERT_EQ(after.size(), 5);
    for (ViewController *tab : after)
        EXPECT_FALSE(before.contains(tab));
    // The rebuilt profile tab and its sidebar entry still carry the old name, although the
    // settings are empty by then. The name therefore has to be read before the account is cleared.
    EXPECT_EQ(tabs->types().last(), ListType::username("mara"));
    EXPECT_FALSE(QFile::exists(*CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches)));
    EXPECT_EQ(settings->username(), QString());
    EXPECT_EQ(settings->token(), QString());
    EXPECT_EQ(sidebar->tabs().last().title, "mara");
}

TEST_F(AppNavigatorTest, SignedOutNoEntryOffersToPostUntilSomeoneSignsIn)
{
    openMainWindow();
    // Both lookups can give null, and the lines below follow the pointers.
    ASSERT_NE(newPostEntry(scene), nullptr);
    ASSERT_NE(titleBarCompose(scene), nullptr);
    EXPECT_FALSE(newPostEntry(scene)->isEnabled());
    EXPECT_FALSE(titleBarCompose(scene)->isEnabled());
    // Ctrl+N in the window and the menu's notification open nothing either.
    pressInWindow(Qt::Key_N, Qt::ControlModifier);
    // The disabled entry alone would not stop this: a posted notification bypasses the menu, so
    // the navigator itself has to refuse to compose while signed out.
    NotificationCenter::defaultCenter().post(MainMenuKeyCommands::mainMenuCompose);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);

    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    navigator->didLogin();
    EXPECT_TRUE(newPostEntry(scene)->isEnabled());
    EXPECT_TRUE(titleBarCompose(scene)->isEnabled());
    // Triggers the button's action directly, which does nothing while the action is disabled.
    titleBarCompose(scene)->action()->trigger();
    EXPECT_NE(tabs->presentedViewController(), nullptr);
}

TEST_F(AppNavigatorTest, SigningOutOrInInOneWindowReachesTheOther)
{
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    openMainWindow();
    AppNavigator *other = openWindow(secondScene);
    const QList<ViewController *> before = other->tabBarViewController()->viewControllers();
    // Makes sure the second window really starts signed in; otherwise its sign-in view would prove
    // nothing after the sign-out.
    ASSERT_FALSE(shownList(other)->loginView()->isVisible());

    navigator->logout();
    const QList<ViewController *> after = other->tabBarViewController()->viewControllers();
    ASSERT_EQ(after.size(), 5);
    for (ViewController *tab : after)
        EXPECT_FALSE(before.contains(tab));
    // Built for the name signed in until now, as in the window signed out of.
    EXPECT_EQ(other->tabBarViewController()->types().last(), ListType::username("mara"));
    EXPECT_TRUE(shownList(other)->loginView()->isVisible());
    EXPECT_TRUE(shownList(navigator)->loginView()->isVisible());
    EXPECT_FALSE(newPostEntry(secondScene)->isEnabled());
    EXPECT_FALSE(titleBarCompose(secondScene)->isEnabled());

    // Signing in through the other window's sign-in screen.
    other->showLogin();
    // The first window has its own sign-in screen open as well, to show that a sign-in elsewhere
    // closes it.
    navigator->showLogin();
    ASSERT_NE(navigator->loginViewController()->presentingViewController(), nullptr);
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    // Only the second window is told. The first has to learn of it through what the two share,
    // then hide its sign-in view and enable its compose entries.
    other->didLogin();
    EXPECT_FALSE(shownList(navigator)->loginView()->isVisible());
    EXPECT_EQ(navigator->loginViewController()->presentingViewController(), nullptr);
    EXPECT_TRUE(newPostEntry(scene)->isEnabled());
    EXPECT_TRUE(titleBarCompose(scene)->isEnabled());
}

TEST_F(AppNavigatorTest, MenuCommandsThatOpenOrSwitchActInTheActiveWindowOnly)
{
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    openMainWindow();
    AppNavigator *other = openWindow(secondScene);
    TabBarViewController *otherTabs = other->tabBarViewController();

    // The second window is addressed first and the first one next, so neither a rule of "first
    // window wins" nor "last opened wins" would pass.
    postMenuCommand(MainMenuKeyCommands::mainMenuSettings, MainMenuKeyCommand::settings, secondScene);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_NE(otherTabs->presentedViewController(), nullptr);
    // The sheet has to be gone before the next step, which expects this window to present nothing.
    // It closes without animation so that the check can follow at once.
    otherTabs->presentedViewController()->dismiss(false);

    postMenuCommand(MainMenuKeyCommands::mainMenuCompose, MainMenuKeyCommand::compose, scene);
    EXPECT_NE(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(otherTabs->presentedViewController(), nullptr);
    tabs->presentedViewController()->dismiss(false);

    postMenuCommand(MainMenuKeyCommands::mainMenuTabChange, MainMenuKeyCommand::favorites, secondScene);
    EXPECT_EQ(otherTabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->selectedIndex(), 0);

    // A profile pushed in each window: Go back pops the active window's only.
    auto *first = qobject_cast<NavigationController *>(tabs->selectedViewController());
    auto *second = qobject_cast<NavigationController *>(otherTabs->selectedViewController());
    ASSERT_TRUE(first && second);
    // Opening a user name pushes a profile onto the given stack, which makes two controllers: the
    // tab's list and the profile.
    navigator->makeItemNavigator(first)->open(QStringLiteral("ike"));
    other->makeItemNavigator(second)->open(QStringLiteral("ike"));
    ASSERT_EQ(first->viewControllers().size(), 2);
    ASSERT_EQ(second->viewControllers().size(), 2);
    postMenuCommand(MainMenuKeyCommands::mainMenuNavigateBack, MainMenuKeyCommand::navigateBack, scene);
    // The pop may take a while, so the test waits for it. The other window is checked only
    // afterwards, when a wrongly shared command would have had its chance to act there too.
    EXPECT_TRUE(runUntil([&] { return first->viewControllers().size() == 1; }));
    EXPECT_EQ(second->viewControllers().size(), 2);
}
