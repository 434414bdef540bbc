/*
 * Opens a real main window through AppNavigator and checks that the tab bar, the sidebar model and
 * the account stay in step. openMainWindow() builds scene, window and navigator, then wraps the
 * sidebar's selection callback so that a test can read which indexes were reported. Account state
 * counts at the moment of opening: signed out, the window starts on tab 3; with a saved login it
 * starts on tab 0. Commands come in as key presses, notifications, clicks or direct calls, and are
 * judged by the selection they leave in both places.
 */
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/ViewController/ImageTab.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "Tepo/ViewController/VerticalTabViewModel.h"
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A main window as the scene delegate builds it, against a service address
// that refuses at once (these tests look at windows, not lists).
class AppNavigatorTest : public testing::Test {
protected:
    // The addresses are stored before a window exists to read them, and the sign-out gives each
    // test the same starting account whatever ran before it.
    void SetUp() override
    {
        AppResources::registerResources();
        UserDefaults::appGroup().set("serviceBaseURL", "http://127.0.0.1:9");
        UserDefaults::appGroup().set("discoverCategoriesURL", "http://127.0.0.1:9/categories.json");
        settings = UserSettings::shared();
        settings->logout();
    }
    // The scene goes first, so the sign-out happens with no main window standing. It is still null
    // if openMainWindow() was not reached, and deleting null does nothing.
    void TearDown() override
    {
        delete scene;
        settings->logout();
    }

    // Returns void because the ASSERT macros leave the enclosing function with a plain return. The
    // wrapper goes in after setupMainWindow(), so the selection made while opening is not
    // recorded.
    void openMainWindow()
    {
        scene = new WindowScene;
        window = new Window;
        scene->setWindow(window);
        navigator =
            new AppNavigator(window, scene, settings, Device::current(), NotificationCenter::defaultCenter(), scene);
        navigator->setupMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene));
        tabs = navigator->tabBarViewController();
        sidebar = navigator->verticalTabViewModel();
        QList<int> *reported = &sidebarReports;
        // The original callback is kept and called after recording; it carries the selection on
        // from the sidebar, so a wrapper that dropped it would cut that link.
        auto echo = sidebar->didSelectIndex;
        sidebar->didSelectIndex = [reported, echo](int index) {
            reported->append(index);
            echo(index);
        };
    }

    // Sends the key to the view of the selected tab, so the command has to find its way from there
    // as a user's shortcut would. The view is looked up at each press because the previous command
    // may have changed the tab.
    void pressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *focus = tabs->selectedViewController()->view();
        focus->setFocusPolicy(Qt::StrongFocus);
        focus->setFocus();
        QTest::keyClick(focus, key, modifiers);
    }

    // Position of the selected tab in the sidebar's list, comparable with the tab bar's index; -1
    // if the list does not hold it.
    int selectedSidebarEntry() const { return int(sidebar->tabs().indexOf(sidebar->selectedTab())); }

    std::shared_ptr<UserSettings> settings;
    WindowScene *scene = nullptr;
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
    EXPECT_EQ(tabs->selectedIndex(), 3);
    EXPECT_EQ(selectedSidebarEntry(), 3);
    // With nobody signed in there is no user name to show, so the last entry's title is empty.
    EXPECT_EQ(sidebar->tabs().last().title, QString());
    EXPECT_TRUE(tabs->isTabBarHidden());
    const QList<ImageTab *> entries = scene->findChildren<ImageTab *>();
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
    // The cases build on each other. Control+3 moves to index 2 and is reported once, Control+1
    // returns to 0, and Control+6 leaves the 0 of the case before it with nothing reported.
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
    // Read with no event loop in between, so the post must have taken effect by the time it
    // returns.
    EXPECT_EQ(tabs->selectedIndex(), 4);
    EXPECT_EQ(selectedSidebarEntry(), 4);

    // A click on a sidebar symbol selects that tab.
    QList<ImageTab *> entries = scene->findChildren<ImageTab *>();
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // A switch in code leaves the tab last chosen in the bar alone.
    EXPECT_EQ(tabs->previousViewController(), tabs->viewControllers().first());
}

TEST_F(AppNavigatorTest, ComposeIsPresentedOnceAndNotOverAnotherScreen)
{
    openMainWindow();
    navigator->logout();
    navigator->didLogin();
    NotificationCenter::defaultCenter().post(MainMenuKeyCommands::mainMenuCompose);
    ASSERT_NE(tabs->presentedViewController(), nullptr);
    ViewController *compose = tabs->presentedViewController();
    // A second request while one is shown is refused.
    navigator->showCompose();
    // The two checks rule out both ways a second screen could appear: in place of the first, or
    // stacked on top of it.
    EXPECT_EQ(tabs->presentedViewController(), compose);
    EXPECT_EQ(compose->presentedViewController(), nullptr);
}

TEST_F(AppNavigatorTest, SignOutRebuildsTheTabsForTheOldNameAndClearsTheAccount)
{
    // Saved before the window opens, so the tabs are built for a signed-in user. The empty list
    // stored next is enough, as only the presence of its file is checked.
    settings->save(LoginInformation{"T1", "mara", "mara.pond.example"});
    CacheStorage::storeJSON(QJsonArray(), CacheStorage::Directory::caches, Item::homestreamFileName);
    ASSERT_TRUE(CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches));
    openMainWindow();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Kept as addresses to compare with the new list. They are not dereferenced later, since the
    // sign-out may have deleted the old controllers.
    const QList<ViewController *> before = tabs->viewControllers();

    navigator->logout();
    const QList<ViewController *> after = tabs->viewControllers();
    ASSERT_EQ(after.size(), 5);
    for (ViewController *tab : after)
        EXPECT_FALSE(before.contains(tab));
    // The rebuilt tabs still carry "mara" although the settings below are already empty, so the
    // name has to be read before the account is cleared.
    EXPECT_EQ(tabs->types().last(), ListType::username("mara"));
    EXPECT_FALSE(QFile::exists(*CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches)));
    EXPECT_EQ(settings->username(), QString());
    EXPECT_EQ(settings->token(), QString());
    EXPECT_EQ(sidebar->tabs().last().title, "mara");
}
