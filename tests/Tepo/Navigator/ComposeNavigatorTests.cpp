#include "External/MediaGallery/GalleryViewController.h"
#include "Platform/Core/StringTable.h"
#include "Platform/Core/URLSession.h"
#include "Platform/UI/ImagePickerController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Navigator/ComposeNavigator.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"
#include "TepoUIKit/ViewController/InsertLinkViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StandInAccount.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Looks up the wording by key, so the expected titles follow the string table and not a copy of
// its text.
QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

// The compose screen in its own navigation controller, presented over a
// window's root screen, with the application's compose navigator.
class ComposeNavigatorTest : public StandInTest {
protected:
    // A fatal failure in the base SetUp() only leaves that function, so it has to be asked for
    // here before going on. The blog setting is cleared because its presence changes which entries
    // the image sheet offers.
    void SetUp() override
    {
        StandInTest::SetUp();
        if (HasFatalFailure())
            return;
        AppResources::registerResources();
        StandInAccount::signIn();
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        ASSERT_TRUE(files.isValid());
    }
    // Destroying the window may leave objects queued with deleteLater(). No event loop runs at
    // this point, so those deletions are delivered by hand before the base class tears down what
    // it set up.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        StandInTest::TearDown();
    }

    // Builds the chain from the outside in. The root must be in an exposed window before it can
    // present the navigation controller, and the navigator must exist before the screen that takes
    // it. Tests that need a blog or an attached image add it after this call.
    void show()
    {
        viewModel = std::make_shared<ComposeViewModel>(ComposeViewModel::Post{}, UserSettings::shared(),
                                                       URLSessionClient::shared());
        window = std::make_unique<Window>();
        auto *root = new ViewController;
        window->setRootViewController(root);
        window->resize(480, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        navigation = new NavigationController;
        navigator = std::make_shared<ComposeNavigator>(navigation, viewModel);
        screen = new ComposeViewController(viewModel, navigator, std::shared_ptr<ItemNavigatorProtocol>());
        navigation->setViewControllers({screen});
        root->present(navigation, false);
        QApplication::processEvents();
    }

    // Clicks the accessory bar's image button and returns the sheet it opened.
    AlertController *openImageSheet()
    {
        QTest::mouseClick(screen->keyboardInputView()->imageButton(), Qt::LeftButton);
        return PopupMenus::presentedAlert(navigation);
    }

    // Null when the navigation controller is gone or another screen is on top, so tests also use
    // it to ask whether the link screen has opened.
    InsertLinkViewController *insertLinkScreen() const
    {
        return navigation ? qobject_cast<InsertLinkViewController *>(navigation->topViewController()) : nullptr;
    }
    // Types through key events, as a user would, and then clicks Insert. An empty string sends no
    // keys, which leaves that field as it was.
    static void fillIn(InsertLinkViewController *insertLink, const QString &title, const QString &link)
    {
        QTest::keyClicks(insertLink->titleTextField(), title);
        QTest::keyClicks(insertLink->linkTextField(), link);
        QTest::mouseClick(insertLink->insertButton(), Qt::LeftButton);
    }

    // Null when no popup is open or the open one is of another kind.
    ImagePickerController *picker() const
    {
        return qobject_cast<ImagePickerController *>(PopupController::presentedPopup(navigation));
    }
    // Works on the file name field inside Qt's own file dialog, found by its object name. A native
    // dialog would have no such child, and the assertion would stop the test there. Return accepts
    // the name, and the events are processed so that its effects show before the function returns.
    void pick(const QString &path)
    {
        ImagePickerController *open = picker();
        ASSERT_TRUE(open && open->dialog());
        auto *fileName = open->dialog()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(fileName);
        fileName->setText(path);
        QTest::keyClick(fileName, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString writeImage(const QString &name, QSize size = QSize(120, 80))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir files;
    std::unique_ptr<Window> window;
    std::shared_ptr<ComposeViewModel> viewModel;
    std::shared_ptr<ComposeNavigator> navigator;
    // Both belong to the window's tree. The guarded pointers turn null when that tree is
    // destroyed, so a late look at them finds null and not a dead object.
    QPointer<NavigationController> navigation;
    QPointer<ComposeViewController> screen;
};

} // namespace

TEST_F(ComposeNavigatorTest, TheImageSheetOffersUploadOnlyWithoutABlog)
{
    const QString byAddress = text("COMPOSENAVIGATOR_OPENIMAGEALERT_URLACTION");
    const QString upload = text("COMPOSENAVIGATOR_OPENIMAGEALERT_UPLOADACTION");
    const QString cancel = text("COMPOSENAVIGATOR_OPENIMAGEALERT_CANCELACTION");
    show();
    AlertController *sheet = openImageSheet();
    ASSERT_TRUE(sheet && sheet->menu());
    EXPECT_EQ(sheet->title(), text("COMPOSENAVIGATOR_OPENIMAGEALERT_TITLE"));
    EXPECT_FALSE(sheet->message());
    EXPECT_EQ(sheet->sourceView(), screen->keyboardInputView()->imageButton());
    EXPECT_EQ(PopupMenus::entryTitles(sheet->menu()), QStringList({byAddress, upload, cancel}));
    saveScreenshot(sheet->menu(), QStringLiteral("compose-image-sheet"));

    // A second click while the sheet is open opens no second sheet.
    navigator->openImageInsertion(nullptr, {}, {});
    EXPECT_EQ(PopupMenus::presentedAlert(navigation), sheet);
    ASSERT_TRUE(PopupMenus::choose(sheet, cancel));
    // Cancel must push nothing, so the compose screen is still on top.
    EXPECT_EQ(navigation->topViewController(), screen.data());

    // The blog is added while the same screen stays open, so the entries have to be worked out
    // each time the sheet opens, not once when the screen is made.
    UserSettings::shared()->setWordpressInfo(
        UserSettings::WordpressInfo{QStringLiteral("https://blog.example/xmlrpc.php"), "mara", "secret"});
    AlertController *blogSheet = openImageSheet();
    ASSERT_TRUE(blogSheet);
    EXPECT_EQ(PopupMenus::entryTitles(blogSheet->menu()), QStringList({byAddress, cancel}));
    ASSERT_TRUE(PopupMenus::escape(blogSheet));
}

TEST_F(ComposeNavigatorTest, AnImageByAddressNeedsAWellFormedAddress)
{
    show();
    const QString byAddress = text("COMPOSENAVIGATOR_OPENIMAGEALERT_URLACTION");

    ASSERT_TRUE(PopupMenus::choose(openImageSheet(), byAddress));
    ASSERT_TRUE(insertLinkScreen());
    fillIn(insertLinkScreen(), QStringLiteral("Empty"), QString());
    // The link screen closes even though the address is empty; only the image count shows that
    // nothing was accepted.
    ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == screen; }));
    EXPECT_EQ(viewModel->numberOfImages(), 0);

    ASSERT_TRUE(PopupMenus::choose(openImageSheet(), byAddress));
    ASSERT_TRUE(insertLinkScreen());
    fillIn(insertLinkScreen(), QStringLiteral("Tomatoes & basil"),
           QStringLiteral("https://pond.example/media/tomatoes.jpg"));
    ASSERT_TRUE(runUntil([&] { return navigation->topViewController() == screen; }));
    ASSERT_EQ(viewModel->numberOfImages(), 1);
    // The ampersand must come through as typed, neither escaped nor taken for a shortcut mark.
    EXPECT_EQ(viewModel->image(0),
              ComposeViewModel::Image(QStringLiteral("Tomatoes & basil"),
                                      QUrl(QStringLiteral("https://pond.example/media/tomatoes.jpg"))));
}

TEST_F(ComposeNavigatorTest, AnUploadedFileLandsAtTheMediaEndpoint)
{
    show();
    const QString path = writeImage(QStringLiteral("basil.png"));
    ASSERT_TRUE(PopupMenus::choose(openImageSheet(), text("COMPOSENAVIGATOR_OPENIMAGEALERT_UPLOADACTION")));
    ASSERT_TRUE(picker()) << "the picker opens at once";
    pick(path);
    EXPECT_FALSE(picker());
    // The wait allows for the whole trip to the service. Reading the recorded requests only
    // afterwards makes a count of one meaningful: one pick, one upload.
    ASSERT_TRUE(runUntil([&] { return viewModel->numberOfImages() == 1; }, 30000));
    const QJsonArray uploads = requests(QStringLiteral("/micropub/media"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().toObject().value("method").toString(), "POST");
}

TEST_F(ComposeNavigatorTest, EachPickGoesOnceToTheLatestUploadAction)
{
    show();
    // The width serves as a marker: an action named "first" that receives this picture records
    // "first30", which shows both who was called and with what.
    const QString path = writeImage(QStringLiteral("a.png"), QSize(30, 20));
    const QString broken = files.filePath(QStringLiteral("broken.png"));
    // Leaves an empty file with a picture's extension, so the name passes but there is nothing to
    // decode. The temporary QFile closes at the end of the statement.
    QFile(broken).open(QIODevice::WriteOnly);
    QStringList uploads;
    const QString upload = text("COMPOSENAVIGATOR_OPENIMAGEALERT_UPLOADACTION");
    // The upload action runs long after this lambda has returned, so it holds its own copy of the
    // name. The list is captured by reference because it lives as long as the test.
    auto open = [&](const QString &name) {
        navigator->openImageInsertion(
            screen->keyboardInputView()->imageButton(), {},
            [&uploads, name](const QImage &image) { uploads << name + QString::number(image.width()); });
        return PopupMenus::presentedAlert(navigation);
    };

    ASSERT_TRUE(PopupMenus::choose(open(QStringLiteral("first")), upload));
    pick(broken);
    EXPECT_TRUE(uploads.isEmpty());
    ASSERT_TRUE(picker()) << "a file that is no image leaves the picker open";
    pick(path);
    EXPECT_EQ(uploads, QStringList{"first30"});

    ASSERT_TRUE(PopupMenus::choose(open(QStringLiteral("second")), upload));
    pick(path);
    // Had the first action stayed connected, this second pick would have added another "first30"
    // and made three entries.
    EXPECT_EQ(uploads, QStringList({"first30", "second30"}));
}

TEST_F(ComposeNavigatorTest, ALinkReachesTheCompletionUnchanged)
{
    show();
    // The outer optional tells whether the completion ran at all; the inner ones are the values it
    // was given, either of which could be empty.
    std::optional<std::pair<std::optional<QString>, std::optional<QUrl>>> received;
    navigator->openLinkInsertion(
        [&](const std::optional<QString> &title, const std::optional<QUrl> &url) { received.emplace(title, url); });
    ASSERT_TRUE(insertLinkScreen());
    fillIn(insertLinkScreen(), QStringLiteral("A & B"), QStringLiteral("https://pond.example/ines"));
    // There is no wait here, so the completion has to run during the click on Insert.
    ASSERT_TRUE(received);
    EXPECT_EQ(received->first, QStringLiteral("A & B"));
    EXPECT_EQ(received->second, QUrl(QStringLiteral("https://pond.example/ines")));
}

TEST_F(ComposeNavigatorTest, AChoiceMadeAfterTheNavigatorHasGoneDoesNothing)
{
    show();
    // Not the screen's own navigator, which the screen keeps alive.
    auto lone = std::make_shared<ComposeNavigator>(navigation, viewModel);
    lone->openImageInsertion(nullptr, {}, {});
    AlertController *sheet = PopupMenus::presentedAlert(navigation);
    ASSERT_TRUE(sheet);
    // The sheet belongs to the navigation controller and stays open. Its entries must not keep the
    // navigator alive: if they did, this choice would still push the link screen and the last
    // check would fail.
    lone.reset();
    ASSERT_TRUE(PopupMenus::choose(sheet, text("COMPOSENAVIGATOR_OPENIMAGEALERT_URLACTION")));
    EXPECT_EQ(navigation->topViewController(), screen.data());
}

TEST_F(ComposeNavigatorTest, DeletingTheOnlyAttachedImageInTheGalleryRemovesItFromThePost)
{
    show();
    viewModel->insertImage(
        ComposeViewModel::Image(QStringLiteral("Fog"), service().url(QStringLiteral("/media/photos/harbour-fog.jpg"))));
    ASSERT_EQ(viewModel->numberOfImages(), 1);
    const std::shared_ptr<GalleryDataSource> dataSource = viewModel->galleryDataSource(0);
    QPointer<ComposeViewController> compose(screen);
    // Deletion in the gallery reaches the post only through this callback. It holds a guarded
    // pointer, so a deletion after the compose screen has gone does nothing.
    dataSource->setRemoveAtIndex([compose](int index) {
        if (compose)
            compose->viewModel()->removeImage(index);
    });
    navigator->openGallery(dataSource);
    QPointer<GalleryViewController> gallery =
        qobject_cast<GalleryViewController *>(navigation->presentedViewController());
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(gallery->deleteButton());
    // Once it has faded in far enough to take clicks.
    ASSERT_TRUE(runUntil([&] {
        // Being visible is not enough: while the transparency attribute is set, mouse events pass
        // through the button to whatever lies beneath it.
        return gallery->deleteButton()->isVisible() &&
               !gallery->deleteButton()->testAttribute(Qt::WA_TransparentForMouseEvents);
    }));
    QTest::mouseClick(gallery->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return viewModel->numberOfImages() == 0; }));
}
