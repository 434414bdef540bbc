#include "Tepo_Share/Host/ShareHost.h"
#include "Tepo_Share/ViewController/ShareViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ExtensionContext.h"
#include "Platform/Core/UniformType.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"
#include "TepoUIKit/ViewController/InsertLinkViewController.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SharedStandInTest.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QThreadPool>

#include <atomic>

namespace {

const QUrl pageURL(QStringLiteral("https://example.org/a"));

// Builds one attachment that offers its value under each listed type, registered in list order.
// The loader keeps its own copy of the value because it can run after `offers` is gone.
std::shared_ptr<ItemProvider> provider(const QList<std::pair<QString, QVariant>> &offers)
{
    auto result = std::make_shared<ItemProvider>();
    for (const auto &[type, value] : offers)
        result->registerItem(type, [value] { return value; });
    return result;
}

// The outer optional matters: std::nullopt means the item has no attachment list, while an empty
// QList means it has one with nothing in it. Tests use both. The same goes for the content text,
// where absent and empty give different link titles.
std::shared_ptr<ExtensionItem> extensionItem(std::optional<QList<std::shared_ptr<ItemProvider>>> attachments,
                                             std::optional<ExtensionItem::AttributedText> contentText = std::nullopt)
{
    auto item = std::make_shared<ExtensionItem>();
    item->attachments = std::move(attachments);
    item->attributedContentText = std::move(contentText);
    return item;
}

std::shared_ptr<ExtensionItem> urlItem(std::optional<ExtensionItem::AttributedText> title = std::nullopt)
{
    return extensionItem(QList{provider({{UniformType::url, pageURL}})}, std::move(title));
}

std::shared_ptr<ExtensionItem> textItem(const QString &text)
{
    return extensionItem(QList{provider({{UniformType::plainText, text}})});
}

QVariantList inputs(const QList<std::shared_ptr<ExtensionItem>> &items)
{
    QVariantList list;
    for (const auto &item : items)
        list.append(ExtensionContext::item(item));
    return list;
}

// Every load has called back and every hop to the main queue has run.
void settle()
{
    // This first wait has no time limit, so anything that holds a worker must be let go before
    // settle() is called.
    QThreadPool::globalInstance()->waitForDone();
    // Several rounds, because work run on the main queue can start new work on the pool, which in
    // turn can hop back to the main queue. A failed ASSERT here leaves only settle(); the calling
    // test carries on with the failure recorded.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        ASSERT_TRUE(drainMainQueue());
    }
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override { TepoUIKitBundle::registerResources(); }

    // Creates the host, attaches the spy before showing it so that an early end is counted too,
    // then waits for the window to be exposed. A failed ASSERT returns from start() alone, not
    // from the test.
    void start(const QVariantList &items)
    {
        host = std::make_unique<ShareHost>(items, UserSettings::shared(), URLSessionClient::shared());
        ended = std::make_unique<QSignalSpy>(host.get(), &ShareHost::requestEnded);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->window()));
    }

    // Keeps the order of childViewControllers(), which the two-item test relies on when it takes
    // the last entry as the topmost screen.
    QList<NavigationController *> navigationControllers() const
    {
        QList<NavigationController *> list;
        for (ViewController *child : host->shareViewController()->childViewControllers()) {
            if (auto *navigation = qobject_cast<NavigationController *>(child))
                list.append(navigation);
        }
        return list;
    }
    // Looks at the root of each navigation stack rather than its top, so a compose screen is still
    // found while another screen is pushed over it. For an empty stack value(0) gives null, the
    // cast stays null and the entry is skipped.
    QList<ComposeViewController *> composeScreens() const
    {
        QList<ComposeViewController *> list;
        for (NavigationController *navigation : navigationControllers()) {
            if (auto *compose = qobject_cast<ComposeViewController *>(navigation->viewControllers().value(0)))
                list.append(compose);
        }
        return list;
    }
    // Needs the exact count, so a surplus screen makes it time out and return false just as a
    // missing one does.
    bool waitForComposeScreens(int count)
    {
        return runUntil([&] { return composeScreens().size() == count; });
    }
    // The index must be in range, so wait for the screens first.
    QString composeText(int index = 0) const { return composeScreens().at(index)->textView()->toPlainText(); }

    std::unique_ptr<ShareHost> host;
    // Replaced by each start(), so the count covers the current host alone. It outlives
    // host.reset() and, being declared after the host, is destroyed before it.
    std::unique_ptr<QSignalSpy> ended;
};

// The title goes in literally: neither the bold range nor the <b> characters turn into Markdown.
// Absent content text falls back to "Link", but empty content text is kept as an empty title,
// giving "[]".
TEST_F(ShareTest, SharedLinkStartsWithItsTitleAsPlainText)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const struct {
        const char *name;
        std::optional<ExtensionItem::AttributedText> contentText;
        QString expected;
    } cases[] = {
        {"formatted title", ExtensionItem::AttributedText{QStringLiteral("A <b>page</b>"), {{0, 1, bold}}},
         QStringLiteral("[A <b>page</b>](https://example.org/a)")},
        {"no content text", std::nullopt, QStringLiteral("[Link](https://example.org/a)")},
        {"empty content text", ExtensionItem::AttributedText{}, QStringLiteral("[](https://example.org/a)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(inputs({urlItem(c.contentText)}));
        ASSERT_TRUE(waitForComposeScreens(1));
        EXPECT_EQ(composeText(), c.expected);
        // Ends this case's host before the next start(), which would otherwise construct the new
        // host while the old one still exists.
        host.reset();
    }
}

// In the first case the text is registered before the link and the link still wins, so the choice
// goes by type, not by registration order. In the second case the link sits in another provider
// and is ignored, leaving "words".
TEST_F(ShareTest, OnlyTheFirstAttachmentCountsAndALinkWinsOverText)
{
    const struct {
        const char *name;
        QList<std::shared_ptr<ItemProvider>> attachments;
        QString expected;
    } cases[] = {
        {"one provider with both types",
         {provider({{UniformType::plainText, QStringLiteral("words")}, {UniformType::url, pageURL}})},
         QStringLiteral("[Link](https://example.org/a)")},
        {"text first, link second",
         {provider({{UniformType::plainText, QStringLiteral("words")}}), provider({{UniformType::url, pageURL}})},
         QStringLiteral("words")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(inputs({extensionItem(c.attachments)}));
        ASSERT_TRUE(waitForComposeScreens(1));
        // Gives a second screen the time to appear; without it the count of one could be read too
        // early.
        settle();
        EXPECT_EQ(composeScreens().size(), 1);
        EXPECT_EQ(composeText(), c.expected);
        host.reset();
    }
}

// Covers inputs that end with no screen. Two of them also hold a usable item: an empty attachment
// list stops the link item after it, and the plain number 42 keeps even the valid item before it
// from showing. The wrong-kind case offers a string under the URL type.
TEST_F(ShareTest, ItemsThatShowNothingLeaveTheRequestOpen)
{
    const struct {
        const char *name;
        QVariantList items;
    } cases[] = {
        {"first item without attachments stops the rest",
         inputs({extensionItem(QList<std::shared_ptr<ItemProvider>>{}), urlItem()})},
        {"no attachment list at all", inputs({extensionItem(std::nullopt), textItem(QStringLiteral("later"))})},
        {"an image only", inputs({extensionItem(QList{provider({{UniformType::image, QByteArray("png")}})})})},
        {"a value of the wrong kind",
         inputs({extensionItem(QList{provider({{UniformType::url, QStringLiteral("x")}})})})},
        {"an input that is not an extension item", QVariantList{ExtensionContext::item(urlItem()), QVariant(42)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.items);
        // An empty screen list proves something only after the loads have finished.
        settle();
        EXPECT_TRUE(composeScreens().isEmpty());
        EXPECT_FALSE(host->extensionContext()->isCompleted());
        // The window's close is the way out.
        host->window()->close();
        EXPECT_TRUE(host->extensionContext()->isCancelled());
        EXPECT_EQ(ended->size(), 1);
        host.reset();
    }
}

TEST_F(ShareTest, TwoItemsGetTwoScreensAndEitherEndsTheRequestOnce)
{
    start(inputs({textItem(QStringLiteral("first")), urlItem()}));
    ASSERT_TRUE(waitForComposeScreens(2));
    const QList<NavigationController *> screens = navigationControllers();
    // The one embedded last is on top.
    QWidget *container = host->shareViewController()->container();
    const QPoint centre = container->rect().center();
    // childAt() returns the innermost widget at the point, or null when there is none, so the
    // screen it belongs to is found through isAncestorOf().
    QWidget *atCentre = container->childAt(centre);
    ASSERT_TRUE(atCentre);
    EXPECT_TRUE(screens.last()->view()->isAncestorOf(atCentre));
    for (NavigationController *navigation : screens)
        EXPECT_EQ(navigation->view()->size(), container->size());

    // Cancelling a compose screen completes the request with no returned items; it does not mark
    // it as cancelled. The second cancel and the window's close then come too late to change that,
    // so the spy stays at one.
    composeScreens().first()->cancel();
    EXPECT_TRUE(host->extensionContext()->isCompleted());
    EXPECT_FALSE(host->extensionContext()->isCancelled());
    EXPECT_TRUE(host->extensionContext()->returnedItems().isEmpty());
    composeScreens().last()->cancel();
    host->window()->close();
    EXPECT_FALSE(host->extensionContext()->isCancelled());
    EXPECT_EQ(ended->size(), 1);
}

TEST_F(ShareTest, ClosingTheWindowWhileALoadNeverEndsCancelsOnce)
{
    // The loader holds this by reference, so it has to outlive the load; the settle() at the end
    // waits for that.
    std::atomic_bool release = false;
    auto slow = std::make_shared<ItemProvider>();
    slow->registerItem(UniformType::plainText, [&release] {
        while (!release)
            QThread::msleep(5);
        return QVariant(QStringLiteral("late"));
    });
    start(inputs({extensionItem(QList{slow})}));
    host->window()->close();
    EXPECT_TRUE(host->extensionContext()->isCancelled());
    EXPECT_EQ(ended->size(), 1);
    // The load ending after the window went shows nothing and ends nothing.
    host.reset();
    // Must come before settle(), since the loader loops until it sees true.
    release = true;
    settle();
}

TEST_F(ShareTest, InsertingALinkHappensInsideTheShareWindow)
{
    start(inputs({textItem(QStringLiteral("Read this: "))}));
    ASSERT_TRUE(waitForComposeScreens(1));
    saveScreenshot(host->window(), QStringLiteral("share-text"));
    ComposeViewController *compose = composeScreens().first();
    NavigationController *navigation = navigationControllers().first();
    // The link goes in at the cursor, so it is moved behind "Read this: " to make the expected
    // text join up.
    compose->textView()->moveCursor(QTextCursor::End);

    compose->insertLink();
    auto *insert = qobject_cast<InsertLinkViewController *>(navigation->topViewController());
    ASSERT_TRUE(insert);
    insert->titleTextField()->setText(QStringLiteral("docs"));
    insert->linkTextField()->setText(QStringLiteral("https://example.org/docs"));
    saveScreenshot(host->window(), QStringLiteral("share-insert-link"));
    insert->insertButtonPressed();
    // Waits for the insert screen to leave the stack, which makes the compose screen the top one
    // again, before its text is read.
    ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == compose; }));
    EXPECT_EQ(compose->textView()->toPlainText(), QStringLiteral("Read this: [docs](https://example.org/docs)"));
    saveScreenshot(host->window(), QStringLiteral("share-after-insert-link"));

    // Images and the gallery are not offered here: nothing opens.
    compose->composeNavigator()->openImageInsertion(
        nullptr, [](const ComposeViewModelImage &) {}, [](const QImage &) {});
    compose->composeNavigator()->openGallery(compose->viewModel()->galleryDataSource(0));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(compose->presentedViewController(), nullptr);
    EXPECT_FALSE(host->extensionContext()->isCompleted());
}

// Posting uses the settings the application stored: the service's own
// Micropub endpoint with the stored token.
class SharePostingTest : public SharedStandInTest<SharePostingTest> {
protected:
    void SetUp() override
    {
        SharedStandInTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it is checked
        // here before service() is used.
        if (HasFatalFailure())
            return;
        TepoUIKitBundle::registerResources();
        UserDefaults::appGroup().set(QStringLiteral("serviceBaseURL"), service().baseUrl().toString());
        UserSettings::shared()->setToken(QStringLiteral("T1"));
        UserSettings::shared()->setUsername(QStringLiteral("mara"));
    }
    void TearDown() override
    {
        // These settings are shared beyond this fixture, so they are cleared to keep the token and
        // service address from reaching later tests. Googletest runs this even when SetUp()
        // failed.
        UserSettings::shared()->logout();
        UserDefaults::appGroup().remove(QStringLiteral("serviceBaseURL"));
    }
};

TEST_F(SharePostingTest, ASharedLinkIsPostedAndTheRequestCompletes)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    ShareHost host(inputs({urlItem(ExtensionItem::AttributedText{QStringLiteral("A page"), {{0, 1, bold}}})}));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    ComposeViewController *compose = nullptr;
    // The child list is empty until the link has loaded, so the lookup is repeated and `compose`
    // is set as a side effect once the screen is there.
    ASSERT_TRUE(runUntil([&] {
        const auto children = host.shareViewController()->childViewControllers();
        auto *navigation = children.isEmpty() ? nullptr : qobject_cast<NavigationController *>(children.first());
        compose = navigation ? qobject_cast<ComposeViewController *>(navigation->topViewController()) : nullptr;
        return compose != nullptr;
    }));
    saveScreenshot(host.window(), QStringLiteral("share-link"));
    compose->post();
    // Completion is the signal that posting is over; only then are the service's recorded requests
    // read.
    ASSERT_TRUE(runUntil([&] { return host.extensionContext()->isCompleted(); }));
    EXPECT_FALSE(host.extensionContext()->isCancelled());
    const QJsonArray posts = service().requests(QStringLiteral("/micropub"));
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject form = posts.first().toObject().value(QStringLiteral("form")).toObject();
    // Each form field is recorded as an array of values, hence first().
    EXPECT_EQ(form.value(QStringLiteral("content")).toArray().first().toString(),
              QStringLiteral("[A page](https://example.org/a)"));
}

} // namespace
