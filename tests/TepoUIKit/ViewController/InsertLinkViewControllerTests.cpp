/*
 * Drives the insert-link screen with real key and mouse events while it sits on a navigation
 * stack. A Host shows the window, pushes the screen and records what the completion receives, so a
 * test can ask two things after acting: what was handed over, and whether the screen left the
 * stack. Typing goes to the widget with the focus, so the window has to be active before a test
 * sends keys. The parameterized test runs title and address pairs through the Insert button.
 */
#include "TepoUIKit/ViewController/InsertLinkViewController.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "TepoKit/Model/Font.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

// Both arguments stay optional here, so a test can tell an empty title from an absent one and a
// missing URL from an empty one.
struct Call {
    std::optional<QString> title;
    std::optional<QUrl> url;
};

// A window whose navigation stack holds a screen with the insert-link
// screen pushed on top of it, the way hosts show it.
struct Host {
    explicit Host(bool withCompletion = true)
    {
        below = new ViewController;
        below->setTitle(QStringLiteral("Compose"));
        navigation = new NavigationController(below);
        window.setRootViewController(navigation);
        window.resize(420, 360);
        window.show();
        screen = new InsertLinkViewController;
        // With false the completion stays unset, which is how the last test checks that Insert
        // copes without one.
        if (withCompletion)
            screen->completion = [this](std::optional<QString> title, std::optional<QUrl> url) {
                calls.push_back({title, url});
            };
        navigation->pushViewController(screen, false);
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the tests send keys to it, so activation has to finish before the constructor returns.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }

    // Compares identity, not titles: true once the controller under the screen is on top again.
    bool popped() const { return navigation->topViewController() == below; }

    Window window;
    ViewController *below;
    NavigationController *navigation;
    // Turns null if the screen is deleted after it is popped, while the recorded calls stay
    // readable because they live in the Host.
    QPointer<InsertLinkViewController> screen;
    std::vector<Call> calls;
};

TEST(InsertLinkViewController, AppearsWithTheTitleFieldFocusedAndItsTexts)
{
    Host host;
    InsertLinkViewController &screen = *host.screen;
    EXPECT_EQ(screen.title(), QStringLiteral("Insert Link"));
    EXPECT_EQ(QApplication::focusWidget(), screen.titleTextField());
    EXPECT_EQ(screen.titleTextField()->placeholderText(), QStringLiteral("Title"));
    EXPECT_FALSE(screen.linkTextField()->placeholderText().isEmpty());
    // A lookup that fell back to its key would show this string, and the non-empty check alone
    // would let it pass.
    EXPECT_NE(screen.linkTextField()->placeholderText(), QStringLiteral("INSERTLINKVIEWCONTROLLER_LINKTEXTFIELD_TEXT"));
    EXPECT_EQ(screen.insertButton()->text(), QStringLiteral("Insert"));
    EXPECT_EQ(screen.insertButton()->font().pointSizeF(), Font().body().pointSizeF());

    // Tab walks title, address, Insert.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.linkTextField());
    // Sent to whichever widget has the focus now, so this Tab starts where the first one ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen.insertButton());
}

TEST(InsertLinkViewController, ReturnInTheTitleMovesOnAndReturnInTheAddressInsertsAndLeaves)
{
    Host host;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A blog"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(host.popped());
    // Fatal on purpose: the next keys go to the focused widget, and a wrong focus would type the
    // address into another field.
    ASSERT_EQ(QApplication::focusWidget(), host.screen->linkTextField());

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("https://example.com/a?b=1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Must stop the test on failure, since the next lines index calls[0].
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].title, std::optional<QString>(QStringLiteral("A blog")));
    EXPECT_EQ(host.calls[0].url, std::optional<QUrl>(QUrl(QStringLiteral("https://example.com/a?b=1"))));
    EXPECT_TRUE(host.popped());
}

struct InsertCase {
    const char *name;
    QString title;
    QString address;
    // Empty when the address forms no URL; the completion is still expected to run once, with the
    // title alone.
    std::optional<QUrl> url;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InsertCase; failures then show the case name instead of raw bytes.
void PrintTo(const InsertCase &c, std::ostream *os)
{
    *os << c.name;
}

class InsertLinkViewControllerInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertLinkViewControllerInsert, TheInsertButtonHandsOverTheTitleAndTheAddressIfItFormsAURL)
{
    const InsertCase &c = GetParam();
    Host host;
    // Pasted, as a link usually is.
    host.screen->titleTextField()->insert(c.title);
    host.screen->linkTextField()->insert(c.address);
    QTest::mouseClick(host.screen->insertButton(), Qt::LeftButton);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].title, std::optional<QString>(c.title));
    // For addressWithABlank this compares against nullopt: the blank in "exa mple.org" keeps the
    // address from forming a URL, yet the screen still hands over "Docs" and leaves.
    EXPECT_EQ(host.calls[0].url, c.url);
    EXPECT_TRUE(host.popped());
}

// The lambda makes each name the suffix of its test, so names must be unique and hold only
// letters, digits or underscores. An empty address expects nullopt, not an empty QUrl.
INSTANTIATE_TEST_SUITE_P(Cases, InsertLinkViewControllerInsert,
                         ::testing::Values(InsertCase{"titleAndAddress", QStringLiteral("Docs"),
                                                      QStringLiteral("https://example.org/docs"),
                                                      QUrl(QStringLiteral("https://example.org/docs"))},
                                           InsertCase{"emptyTitle", QString(), QStringLiteral("https://example.org/"),
                                                      QUrl(QStringLiteral("https://example.org/"))},
                                           InsertCase{"emptyAddress", QStringLiteral("Docs"), QString(), std::nullopt},
                                           InsertCase{"addressWithABlank", QStringLiteral("Docs"),
                                                      QStringLiteral("https://exa mple.org/"), std::nullopt},
                                           InsertCase{"unicodeTitle", QStringLiteral("Café 🙂"),
                                                      QStringLiteral("https://example.org/caf%C3%A9"),
                                                      QUrl(QStringLiteral("https://example.org/caf%C3%A9"))}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InsertLinkViewController, InsertWithoutACompletionStillLeavesAndGoingBackInsertsNothing)
{
    {
        // The inner scope destroys this window before the second Host opens its own and waits for
        // it to become active.
        Host host(false);
        QTest::mouseClick(host.screen->insertButton(), Qt::LeftButton);
        EXPECT_TRUE(host.popped());
    }
    Host host;
    QTest::keyClicks(host.screen->titleTextField(), QStringLiteral("Docs"));
    QTest::keyClicks(host.screen->linkTextField(), QStringLiteral("https://example.org/"));
    // Looked up by object name, so renaming the button in the navigation bar makes this null and
    // stops the test at the next line.
    auto *back = host.navigation->navigationBar()->findChild<QToolButton *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(host.popped());
    // Both fields hold values that Insert would hand over, so an empty list shows that going back
    // dropped them.
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
