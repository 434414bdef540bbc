/*
 * Drives the compose screen as a person would: typing, clicking, dropping files, replying, posting
 * and closing. show() builds a view model, two recording navigators and a window, then presents
 * the screen in a navigation controller; taps reach the navigators, and tests call the callbacks
 * kept there to play the part of a link or image picker. Posts and uploads go to a local service
 * whose recorded requests the tests count, or to a separate Micropub server. Settings and that
 * service are shared between tests, so SetUp() and TearDown() put them back each time.
 */
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/KeyCommandDispatcher.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/View/KeyboardLayoutGuide.h"
#include "TepoUIKit/View/LoadingView.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"
#include "TepoUIKit/ViewController/InsertLinkViewController.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/MicropubPeer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <vector>

namespace {

// Given to the service when it starts and to the user settings before each test, so that the two
// agree.
const QString serviceToken = QStringLiteral("T1");

// Looks the text up in the same bundle as the screen, so these checks follow a change of wording.
QString text(const char *key)
{
    return TepoUIKitBundle::localizedString(QString::fromLatin1(key));
}

// Does what the application's compose navigator does with links (pushes the
// insert-link screen), and keeps what the screen hands over otherwise.
class RecordingComposeNavigator : public ComposeNavigatorProtocol {
public:
    // Becomes null by itself when the navigation controller is destroyed, and the link screen is
    // then not pushed.
    QPointer<NavigationController> navigationController;
    int linkInsertions = 0;
    LinkCompletion linkCompletion;
    int imageInsertions = 0;
    QPointer<QWidget> imageSourceView;
    ImageInsertion imageInsertion;
    ImageUpload imageUpload;
    std::vector<std::shared_ptr<GalleryDataSource>> galleries;

    void openLinkInsertion(LinkCompletion completion) override
    {
        ++linkInsertions;
        // A copy is kept before the callback is moved into the pushed screen, so a test can also
        // call it directly, even after that screen has gone.
        linkCompletion = completion;
        if (!navigationController)
            return;
        auto *screen = new InsertLinkViewController;
        screen->completion = std::move(completion);
        navigationController->pushViewController(screen, false);
    }
    // Opens nothing. A test calls the stored insertion or upload callback itself, in place of the
    // person choosing a picture.
    void openImageInsertion(QWidget *sourceView, ImageInsertion insertion, ImageUpload upload) override
    {
        ++imageInsertions;
        imageSourceView = sourceView;
        imageInsertion = std::move(insertion);
        imageUpload = std::move(upload);
    }
    void openGallery(const std::shared_ptr<GalleryDataSource> &dataSource) override { galleries.push_back(dataSource); }
};

class RecordingItemNavigator : public ItemNavigatorProtocol {
public:
    QStringList calls;
    void open(const QUrl &url) override { calls << QStringLiteral("url ") + url.toString(); }
    void open(const Author &author) override { calls << QStringLiteral("author ") + author.name; }
    void open(const QString &username) override { calls << QStringLiteral("username ") + username; }
    void openFollowing(const Author &) override { calls << QStringLiteral("following"); }
    void openConversation(const std::shared_ptr<Item> &item) override
    {
        calls << QStringLiteral("conversation ") + item->id();
    }
    void openMedia(const QList<Media> &, int index) override { calls << QStringLiteral("media %1").arg(index); }
    void reply(const std::shared_ptr<Item> &) override { calls << QStringLiteral("reply"); }
    void share(const std::shared_ptr<Item> &, QWidget *) override { calls << QStringLiteral("share"); }
    void showLinks(const Links &, const QString &, QWidget *) override { calls << QStringLiteral("links"); }
    void showMoreActions(const std::shared_ptr<Item> &, QWidget *) override { calls << QStringLiteral("more"); }
    void showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) override
    {
        calls << QStringLiteral("categories");
    }
    void showLogin() override { calls << QStringLiteral("login"); }
};

QImage photo(int width = 320, int height = 240)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256));
    return image;
}

class ComposeViewControllerTest : public ::testing::Test {
protected:
    // One service runs for the whole suite; SetUp() resets it instead of starting a new one for
    // each test.
    static void SetUpTestSuite() { service = new ServiceStandIn(ServiceStandIn::Options{{serviceToken}, {}, {}}); }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(service->isRunning());
        // Several tests compare exact numbers of requests, so nothing an earlier test sent may
        // still be on record.
        service->reset();
        UserDefaults::appGroup().set(QStringLiteral("serviceBaseURL"), service->baseUrl().toString());
        UserSettings::shared()->setToken(serviceToken);
        UserSettings::shared()->setUsername(QStringLiteral("mara"));
        // Without a Micropub or WordPress account in the settings, posts and uploads go to the
        // service with the token set above.
        UserSettings::shared()->setMicropubInfo(std::nullopt);
        UserSettings::shared()->setWordpressInfo(std::nullopt);
    }

    void TearDown() override
    {
        // The window goes first, and with it the screens, while the settings they were built on
        // are still in place.
        window.reset();
        // Objects released with deleteLater() would otherwise wait for an event loop to run; this
        // deletes them before the settings change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UserSettings::shared()->setMicropubInfo(std::nullopt);
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        // The settings outlive the test, so a token left here would sign in whatever runs next.
        UserSettings::shared()->setToken(QString());
        UserSettings::shared()->setUsername(QString());
        UserDefaults::appGroup().remove(QStringLiteral("serviceBaseURL"));
    }

    // Presents the compose screen in its own navigation controller over a
    // window's root screen, as the application does.
    ComposeViewController *show(ComposeViewModel::Mode mode)
    {
        viewModel =
            std::make_shared<ComposeViewModel>(std::move(mode), UserSettings::shared(), URLSessionClient::shared());
        composeNavigator = std::make_shared<RecordingComposeNavigator>();
        itemNavigator = std::make_shared<RecordingItemNavigator>();
        // Replaces the window of an earlier show() in the same test and destroys it, which lets a
        // test open the screen several times in a loop.
        window = std::make_unique<Window>();
        // As in the application's windows, where the screens' keys work.
        new KeyCommandDispatcher(window.get());
        presenter = new ViewController;
        window->setRootViewController(presenter);
        window->resize(480, 640);
        window->show();
        screen = new ComposeViewController(viewModel, composeNavigator, itemNavigator);
        // Counted rather than flagged, so that closing twice can be told from closing once.
        screen->didClose = [this] { ++closed; };
        navigation = new NavigationController(screen);
        // Set only now because the two depend on each other: the navigation controller is built
        // around the screen, and the screen needs the navigator.
        composeNavigator->navigationController = navigation;
        presenter->present(navigation, false);
        QApplication::setActiveWindow(window.get());
        // Key presses and focus checks depend on the window being active. This is an EXPECT
        // because an ASSERT can only be used in a function that returns nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
        return screen;
    }

    KeyboardInputView *bar() const { return screen->keyboardInputView(); }
    bool barPostEnabled() const { return bar()->postButton()->isEnabled(); }
    bool itemPostEnabled() const { return screen->postButtonItem()->isEnabled(); }
    bool presented() const { return presenter->presentedViewController() != nullptr; }
    // Gives an empty string when the screen is gone, when it has no banner and when the banner is
    // not visible, so a caller needs no checks of its own.
    QString banner() const
    {
        const LoadingView *view = screen ? screen->currentLoadingView() : nullptr;
        return view && view->isVisible() ? view->label()->text() : QString();
    }
    // The stand-in holds each post `milliseconds` long, then refuses it with
    // `status` (and `body`). Only the posts: a configuration query (a GET of
    // the same route) left over from an earlier upload or test must not use
    // up the rules.
    static void holdThenRefusePosts(int milliseconds, int status, const std::optional<QString> &body = std::nullopt)
    {
        // Takes the rule by value and returns it narrowed to POST requests. The $ ends the path,
        // which keeps requests to /micropub/media out of it.
        const auto postsOnly = [](QUrlQuery rule) {
            rule.addQueryItem(QStringLiteral("path"), QStringLiteral("/micropub$"));
            rule.addQueryItem(QStringLiteral("method"), QStringLiteral("POST"));
            return rule;
        };
        // Holding and refusing are two separate rules, and both get the same narrowing so that
        // they meet the same request.
        service->control(QStringLiteral("delay"),
                         postsOnly(QUrlQuery{{QStringLiteral("ms"), QString::number(milliseconds)}}));
        QUrlQuery refusal{{QStringLiteral("status"), QString::number(status)}};
        if (body)
            refusal.addQueryItem(QStringLiteral("body"), *body);
        service->control(QStringLiteral("fail"), postsOnly(refusal));
    }

    // The posts sent to the service's Micropub endpoint.
    QJsonArray posts() const
    {
        // Keeps the requests in the order the service lists them and drops the GET configuration
        // queries as well as those to other routes, such as /micropub/media.
        QJsonArray sent;
        for (const QJsonValue &request : service->requests(QStringLiteral("/micropub"))) {
            const QJsonObject entry = request.toObject();
            if (entry.value(QStringLiteral("method")) == QStringLiteral("POST") &&
                entry.value(QStringLiteral("route")) == QStringLiteral("/micropub"))
                sent.append(entry);
        }
        return sent;
    }

    static inline ServiceStandIn *service = nullptr;
    std::shared_ptr<ComposeViewModel> viewModel;
    std::shared_ptr<RecordingComposeNavigator> composeNavigator;
    std::shared_ptr<RecordingItemNavigator> itemNavigator;
    std::unique_ptr<Window> window;
    ViewController *presenter = nullptr;
    QPointer<NavigationController> navigation;
    // Turns null when the screen is deleted, which tests use both to ask whether it has gone and
    // to avoid touching it afterwards.
    QPointer<ComposeViewController> screen;
    int closed = 0;
};

TEST_F(ComposeViewControllerTest, NewPostStartsEmptyAndTypingDrivesTheCounterAndBothPostButtons)
{
    show(ComposeViewModel::Post{});
    EXPECT_EQ(screen->title(), text("COMPOSEVIEWCONTROLLER_TITLE"));
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), screen->cancelButton());
    EXPECT_EQ(screen->cancelButton()->title(), text("COMPOSEVIEWCONTROLLER_CANCELBUTTON_TITLE"));
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->postButtonItem());
    EXPECT_EQ(screen->postButtonItem()->title(), text("KEYBOARDINPUTVIEW_POSTBUTTON_TITLE"));

    // No reply row, no header, no strip.
    EXPECT_EQ(screen->titleForHeaderInSection(0), std::nullopt);
    EXPECT_TRUE(screen->tableViewHeaderView()->isHidden());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
    // An empty table still has to satisfy the same rule as a filled one: its height is the content
    // height, rounded up, here 0.
    EXPECT_EQ(screen->tableViewHeightConstraint(), qCeil(screen->tableView()->contentHeight()));
    EXPECT_EQ(screen->tableView()->height(), 0);
    EXPECT_EQ(screen->collectionViewHeightConstraint(), 0);
    EXPECT_EQ(screen->imageCollectionView()->height(), 0);

    // The text has the focus from the start, so a person can type without clicking first.
    EXPECT_EQ(QApplication::focusWidget(), screen->textView());
    EXPECT_TRUE(screen->textView()->toPlainText().isEmpty());
    // The compose-only window is small: the bar stays whole and in sight.
    window->resize(300, 250);
    QApplication::processEvents();
    EXPECT_EQ(bar()->height(), ComposeViewController::keyboardInputViewHeight);
    // QRect::bottom() is the last row inside the rectangle, so the edge is one further: a bar at y
    // 200 with height 44 has bottom() 243 and its edge at 244.
    EXPECT_EQ(bar()->geometry().bottom() + 1, screen->layoutGuide()->top());
    EXPECT_TRUE(bar()->postButton()->isVisible());
    saveScreenshot(window.get(), QStringLiteral("compose-small-window"));
    window->resize(480, 640);
    QApplication::processEvents();
    // With no text the counter is blank, not "0c".
    EXPECT_EQ(bar()->characterCountLabel()->text(), QString());
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
    EXPECT_TRUE(bar()->imageButton()->isVisible());
    EXPECT_EQ(bar()->height(), ComposeViewController::keyboardInputViewHeight);
    saveScreenshot(window.get(), QStringLiteral("compose-new-post"));

    QTest::keyClicks(screen->textView(), QStringLiteral("hello"));
    // Five letters give "5c" on screen, while a screen reader gets the word written out, checked
    // in the next line.
    EXPECT_EQ(bar()->characterCountLabel()->text(), QStringLiteral("5c"));
    EXPECT_EQ(bar()->characterCountLabel()->accessibleName(), QStringLiteral("5 characters"));
    EXPECT_TRUE(barPostEnabled());
    EXPECT_TRUE(itemPostEnabled());

    // Select all and delete brings the text back to empty, and the counter and both buttons have
    // to return to their starting state with it.
    QTest::keyClick(screen->textView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen->textView(), Qt::Key_Delete);
    EXPECT_EQ(bar()->characterCountLabel()->text(), QString());
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());

    // The text follows the preferred text size.
    const qreal points = screen->textView()->font().pointSizeF();
    // Changes the preferred size while the screen is open; the new font is there once the pending
    // events have run.
    PreferredTextSize::setCategory(ContentSizeCategory::accessibilityMedium);
    QApplication::processEvents();
    EXPECT_GT(screen->textView()->font().pointSizeF(), points);
    EXPECT_EQ(screen->textView()->font().pointSizeF(), Font().body().pointSizeF());
    // The category is shared by the whole program, so it must not stay at the accessibility size
    // for the tests that follow.
    PreferredTextSize::setCategory(ContentSizeCategory::large);
}

TEST_F(ComposeViewControllerTest, TheBarRidesOnAVirtualKeyboardAndComesBackWhenItHides)
{
    show(ComposeViewModel::Post{});
    QWidget *root = screen->view();
    // The position of the bar's lower edge, one past the last row that QRect::bottom() gives.
    const auto barBottom = [&] { return bar()->geometry().bottom() + 1; };
    EXPECT_EQ(barBottom(), screen->layoutGuide()->top());
    // At rest, the bar ends one point above the lower edge of the screen's view.
    EXPECT_EQ(barBottom(), root->height() - 1);

    const QPoint rootInWindow = root->mapTo(window.get(), QPoint(0, 0));
    // The frame is given in window coordinates, hence the offset of the view. If the view starts
    // at y 50 and is 590 high, the keyboard begins at 50 + 590 - 250 = 390, and the bar has to end
    // at 590 - 250 - 1 = 339 within the view.
    const QRect keyboard(0, rootInWindow.y() + root->height() - 250, window->width(), 250);
    // The animation time of 0 puts the bar in place at once, so the checks below need no waiting.
    NotificationCenter::defaultCenter().post(KeyboardLayoutGuide::keyboardWillChangeFrameNotification, {},
                                             {{KeyboardLayoutGuide::frameEndUserInfoKey, keyboard},
                                              {KeyboardLayoutGuide::animationDurationUserInfoKey, 0.0}});
    EXPECT_EQ(barBottom(), root->height() - 250 - 1);
    // The scrolling text shrinks along with the bar's move, or its last lines would lie hidden
    // behind the bar.
    EXPECT_LE(screen->scrollView()->geometry().bottom(), bar()->geometry().top());

    NotificationCenter::defaultCenter().post(KeyboardLayoutGuide::keyboardWillHideNotification);
    EXPECT_EQ(barBottom(), root->height() - 1);
}

TEST_F(ComposeViewControllerTest, ReplyShowsTheAnsweredPostAndTapsInItReachTheItemNavigator)
{
    // The post as the service sends it, with its avatar and photo served by it.
    const TestHttp::Reply answer = TestHttp::send("GET", service->url(QStringLiteral("/posts/conversation?id=5218666")),
                                                  {}, {{"Authorization", serviceToken.toUtf8()}});
    // Stays null when the conversation does not contain the post, and the ASSERT below then ends
    // the test before the null is used.
    std::shared_ptr<Item> item;
    for (const QJsonValue &entry :
         QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("items")).toArray())
        if (entry.toObject().value(QStringLiteral("id")) == QStringLiteral("5218666"))
            item = Item::fromDictionary(entry.toObject());
    ASSERT_TRUE(item);
    show(ComposeViewModel::Reply{item});

    EXPECT_EQ(screen->titleForHeaderInSection(0),
              std::optional<QString>(text("COMPOSEVIEWCONTROLLER_TABLEVIEW_HEADER_TITLE")));
    EXPECT_TRUE(screen->tableViewHeaderView()->isVisible());
    EXPECT_EQ(screen->tableViewHeaderView()->text(), text("COMPOSEVIEWCONTROLLER_TABLEVIEW_HEADER_TITLE"));
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 1);
    EXPECT_GT(screen->tableViewHeightConstraint(), 0);
    // Rounded up, so a content height with a fraction does not cut off the last part of the row.
    EXPECT_EQ(screen->tableViewHeightConstraint(), qCeil(screen->tableView()->contentHeight()));
    EXPECT_EQ(screen->tableView()->height(), screen->tableViewHeightConstraint());
    // A narrower window wraps the answered post onto more lines.
    const int wide = screen->tableViewHeightConstraint();
    window->resize(240, 640);
    // The new height follows through the event loop rather than during the resize call, so the
    // test waits for it to change.
    ASSERT_TRUE(runUntil([&] { return screen->tableViewHeightConstraint() != wide; }, 2000));
    EXPECT_EQ(screen->tableViewHeightConstraint(), qCeil(screen->tableView()->contentHeight()));
    EXPECT_EQ(screen->tableView()->height(), screen->tableViewHeightConstraint());
    window->resize(480, 640);
    // Back at the old width the height must be exactly the old one: it depends on the width alone
    // and not on the widths in between.
    ASSERT_TRUE(runUntil([&] { return screen->tableViewHeightConstraint() == wide; }, 2000));

    const QString start = QStringLiteral("@") + item->author().username.value_or(QString()) + QLatin1Char(' ');
    EXPECT_EQ(screen->textView()->toPlainText(), start);
    // The count includes the @ and the space: a start text of "@mara " would give "6c".
    EXPECT_EQ(bar()->characterCountLabel()->text(), QString::number(start.size()) + QLatin1Char('c'));
    // The start text alone is enough to enable Post, before anything is typed.
    EXPECT_TRUE(itemPostEnabled());

    auto *cell = qobject_cast<ItemTableViewCell *>(screen->tableView()->cellForRow(IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    // Waits for the avatar so that the picture saved next shows the finished row.
    ASSERT_TRUE(runUntil([&] { return !cell->avatarImageView()->image().isNull(); }, 3000));
    saveScreenshot(window.get(), QStringLiteral("compose-reply"));
    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton, {}, cell->avatarImageView()->rect().center());
    // The tap inside the answered post goes to the item navigator, the one a timeline row uses,
    // and not to the compose navigator.
    EXPECT_EQ(itemNavigator->calls, QStringList{QStringLiteral("author ") + item->author().name});

    // The reply goes to the service's reply resource for the answered post.
    QTest::keyClicks(screen->textView(), QStringLiteral("lovely"));
    QTest::mouseClick(bar()->postButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return closed > 0; }));
    const QJsonArray replies = service->requests(QStringLiteral("/posts/reply"));
    ASSERT_EQ(replies.size(), 1);
    // The service records each query value as an array, since a key can occur more than once;
    // hence the first() below.
    const QJsonObject query = replies[0].toObject().value(QStringLiteral("query")).toObject();
    EXPECT_EQ(query.value(QStringLiteral("id")).toArray().first(), item->id());
    // The typed word follows the start text, so the cursor was placed at its end when the screen
    // opened.
    EXPECT_EQ(query.value(QStringLiteral("text")).toArray().first(), start + QStringLiteral("lovely"));
    EXPECT_FALSE(presented());
}

TEST_F(ComposeViewControllerTest, ALinkFromTheInsertLinkScreenLandsAtTheCursorInPlaceOfTheSelection)
{
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), QStringLiteral("Read this now"));
    // Select "this".
    QTextCursor cursor = screen->textView()->textCursor();
    // "Read" takes positions 0 to 3 and the space position 4, so 5 to 9 encloses the four letters
    // of "this".
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    screen->textView()->setTextCursor(cursor);

    QTest::mouseClick(bar()->linkButton(), Qt::LeftButton);
    ASSERT_EQ(composeNavigator->linkInsertions, 1);
    // The recording navigator pushed this screen itself, so the cast also shows that the bar's
    // button led there.
    auto *insertLink = qobject_cast<InsertLinkViewController *>(navigation->topViewController());
    ASSERT_NE(insertLink, nullptr);
    QApplication::processEvents();
    saveScreenshot(window.get(), QStringLiteral("insert-link"));
    QTest::keyClicks(insertLink->titleTextField(), QStringLiteral("the docs"));
    QTest::keyClick(insertLink->titleTextField(), Qt::Key_Return);
    QTest::keyClicks(insertLink->linkTextField(), QStringLiteral("https://example.org/docs"));
    // Return in the address field finishes the screen: the next check finds the compose screen on
    // top again.
    QTest::keyClick(insertLink->linkTextField(), Qt::Key_Return);

    EXPECT_EQ(navigation->topViewController(), screen.data());
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("Read [the docs](https://example.org/docs) now"));
    // Inserted text has to update the counter as typed text does, so the Markdown signs and the
    // address count too.
    EXPECT_EQ(bar()->characterCountLabel()->text(),
              KeyboardInputView::characterCount(screen->textView()->toPlainText()));

    // A title without an address, or no title, inserts nothing.
    const QString before = screen->textView()->toPlainText();
    // The two calls each leave out one half of the link; both have to leave the text as it was.
    composeNavigator->linkCompletion(QStringLiteral("nothing"), std::nullopt);
    composeNavigator->linkCompletion(std::nullopt, QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(screen->textView()->toPlainText(), before);
    // An empty title with an address is still a link.
    composeNavigator->linkCompletion(QString(), QUrl(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(screen->textView()->toPlainText().contains(QStringLiteral("[](https://example.org/)")));

    // Once the screen has gone the callback does nothing.
    const ComposeNavigatorProtocol::LinkCompletion late = composeNavigator->linkCompletion;
    window.reset();
    // Runs the pending deletions now, so the screen is really gone before the late call and the
    // ASSERT below can prove it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    // No check follows: the test passes when the call returns without reaching for the deleted
    // screen.
    late(QStringLiteral("late"), QUrl(QStringLiteral("https://example.org/")));
}

TEST_F(ComposeViewControllerTest, ImagesByAddressFillTheStripOpenTheGalleryAndLeaveThroughIt)
{
    show(ComposeViewModel::Post{});
    QTest::mouseClick(bar()->imageButton(), Qt::LeftButton);
    ASSERT_EQ(composeNavigator->imageInsertions, 1);
    // The button is passed as the source view, which gives the host something to place a menu at.
    EXPECT_EQ(composeNavigator->imageSourceView, bar()->imageButton());
    // The text gives up the focus when an image is asked for.
    EXPECT_NE(QApplication::focusWidget(), screen->textView());

    composeNavigator->imageInsertion(
        ComposeViewModel::Image(QStringLiteral("first"), service->url(QStringLiteral("/media/first-600x400.png"))));
    EXPECT_EQ(screen->collectionViewHeightConstraint(), ComposeViewController::imageStripHeight);
    // An image is enough for a post; no text has been typed here.
    EXPECT_TRUE(barPostEnabled());
    EXPECT_TRUE(itemPostEnabled());
    composeNavigator->imageInsertion(
        ComposeViewModel::Image(QStringLiteral("second"), service->url(QStringLiteral("/media/second-400x600.png"))));
    EXPECT_EQ(screen->imageCollectionView()->numberOfItems(0), 2);
    EXPECT_EQ(screen->imageCollectionView()->height(), ComposeViewController::imageStripHeight);
    // Attached images do not count as characters, so the counter stays blank.
    EXPECT_EQ(bar()->characterCountLabel()->text(), QString());

    // Each tile loads its image's address.
    screen->imageCollectionView()->layoutIfNeeded();
    // Looks the tile up on each call, so it has to be used after the strip has been laid out;
    // otherwise there is no cell to return.
    const auto tile = [&](int index) {
        return qobject_cast<SingleImageCollectionViewCell *>(
            screen->imageCollectionView()->cellForItem(IndexPath{0, index}));
    };
    ASSERT_NE(tile(0), nullptr);
    ASSERT_NE(tile(1), nullptr);
    ASSERT_TRUE(
        runUntil([&] { return !tile(0)->imageView()->image().isNull() && !tile(1)->imageView()->image().isNull(); }));
    // Each at the tile's size: the shorter side covers the tile, the picture's shape kept.
    const QSize first = tile(0)->imageView()->image().size();
    const QSize second = tile(1)->imageView()->image().size();
    // Multiplying crosswise compares the shapes without division: the 600 x 400 picture scaled to
    // 210 x 140 gives 420 on both sides.
    EXPECT_EQ(first.width() * 2, first.height() * 3) << first.width() << "x" << first.height();
    EXPECT_EQ(second.width() * 3, second.height() * 2) << second.width() << "x" << second.height();
    EXPECT_GE(first.height(), tile(0)->height());
    // The source is 400 high, so a smaller height shows that the picture was scaled down for the
    // tile and not kept at full size.
    EXPECT_LT(first.height(), 400);
    EXPECT_GE(second.width(), tile(1)->width());
    EXPECT_LT(second.width(), 400);
    saveScreenshot(window.get(), QStringLiteral("compose-two-images"));

    CollectionViewCell *secondTile = tile(1);
    QTest::mouseClick(secondTile, Qt::LeftButton, {}, secondTile->rect().center());
    ASSERT_EQ(composeNavigator->galleries.size(), 1u);
    const std::shared_ptr<GalleryDataSource> gallery = composeNavigator->galleries[0];
    EXPECT_EQ(gallery->index(), 1);
    ASSERT_EQ(gallery->media().size(), 2);
    EXPECT_EQ(gallery->media()[1].url, service->url(QStringLiteral("/media/second-400x600.png")));

    // Deleting in the gallery removes from the post; the last one closes the strip.
    gallery->removeAtIndex()(1);
    EXPECT_EQ(screen->imageCollectionView()->numberOfItems(0), 1);
    EXPECT_EQ(screen->collectionViewHeightConstraint(), ComposeViewController::imageStripHeight);
    gallery->removeAtIndex()(0);
    EXPECT_EQ(screen->imageCollectionView()->numberOfItems(0), 0);
    EXPECT_EQ(screen->collectionViewHeightConstraint(), 0);
    EXPECT_EQ(screen->imageCollectionView()->height(), 0);
    // With no text and the last image gone, there is nothing left to post, so both buttons turn
    // off again.
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
}

TEST_F(ComposeViewControllerTest, AnUploadToARealMicropubServerShowsProgressAndCancelStopsTheNextOne)
{
    MicropubPeer peer;
    ASSERT_TRUE(peer.isRunning()) << peer.failure().toStdString();
    // Set before show(), so that the screen is opened with this server as the place for uploads.
    UserSettings::shared()->setMicropubInfo(UserSettings::MicropubInfo{peer.micropubURL().toString(), peer.token()});
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), QStringLiteral("with a photo"));

    QTest::mouseClick(bar()->imageButton(), Qt::LeftButton);
    ASSERT_TRUE(composeNavigator->imageUpload);
    // A large picture keeps the upload going long enough for the screen's state to be seen and
    // saved.
    composeNavigator->imageUpload(photo(1600, 1200));
    // Checked with no event processing in between: the bar has to switch to its uploading state
    // within the call itself.
    EXPECT_TRUE(bar()->cancelButton()->isVisible());
    EXPECT_TRUE(bar()->progressView()->isVisible());
    EXPECT_FALSE(bar()->imageButton()->isEnabled());
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
    saveScreenshot(window.get(), QStringLiteral("compose-upload-in-progress"));
    window->resize(300, 250);
    QApplication::processEvents();
    saveScreenshot(window.get(), QStringLiteral("compose-upload-small-window"));
    window->resize(480, 640);

    // Progress only grows while it runs, then the bar is idle with the image attached.
    std::vector<int> progress;
    // The condition also takes samples: each time it is polled it stores the bar's value, and the
    // last one is stored before the upload is found to have ended.
    ASSERT_TRUE(runUntil(
        [&] {
            const QProgressBar *view = bar()->progressView();
            // The picture shows the furthest point short of the end.
            if (view->isVisible() && view->value() < view->maximum() &&
                (progress.empty() || view->value() > progress.back()))
                saveScreenshot(window.get(), QStringLiteral("compose-upload-in-progress"));
            progress.push_back(view->value());
            return !viewModel->imageState().isUploading();
        },
        30000));
    // Equal neighbours are allowed, since several polls can see the same value; only a step
    // backwards fails.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(bar()->cancelButton()->isVisible());
    EXPECT_FALSE(bar()->progressView()->isVisible());
    EXPECT_TRUE(bar()->imageButton()->isEnabled());
    EXPECT_TRUE(barPostEnabled());
    EXPECT_TRUE(itemPostEnabled());
    ASSERT_EQ(viewModel->numberOfImages(), 1);
    // The port shows that the attached address belongs to the separate server and not to the
    // shared service.
    EXPECT_EQ(viewModel->image(0).link().port(), peer.port());
    EXPECT_EQ(screen->collectionViewHeightConstraint(), ComposeViewController::imageStripHeight);
    const QStringList storedAfterFirst = peer.storedFiles();
    ASSERT_EQ(storedAfterFirst.size(), 1) << peer.log().toStdString();
    // The picture was handed over as a plain QImage, so the JPEG encoding happened on the way to
    // the server.
    EXPECT_TRUE(storedAfterFirst[0].endsWith(QLatin1String(".jpg")));

    // The next one is cancelled at once: never attached, never stored.
    composeNavigator->imageUpload(photo(1600, 1200));
    ASSERT_TRUE(bar()->cancelButton()->isVisible());
    QTest::mouseClick(bar()->cancelButton(), Qt::LeftButton);
    // Cancelling takes effect within the click, without waiting for the network.
    EXPECT_FALSE(viewModel->imageState().isUploading());
    EXPECT_FALSE(bar()->cancelButton()->isVisible());
    EXPECT_TRUE(bar()->imageButton()->isEnabled());
    // The text and the first image are still there, so the post can be sent despite the cancelled
    // upload.
    EXPECT_TRUE(itemPostEnabled());
    // Nothing marks the end of an upload cancelled before it reached the
    // peer: give it the time the first one took to land.
    letLateEventsArrive(1500);
    EXPECT_EQ(viewModel->numberOfImages(), 1);
    EXPECT_EQ(peer.storedFiles(), storedAfterFirst);
}

// One row of the drop test: what is dragged, in which kind of compose screen, onto which widget,
// and what has to happen.
struct DropCase {
    const char *name;
    enum class Payload { imageFile, twoImageFiles, imageData, text, textFile } payload;
    enum class Where { post, shareText, wordPress } where;
    bool onTextView;
    // Means taken as an image to upload. Words dropped on the text count as not taken, although
    // the text view accepts them itself.
    bool taken;
};

// The test framework finds this by its name and argument types and uses it to show the case in its
// messages.
void PrintTo(const DropCase &c, std::ostream *os)
{
    *os << c.name;
}

class ComposeViewControllerDrop : public ComposeViewControllerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ComposeViewControllerDrop, OneImageIsUploadedWhereUploadsAreOfferedAndEverythingElseRefused)
{
    const DropCase &c = GetParam();
    // The account has to be in the settings before the screen is shown, because it decides whether
    // uploads are offered.
    if (c.where == DropCase::Where::wordPress)
        UserSettings::shared()->setWordpressInfo(UserSettings::WordpressInfo{
            service->url(QStringLiteral("/xmlrpc.php")).toString(), QStringLiteral("mara"), QStringLiteral("secret")});
    if (c.where == DropCase::Where::shareText)
        show(ComposeViewModel::ShareText{QStringLiteral("shared")});
    else
        show(ComposeViewModel::Post{});

    // The folder is deleted with its files at the end of the test, so it has to live until the
    // upload has read them.
    QTemporaryDir dir;
    // The ending of the name decides the content: a real picture for .png, a few words for
    // anything else.
    const auto file = [&](const QString &name) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".png")))
            photo(64, 48).save(path);
        else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("just text");
        }
        return QUrl::fromLocalFile(path);
    };
    QMimeData data;
    switch (c.payload) {
    case DropCase::Payload::imageFile:
        data.setUrls({file(QStringLiteral("a.png"))});
        break;
    case DropCase::Payload::twoImageFiles:
        data.setUrls({file(QStringLiteral("a.png")), file(QStringLiteral("b.png"))});
        break;
    case DropCase::Payload::imageData:
        data.setImageData(photo(64, 48));
        break;
    case DropCase::Payload::text:
        data.setText(QStringLiteral("dropped words"));
        break;
    case DropCase::Payload::textFile:
        data.setUrls({file(QStringLiteral("notes.txt"))});
        break;
    }
    // The screen's own answer is checked first, then the events below check that the widgets act
    // on it.
    EXPECT_EQ(screen->canHandleDrop(&data), c.taken);

    // Drag events for a scrolling text widget arrive at its viewport, so that is where they have
    // to be sent.
    QWidget *target = c.onTextView ? screen->textView()->viewport() : screen->view();
    const QPoint at = target->rect().center();
    // The source offers both copying and moving; a taken image must choose copying, so that the
    // source keeps its file.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Words over the text view are accepted as well, by the editor's ordinary handling of text.
    EXPECT_EQ(enter.isAccepted(), c.taken || (c.onTextView && c.payload == DropCase::Payload::text));
    if (c.taken) {
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    const QString textBefore = screen->textView()->toPlainText();
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    if (c.taken) {
        // The upload does not start within the drop event, because files are read elsewhere first,
        // so the test waits for it to begin and then to end.
        ASSERT_TRUE(runUntil([&] { return viewModel->imageState().isUploading(); }));
        EXPECT_TRUE(bar()->cancelButton()->isVisible());
        ASSERT_TRUE(runUntil([&] { return !viewModel->imageState().isUploading(); }, 30000));
        EXPECT_EQ(viewModel->numberOfImages(), 1);
        // Exactly one request proves that the drop was not handled twice, once by the text view
        // and once by the screen around it.
        EXPECT_EQ(service->requests(QStringLiteral("/micropub/media")).size(), 1);
    } else {
        // A drop that was taken would have read its files on a worker and
        // started the upload back on the main thread by now.
        ASSERT_TRUE(drainGlobalQueueAndMainQueue());
        EXPECT_FALSE(viewModel->imageState().isUploading());
        EXPECT_EQ(viewModel->numberOfImages(), 0);
        // Not even a configuration query may go out for a refused drop.
        EXPECT_TRUE(service->requests(QStringLiteral("/micropub")).isEmpty());
    }
    // An image never turns into its file's address in the text.
    if (c.payload != DropCase::Payload::text) {
        EXPECT_EQ(screen->textView()->toPlainText(), textBefore);
    }
}

using P = DropCase::Payload;
using W = DropCase::Where;
// The last argument turns each case's name into part of the test's name, so names have to be
// unique and made of letters and digits. Two images are refused on the text and beside it alike,
// and a single image is refused for shared text and with a blog account.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeViewControllerDrop,
                         ::testing::Values(DropCase{"oneImageFile", P::imageFile, W::post, false, true},
                                           DropCase{"oneImageFileOnTheText", P::imageFile, W::post, true, true},
                                           DropCase{"imageData", P::imageData, W::post, false, true},
                                           DropCase{"twoImages", P::twoImageFiles, W::post, false, false},
                                           DropCase{"twoImagesOnTheText", P::twoImageFiles, W::post, true, false},
                                           DropCase{"text", P::text, W::post, false, false},
                                           DropCase{"textOnTheTextStaysText", P::text, W::post, true, false},
                                           DropCase{"aFileThatIsNoImage", P::textFile, W::post, false, false},
                                           DropCase{"noImageButtonForSharedText", P::imageFile, W::shareText, false,
                                                    false},
                                           DropCase{"noUploadsWithABlog", P::imageFile, W::wordPress, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComposeViewControllerTest, ADropWhileAnUploadRunsIsRefused)
{
    show(ComposeViewModel::Post{});
    // Holds the requests to the service for 1.5 seconds, so the upload is certain to be still
    // running when the second picture is offered.
    service->control(QStringLiteral("delay"), QUrlQuery{{QStringLiteral("path"), QStringLiteral("/micropub")},
                                                        {QStringLiteral("ms"), QStringLiteral("1500")}});
    viewModel->upload(photo(64, 48));
    ASSERT_TRUE(viewModel->imageState().isUploading());
    QMimeData data;
    data.setImageData(photo(64, 48));
    EXPECT_FALSE(screen->canHandleDrop(&data));
    // Stops the held upload, so it does not go on into the teardown.
    viewModel->cancelImageUpload();
}

TEST_F(ComposeViewControllerTest, AFailedPostKeepsTheScreenAndTheTextAndPostsOnlyOnceMeanwhile)
{
    // With the clock under the test's control, a minute can pass later on without waiting for it.
    DispatchQueue::setManualClock(true);
    // The destructor gives the clock back on every way out, including an ASSERT that leaves the
    // test early; otherwise later tests would run with a clock that stands still.
    struct ClockOff {
        ~ClockOff() { DispatchQueue::setManualClock(false); }
    } clockOff;
    show(ComposeViewModel::Post{});
    // Half a second of delay leaves time to press Post again and to edit before the refusal
    // arrives.
    holdThenRefusePosts(500, 500);
    QTest::keyClicks(screen->textView(), QStringLiteral("first words"));

    QTest::mouseClick(bar()->postButton(), Qt::LeftButton);
    EXPECT_EQ(banner(), text("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
    EXPECT_FALSE(screen->cancelButton()->isEnabled());
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
    // Neither Post sends a second copy while the first is under way.
    screen->postButtonItem()->action()->trigger();
    QTest::mouseClick(bar()->postButton(), Qt::LeftButton);
    // What is typed meanwhile stays; with no text left Post stays off afterwards.
    QTest::keyClick(screen->textView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen->textView(), Qt::Key_Delete);

    // Cancel is disabled while the post is under way, so its return marks the end of the attempt.
    ASSERT_TRUE(runUntil([&] { return screen->cancelButton()->isEnabled(); }));
    EXPECT_EQ(posts().size(), 1);
    // The request holds the words as they were when Post was pressed, although the text was
    // deleted while it was on its way.
    EXPECT_EQ(posts()[0]
                  .toObject()
                  .value(QStringLiteral("form"))
                  .toObject()
                  .value(QStringLiteral("content"))
                  .toArray()
                  .first(),
              QStringLiteral("first words"));
    ASSERT_TRUE(presented());
    EXPECT_EQ(closed, 0);
    // The failure is over, but the text is empty by now, so there is nothing to send again.
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
    EXPECT_EQ(banner(), QStringLiteral("The post was not accepted: 500 Internal Server Error"));
    // Once the banner has slid in, it lies above the text, not over it, and
    // a screen reader met it as an alert.
    ASSERT_TRUE(runUntil([&] {
        // Full opacity and an offset of 0 mark the end of the slide; before that, the positions
        // checked below are still moving.
        const LoadingView *shown = screen->currentLoadingView();
        return shown && shown->alpha() == 1 && shown->anchorConstant() == 0;
    }));
    const LoadingView *error = screen->currentLoadingView();
    EXPECT_LE(error->geometry().bottom(), screen->scrollView()->geometry().top());
    EXPECT_GT(error->height(), 0);
    // The accessibility query takes a pointer to a non-const object, while the banner is held as
    // const here.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<LoadingView *>(error))->role(),
              QAccessible::AlertMessage);
    saveScreenshot(window.get(), QStringLiteral("compose-error-banner"));

    // It stays however long the person takes, until they edit the text.
    DispatchQueue::advanceManualClock(std::chrono::seconds(60));
    QApplication::processEvents();
    EXPECT_EQ(banner(), QStringLiteral("The post was not accepted: 500 Internal Server Error"));
    QTest::keyClicks(screen->textView(), QStringLiteral("again"));
    EXPECT_TRUE(barPostEnabled());
    EXPECT_TRUE(itemPostEnabled());
    // Typing dismisses the banner, but it needs a moment to leave, so the test waits for it to be
    // gone before checking that the text moved up.
    ASSERT_TRUE(runUntil([&] { return screen->currentLoadingView() == nullptr; }, 3000));
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("again"));
    EXPECT_EQ(screen->scrollView()->geometry().top(), 0) << "the text moves back up";
}

TEST_F(ComposeViewControllerTest, LoadingIsAStatusAndARefusedSignInOffersToSignIn)
{
    show(ComposeViewModel::Post{});
    // A 401 with an empty JSON object gives no message from the service, so the screen has to come
    // up with its own text and a button.
    holdThenRefusePosts(300, 401, QStringLiteral("{}"));
    QTest::keyClicks(screen->textView(), QStringLiteral("hello"));
    // Sends the post from the keyboard, so the loading banner is there as soon as the call
    // returns.
    QTest::keyClick(screen->textView(), Qt::Key_Return, Qt::ControlModifier);
    LoadingView *loading = screen->currentLoadingView();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(loading)->role(), QAccessible::StatusBar);
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("hello")) << "Ctrl+Return adds no line";

    ASSERT_TRUE(runUntil([&] { return banner() == text("UIVIEWCONTROLLERLOADING_SIGNINREFUSED_TEXT"); }));
    // Asked for again after the wait, because the banner on show has changed from loading to
    // refused.
    QPushButton *signIn = screen->currentLoadingView()->actionButton();
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->text(), QStringLiteral("Sign In"));
    QTest::mouseClick(signIn, Qt::LeftButton);
    EXPECT_EQ(itemNavigator->calls, QStringList{QStringLiteral("login")});
}

TEST_F(ComposeViewControllerTest, SignedOutTheScreenSaysToSignInAndPostsNothing)
{
    // Signed out before the screen opens, so the notice has to be there from the start and not
    // only after a failed attempt.
    UserSettings::shared()->setToken(QString());
    show(ComposeViewModel::ShareText{QStringLiteral("shared words")});
    EXPECT_EQ(banner(), QStringLiteral("Sign in to Tepo to post."));
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("shared words"));
    EXPECT_FALSE(barPostEnabled());
    EXPECT_FALSE(itemPostEnabled());
    // The shortcut and the button are both tried, since each could lead to a post by its own path.
    QTest::keyClick(screen->textView(), Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(bar()->postButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(screen->currentLoadingView()->actionButton());
    QTest::mouseClick(screen->currentLoadingView()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(itemNavigator->calls, QStringList{QStringLiteral("login")});

    // Signed in meanwhile (in the sign-in sheet): back at the text, it can go.
    UserSettings::shared()->setToken(serviceToken);
    // A widget that already has the focus gets no event from setFocus(), so it is cleared first.
    // The screen notices the new sign-in when the focus comes back.
    screen->textView()->clearFocus();
    screen->textView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(runUntil([&] { return screen->currentLoadingView() == nullptr; }, 3000));
    EXPECT_TRUE(barPostEnabled());
    EXPECT_TRUE(itemPostEnabled());
    // Neither the attempts made while signed out nor the sign-in itself sent anything; the person
    // still has to press Post.
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(ComposeViewControllerTest, ASuccessfulPostSendsTextAndImagesThenClosesOnce)
{
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), QStringLiteral("Hello there"));
    const QUrl image = service->url(QStringLiteral("/media/sunset-300x200.png"));
    viewModel->insertImage(ComposeViewModel::Image(QStringLiteral("sunset"), image));

    screen->postButtonItem()->action()->trigger();
    // A gallery opened over the screen while the post is sent leaves with it.
    QPointer<ViewController> gallery = new ViewController;
    navigation->present(gallery, false);
    ASSERT_TRUE(runUntil([&] { return closed > 0; }));
    // Both layers have to be gone: the compose sheet over the window, and the gallery over the
    // sheet.
    ASSERT_TRUE(runUntil([&] { return !presented() && (!navigation || !navigation->presentedViewController()); }));
    // Lets everything still queued for the main thread run, so that a second closing would have
    // been counted by now.
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(!gallery || !gallery->presentingViewController());
    EXPECT_TRUE(!navigation || !navigation->presentedViewController());
    const QJsonArray sent = posts();
    ASSERT_EQ(sent.size(), 1);
    // Images are appended to the text as Markdown, starting on a new line after the typed words.
    EXPECT_EQ(
        sent[0].toObject().value(QStringLiteral("form")).toObject().value(QStringLiteral("content")).toArray().first(),
        QStringLiteral("Hello there\n![sunset](%1)").arg(image.toString()));
}

TEST_F(ComposeViewControllerTest, AnEmptySheetClosesAtOnceOnCancelAndEscape)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Each pass counts its own closing, since the counter belongs to the fixture and show()
        // does not reset it.
        closed = 0;
        show(ComposeViewModel::Reply{Item::fromDictionary(QJsonObject{})});
        if (escape)
            QTest::keyClick(screen->textView(), Qt::Key_Escape);
        else
            screen->cancelButton()->action()->trigger();
        EXPECT_EQ(closed, 1) << "the start text alone is nobody's draft";
        EXPECT_FALSE(presented());
    }
}

TEST_F(ComposeViewControllerTest, ADraftIsDiscardedOnlyWhenThePersonSaysSoAndStopsARunningUpload)
{
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), QStringLiteral("never mind"));
    // This rule names no method, so it holds the configuration query that goes out before the
    // picture itself is sent.
    service->control(QStringLiteral("delay"), QUrlQuery{{QStringLiteral("path"), QStringLiteral("/micropub")},
                                                        {QStringLiteral("ms"), QStringLiteral("500")}});
    viewModel->upload(photo(64, 48));
    ASSERT_TRUE(viewModel->imageState().isUploading());
    // The endpoint's configuration query has reached the service and waits there.
    ASSERT_TRUE(runUntil([&] { return !service->requests(QStringLiteral("/micropub")).isEmpty(); }));
    QToolButton *cancel = nullptr;
    // Finds the real button in the bar by the action behind it, so that the click goes through the
    // widget a person would use.
    for (QToolButton *button : navigation->navigationBar()->findChildren<QToolButton *>())
        if (button->defaultAction() == screen->cancelButton()->action())
            cancel = button;
    ASSERT_NE(cancel, nullptr);

    // Keep Editing is the default: Return keeps the draft.
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Becomes null when the box is deleted, which is how the test below sees that the question has
    // been answered.
    QPointer<QMessageBox> question = screen->discardQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), QStringLiteral("Discard this post?"));
    ASSERT_TRUE(question->defaultButton());
    EXPECT_EQ(question->defaultButton()->text(), QStringLiteral("Keep Editing"));
    saveScreenshot(window.get(), QStringLiteral("compose-discard-question"));
    QTest::keyClick(question, Qt::Key_Return);
    // The box is deleted through the event loop, so its end has to be waited for before the draft
    // is checked.
    ASSERT_TRUE(runUntil([&] { return !question; }));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(presented());
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("never mind"));

    // Escape asks the same; Discard closes and stops the upload.
    QTest::keyClick(screen->textView(), Qt::Key_Escape);
    // A new question each time; the earlier one was destroyed when it was answered.
    question = screen->discardQuestion();
    ASSERT_TRUE(question);
    // Found by its role, so the button's text can be checked on its own afterwards.
    QAbstractButton *discard = nullptr;
    for (QAbstractButton *button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            discard = button;
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->text(), QStringLiteral("Discard"));
    QTest::mouseClick(discard, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(presented());
    // Discarding has to stop the upload itself, because the view model is still held by this test
    // and lives on after the screen closes.
    EXPECT_FALSE(viewModel->imageState().isUploading());
    // Answered after the cancel: a transfer that went on would follow it.
    ASSERT_TRUE(runUntil([&] { return service->hasAnswered(QStringLiteral("/micropub")); }));
    letLateEventsArrive();
    EXPECT_EQ(viewModel->numberOfImages(), 0);
    // The media request comes after the configuration query, so finding none shows that the answer
    // to that query did not set the upload going again.
    EXPECT_TRUE(service->requests(QStringLiteral("/micropub/media")).isEmpty());
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(ComposeViewControllerTest, ClosingTheWindowAsksForTheDraftToo)
{
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), QStringLiteral("half a thought"));
    // The window refuses to close while there is a draft and puts the question instead, so close()
    // returns false.
    EXPECT_FALSE(window->close());
    QPointer<QMessageBox> question = screen->discardQuestion();
    ASSERT_TRUE(question);
    EXPECT_TRUE(window->isVisible());
    question->reject(); // Escape: Keep Editing
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed, 0);

    EXPECT_FALSE(window->close());
    question = screen->discardQuestion();
    ASSERT_TRUE(question);
    for (QAbstractButton *button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            QTest::mouseClick(button, Qt::LeftButton);
    // Discard carries on with the closing that was refused before; close() is not called a third
    // time.
    ASSERT_TRUE(runUntil([&] { return !window->isVisible(); }));
}

} // namespace

TEST_F(ComposeViewControllerTest, AKeyboardUserLeavesTheTextReachesTheImagesAndHearsADistinctNameForEachControl)
{
    show(ComposeViewModel::Post{});
    // Only this click fills in the insertion callback used below; before it, the callback is
    // empty.
    QTest::mouseClick(bar()->imageButton(), Qt::LeftButton);
    composeNavigator->imageInsertion(
        ComposeViewModel::Image(QStringLiteral("first"), service->url(QStringLiteral("/media/first-600x400.png"))));
    composeNavigator->imageInsertion(
        ComposeViewModel::Image(QStringLiteral("second"), service->url(QStringLiteral("/media/second-400x600.png"))));
    screen->textView()->setFocus();
    QTest::keyClicks(screen->textView(), "Hello");

    // Tab leaves the text as it was and lands on the images; the arrows and
    // Return open the second one.
    QTest::keyClick(screen->textView(), Qt::Key_Tab);
    EXPECT_EQ(screen->textView()->toPlainText(), "Hello");
    ASSERT_EQ(QApplication::focusWidget(), screen->imageCollectionView());
    QTest::keyClick(screen->imageCollectionView(), Qt::Key_Right);
    // The second press brings the selection to the second of the two images, which the gallery's
    // index 1 confirms.
    QTest::keyClick(screen->imageCollectionView(), Qt::Key_Right);
    QTest::keyClick(screen->imageCollectionView(), Qt::Key_Return);
    ASSERT_EQ(composeNavigator->galleries.size(), 1u);
    EXPECT_EQ(composeNavigator->galleries[0]->index(), 1);
    QTest::keyClick(screen->imageCollectionView(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), screen->textView());

    // Every control a screen reader reaches has a name of its own.
    QStringList names;
    QStringList described;
    // A std::function, because the lambda calls itself for the children and needs a name to do so.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        const QAccessible::Role role = node->role();
        if (role == QAccessible::Button || role == QAccessible::EditableText || role == QAccessible::ListItem ||
            role == QAccessible::List) {
            // Leaves out an invisible control's own name but still goes on to its children below.
            if (node->state().invisible == false) {
                names << node->text(QAccessible::Name);
                described << node->text(QAccessible::Name) + u'|' + node->text(QAccessible::Description);
            }
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(screen->view()));
    // The title bar lies outside the screen's view, so it is walked separately; it holds Cancel
    // and the second Post.
    walk(QAccessible::queryAccessibleInterface(navigation->navigationBar()));
    EXPECT_FALSE(names.contains(QString())) << names.join(" | ").toStdString();
    // Two Posts share their name; the description tells them apart.
    EXPECT_EQ(QSet<QString>(described.begin(), described.end()).size(), described.size())
        << described.join(" / ").toStdString();
    EXPECT_EQ(names.count(QStringLiteral("Post")), 2) << names.join(" | ").toStdString();
    // The description is what tells a listener which Post this is, so its wording is checked
    // together with the name.
    EXPECT_TRUE(described.contains(QStringLiteral("Post|Below the text; posts it like Post in the title bar")))
        << described.join(" / ").toStdString();
    for (const char *expected :
         {"Text of the post", "Attached images", "Image 1 of 2", "Image 2 of 2", "Link", "Cancel"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected << ": " << names.join(" | ").toStdString();
    // indexOf() gives -1 when the shortcut is not mentioned; both Posts have to show it.
    EXPECT_NE(bar()->postButton()->toolTip().indexOf(QStringLiteral("Ctrl+Return")), -1);
    EXPECT_NE(screen->postButtonItem()->action()->toolTip().indexOf(QStringLiteral("Ctrl+Return")), -1);
}

TEST_F(ComposeViewControllerTest, EmptyListsAreNoTabStops)
{
    show(ComposeViewModel::Post{});
    QTest::keyClicks(screen->textView(), "Hello");
    QTest::keyClick(screen->textView(), Qt::Key_Tab);
    // Where Tab went is left open: it only must not be one of the two empty lists.
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, screen->imageCollectionView());
    EXPECT_NE(next, screen->tableView());
    // Sent from wherever the focus landed, so the way back passes the empty lists once more.
    QTest::keyClick(next, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), screen->textView()) << "nor on the way back";
    // Hidden widgets are skipped when the focus moves, which keeps both lists out of the order as
    // long as they are empty.
    EXPECT_FALSE(screen->imageCollectionView()->isVisible());
    EXPECT_FALSE(screen->tableView()->isVisible());
}
