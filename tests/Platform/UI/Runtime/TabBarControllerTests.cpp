/*
 * Drives tab bars and a split view inside a real, exposed Window and checks what the user would
 * see, hear or trigger. Clicks are sent to the inner QTabBar, while the small subclasses below
 * record the hooks the controllers call in response. Widths are changed by resizing the window,
 * and since the effect may arrive through later events, most of those checks wait for it. A window
 * has to be exposed before tab rectangles and visibility are worth reading.
 */
#include "Platform/UI/SplitViewController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"

#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Keeps the screens passed to didSelect() in order, repeats included, so a test can tell a
// reported choice from a silent change of index.
class RecordingTabs : public TabBarController {
public:
    QList<ViewController *> chosen;

protected:
    void didSelect(ViewController *screen) override { chosen << screen; }
};

// Counts calls of viewWillAppear(), which shows when a screen is really brought up and not merely
// added to the tabs.
class Appearing : public ViewController {
public:
    int appearances = 0;

protected:
    void viewWillAppear(bool) override { ++appearances; }
};

} // namespace

TEST(TabBarController, ClicksReportEveryChoiceAndCodeReportsNothing)
{
    Window window;
    auto *tabs = new RecordingTabs;
    auto *first = new Appearing;
    auto *second = new Appearing;
    TabBarItem::of(first)->setTitle("First");
    TabBarItem::of(second)->setTitle("Second");
    tabs->setViewControllers({first, second});
    window.setRootViewController(tabs);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Setting two screens brings up the selected one alone; the second is not told to appear until
    // its tab is chosen.
    EXPECT_EQ(first->appearances, 1);
    EXPECT_EQ(second->appearances, 0);

    QTabBar *bar = tabs->tabBar();
    EXPECT_EQ(bar->tabText(1), "Second");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(second->appearances, 1);
    // Clicking the current tab again counts as a choice.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs->chosen, (QList<ViewController *>{second, second}));

    // Selecting from code still moves the bar and makes the screen appear again, but didSelect()
    // stays silent: chosen keeps the two entries from the clicks.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(first->appearances, 2);
    EXPECT_EQ(tabs->chosen.size(), 2);

    // A rebuild keeps the selected position when the new list is long enough.
    auto *third = new Appearing;
    auto *fourth = new Appearing;
    // Position 1 is selected before the rebuild so that the two outcomes differ: keeping the
    // position gives fourth, falling back to the start would give third.
    tabs->setSelectedIndex(1);
    tabs->setViewControllers({third, fourth});
    EXPECT_EQ(tabs->selectedViewController(), fourth);
    EXPECT_EQ(fourth->appearances, 1);
    EXPECT_EQ(tabs->chosen.size(), 2);
}

TEST(TabBarController, EveryTabFitsTheBarWithoutScrollArrows)
{
    Window window;
    auto *tabs = new TabBarController;
    QList<ViewController *> screens;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    const QStringList titles = {"Timeline", "Mentions", "Favorites", "Discover", "Profile"};
    for (const QString &title : titles) {
        auto *screen = new ViewController;
        TabBarItem::of(screen)->setTitle(title);
        TabBarItem::of(screen)->setImage(QIcon(picture));
        screens << screen;
    }
    tabs->setViewControllers(screens);
    window.setRootViewController(tabs);
    window.resize(1000, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTabBar *bar = tabs->tabBar();
    // Wide: each tab shows its title.
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(bar->tabText(i), titles.at(i));

    // Narrow: images alone, each named by its title, every tab inside the bar.
    window.resize(360, 400);
    // The bar gets its new width through the window's layout, so the test waits for it; the tab
    // texts and rectangles read below depend on that width.
    QTRY_COMPARE(bar->width(), 360);
    EXPECT_FALSE(bar->usesScrollButtons());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_TRUE(bar->tabText(i).isEmpty());
        // The title is the tab's tool tip, shown without being its description.
        const QPoint middle = bar->tabRect(i).center();
        // A tool tip event sent by hand takes the place of resting the pointer on the tab, which
        // would make the test wait for the hover delay.
        QHelpEvent rest(QEvent::ToolTip, middle, bar->mapToGlobal(middle));
        QApplication::sendEvent(bar, &rest);
        EXPECT_EQ(QToolTip::text(), titles.at(i));
        EXPECT_EQ(bar->accessibleTabName(i), titles.at(i));
        EXPECT_LE(bar->tabRect(i).right(), bar->width());
    }
    // Five titled tabs must not force a wider minimum on the window, or a user could not shrink it
    // to the 360 tested here.
    EXPECT_LE(window.minimumSizeHint().width(), 360);

    window.resize(1000, 400);
    // Going narrow must not lose the titles: they return to the tabs once there is room again.
    QTRY_COMPARE(bar->tabText(0), titles.at(0));
}

// With a collapse width of 300, a window 600 wide shows both screens, 250 leaves the secondary one
// alone, and going back to 600 brings the primary one back.
TEST(SplitViewController, CollapsesBelowItsWidthToTheScreenItNames)
{
    Window window;
    auto *split = new SplitViewController;
    auto *primary = new ViewController;
    auto *secondary = new ViewController;
    split->setViewControllers(primary, secondary);
    split->setCollapseWidth(300);
    window.setRootViewController(split);
    window.resize(600, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_TRUE(primary->view()->isVisible());
    EXPECT_EQ(primary->view()->width(), 84);

    window.resize(250, 300);
    EXPECT_TRUE(runUntil([&] { return split->isCollapsed(); }));
    EXPECT_FALSE(primary->view()->isVisible());
    EXPECT_TRUE(secondary->view()->isVisible());

    window.resize(600, 300);
    EXPECT_TRUE(runUntil([&] { return !split->isCollapsed(); }));
    EXPECT_TRUE(primary->view()->isVisible());
}

// Each tab shows its title as a tool tip, and a screen reader hears the title
// once: as the tab's name, not again as its description.
TEST(TabBarController, TabsShowTheirTitleAsToolTipWithoutRepeatingIt)
{
    Window window;
    auto *tabs = new TabBarController;
    auto *first = new ViewController;
    auto *second = new ViewController;
    TabBarItem::of(first)->setTitle("Timeline");
    TabBarItem::of(second)->setTitle("Mentions");
    tabs->setViewControllers({first, second});
    window.setRootViewController(tabs);
    for (const int width : {400, 60}) { // with labels, and images alone
        // Both widths run the same checks, so the trace adds the width to a failure's message.
        SCOPED_TRACE(width);
        window.resize(width, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QTabBar *bar = tabs->tabBar();
        // Child 1 is the second tab, the one titled "Mentions"; the interface is asked for again
        // at each width, after the events of the resize were processed.
        QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(bar)->child(1);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->text(QAccessible::Name), "Mentions");
        EXPECT_EQ(tab->text(QAccessible::Description), QString());
        const QPoint middle = bar->tabRect(1).center();
        QHelpEvent rest(QEvent::ToolTip, middle, bar->mapToGlobal(middle));
        QApplication::sendEvent(bar, &rest);
        EXPECT_TRUE(runUntil([] { return QToolTip::isVisible() && QToolTip::text() == "Mentions"; }));
        QToolTip::hideText();
    }
}
