/*
 * Types credentials into the WordPress and Micropub sections by simulated key presses and checks
 * where they end up: the keychain, the user settings, the defaults file and the service a post is
 * sent to. All tests work on the one UserSettings::shared(), so the fixture removes both accounts
 * before and after each test. A test that needs an unreachable keychain runs its form in a child
 * process with a changed environment. The posting tests fill in the form, post from a compose
 * screen that reads the same settings, then read the result back from local WordPress and Micropub
 * peers.
 */
#include "Tepo/Settings/MicropubSection.h"
#include "Tepo/Settings/SettingsViewModel.h"
#include "Tepo/Settings/WordpressSection.h"

#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Tepo/Helper/AppResources.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/Network/XMLRPC.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/MicropubPeer.h"
#include "tests/support/ProtocolPeer.h"
#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// Typed into the form and also used by newestBlogPost() to log in, so the pair has to match an
// account of the WordPress peer.
const QString blogUser = QStringLiteral("admin");
const QString blogPassword = QStringLiteral("admin-pass-123");
// Given to the Micropub peer at its start and typed into the form later, so both sides hold the
// same token.
const QString micropubToken = QStringLiteral("test-token");

// Raw text of the app group's defaults file, used to look for passwords in it. A file that is
// absent or cannot be opened reads as an empty string.
QString suiteFileContents()
{
    QFile file(UserDefaults::appGroup().filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The two posting sections of the form over one model, typed into as a
// person would.
struct PostingForm {
    explicit PostingForm(std::shared_ptr<UserSettings> settings)
        : model(std::make_shared<SettingsViewModel>(settings)), wordpress(model), micropub(model)
    {
        wordpress.show();
        micropub.show();
    }
    // Sends key events instead of calling setText(), so the field emits textEdited as it does for
    // a person. The text arrives one character at a time: "ana" passes through "a" and "an", and
    // the model sees each step.
    static void type(QLineEdit *field, const QString &text)
    {
        // With the old text selected, a single Backspace removes all of it; without this step the
        // new text would be added to the old.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void setUpWordPress(const QString &url, const QString &user, const QString &password)
    {
        // A click flips the toggle, so it is made only while the toggle is off. Clicking
        // regardless would turn off a service that is already on.
        if (!wordpress.toggle()->isChecked())
            wordpress.toggle()->click();
        type(wordpress.urlField(), url);
        type(wordpress.usernameField(), user);
        type(wordpress.passwordField(), password);
    }
    void setUpMicropub(const QString &url, const QString &token)
    {
        // When WordPress is on, this click is what switches services, before any Micropub text is
        // typed.
        if (!micropub.toggle()->isChecked())
            micropub.toggle()->click();
        type(micropub.urlField(), url);
        type(micropub.tokenField(), token);
    }
    // Declared ahead of the sections because members are initialised in declaration order and both
    // sections take the model in their constructors.
    std::shared_ptr<SettingsViewModel> model;
    WordpressSection wordpress;
    MicropubSection micropub;
};

class SettingsKeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppResources::registerResources();
        // Stored accounts outlive a test run, so they are removed here too and not just in
        // TearDown(), which a run that was cut short never reached.
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        UserSettings::shared()->setMicropubInfo(std::nullopt);
    }
    void TearDown() override
    {
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        UserSettings::shared()->setMicropubInfo(std::nullopt);
    }
};

TEST_F(SettingsKeychainTest, CredentialsSetUpInTheFormComeBackFromTheKeychainOnly)
{
    const QString password = QStringLiteral("s3cret-pa55");
    {
        // The inner scope destroys the form and its model before the checks, so what they find
        // cannot come from the widgets. The queue is drained while the form still exists.
        PostingForm form(UserSettings::shared());
        form.setUpWordPress(QStringLiteral("https://blog.example"), QStringLiteral("ana"), password);
        ASSERT_TRUE(drainMainQueue());
    }
    // Asks the keychain directly, by key, instead of going through UserSettings.
    EXPECT_EQ(Keychain::shared().get(QStringLiteral("wordPressPassword")), password);
    const SettingsViewModel reopened(UserSettings::shared());
    EXPECT_TRUE(reopened.isWordpressBlog());
    EXPECT_EQ(reopened.wordpressURL(), QStringLiteral("https://blog.example"));
    EXPECT_EQ(reopened.wordpressUsername(), QStringLiteral("ana"));
    EXPECT_EQ(reopened.wordpressPassword(), password);
    EXPECT_FALSE(suiteFileContents().contains(password));
}

// Set up WordPress in a session whose keychain does not answer.
TEPO_CHILD_ROLE("set-up-without-keychain", [](const QStringList &) {
    // A role runs outside the fixture, so SetUp() has not registered the resources for it.
    AppResources::registerResources();
    PostingForm form(UserSettings::shared());
    form.setUpWordPress(QStringLiteral("https://blog.example"), QStringLiteral("ana"),
                        QStringLiteral("no-keychain-pw"));
    // Each password character typed above already completed the account again, and this changed
    // URL adds one more save. The parent still expects a single message from all of them.
    form.model->setWordpressURL(QStringLiteral("https://blog.example/"));
    // The form keeps what was typed and goes on working.
    const bool working = form.model->isWordpressBlog() &&
                         form.wordpress.passwordField()->text() == QStringLiteral("no-keychain-pw") &&
                         !UserSettings::shared()->wordpressInfo();
    std::fflush(stderr);
    // The exit code carries the verdict to the parent: 0 if all three conditions held, 1 if one
    // failed.
    return working ? 0 : 1;
});

TEST_F(SettingsKeychainTest, WithoutASecretServiceTheFormWorksAndSaysOnceThatNothingWasStored)
{
    // A copy of the environment: the changes reach the child, while this process keeps its own bus
    // address.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/tepo-no-bus"));
    const ChildProcess::Outcome outcome = ChildProcess::run(QStringLiteral("set-up-without-keychain"), {}, environment);
    // Exit code and output say nothing about a child that did not finish, so the test stops here
    // in that case.
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    const QString errors = QString::fromUtf8(outcome.errors);
    // Counting, instead of just searching, makes a repeated message fail as well as a missing one.
    EXPECT_EQ(errors.count(QStringLiteral("were not stored")), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("no-keychain-pw")));
    EXPECT_FALSE(outcome.output.contains("no-keychain-pw"));
    EXPECT_FALSE(suiteFileContents().contains(QStringLiteral("no-keychain-pw")));

    // The line belongs to the settings' logging category, so a rule silences it.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tepo.app.settings.warning=false"));
    // Same role and same dead bus address as before; the logging rule is the one difference, so it
    // accounts for the missing line.
    const ChildProcess::Outcome silenced =
        ChildProcess::run(QStringLiteral("set-up-without-keychain"), {}, environment);
    ASSERT_TRUE(silenced.finished);
    EXPECT_EQ(silenced.exitCode, 0);
    EXPECT_FALSE(silenced.errors.contains("were not stored")) << silenced.errors.toStdString();
}

// Fills both navigator parameters of the compose screen with one object that ignores every
// request. A pure virtual method added to either protocol needs an override here, or the class
// becomes abstract and post() no longer compiles.
class NoNavigation : public ItemNavigatorProtocol, public ComposeNavigatorProtocol {
public:
    void open(const QUrl &) override {}
    void open(const Author &) override {}
    void open(const QString &) override {}
    void openFollowing(const Author &) override {}
    void openConversation(const std::shared_ptr<Item> &) override {}
    void openMedia(const QList<Media> &, int) override {}
    void reply(const std::shared_ptr<Item> &) override {}
    void share(const std::shared_ptr<Item> &, QWidget *) override {}
    void showLinks(const Links &, const QString &, QWidget *) override {}
    void showMoreActions(const std::shared_ptr<Item> &, QWidget *) override {}
    void showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) override {}
    void showLogin() override {}
    void openLinkInsertion(LinkCompletion) override {}
    void openImageInsertion(QWidget *, ImageInsertion, ImageUpload) override {}
    void openGallery(const std::shared_ptr<GalleryDataSource> &) override {}
};

// What a person sets up in the settings is where the compose screen posts.
class SettingsPostingTest : public SettingsKeychainTest {
protected:
    // Starts the peers once for the whole suite, so posts made by one test are still there for the
    // next.
    static void SetUpTestSuite()
    {
        wordpress = new ProtocolPeer("wordpress-peer.sh", "WP_PORT", "WP_DIR");
        micropub = new MicropubPeer(micropubToken);
    }
    static void TearDownTestSuite()
    {
        delete wordpress;
        delete micropub;
    }

    // Writes `text` in a new post's compose screen and posts it.
    static void post(const QString &text)
    {
        TepoUIKitBundle::registerResources();
        auto navigation = std::make_shared<NoNavigation>();
        auto viewModel = std::make_shared<ComposeViewModel>(ComposeViewModel::Post{}, UserSettings::shared(),
                                                            URLSessionClient::shared());
        Window window;
        auto *compose = new ComposeViewController(viewModel, navigation, navigation);
        bool closed = false;
        // Set before post() is called, so that the closing cannot be missed. The flag is captured
        // by reference, which holds while the loop below waits in this function.
        compose->didClose = [&closed] { closed = true; };
        window.setRootViewController(new NavigationController(compose));
        window.show();
        compose->textView()->setPlainText(text);
        compose->post();
        // Posting is asynchronous, so the event loop runs until the screen reports closing, for at
        // most 60000 ms. A timeout is recorded as a failure, but the calling test goes on to its
        // own checks.
        EXPECT_TRUE(runUntil([&] { return closed; }, 60000)) << "the post did not go through";
    }
    // Asks the blog itself in two calls: wp.getPosts, sorted by descending ID and limited to one,
    // yields the newest id, and wp.getPost then fetches that post's content.
    static std::optional<QString> newestBlogPost()
    {
        const auto call = [](const QString &method, const QList<XMLRPC::Value> &parameters) {
            const auto body = XMLRPC::encodeMethodCall(method, parameters);
            return TestHttp::send("POST", QUrl(QStringLiteral("http://127.0.0.1:%1/xmlrpc.php").arg(wordpress->port())),
                                  body.value_or(QByteArray()), {{"Content-Type", "text/xml"}})
                .body;
        };
        const std::optional<QString> id =
            member(call("wp.getPosts", {1, blogUser, blogPassword,
                                        XMLRPC::Struct{{"number", "1"}, {"orderby", "ID"}, {"order", "DESC"}}}),
                   QStringLiteral("post_id"));
        // An answer with no posts, or a fault, has no post_id member.
        if (!id)
            return std::nullopt;
        return member(call("wp.getPost", {1, blogUser, blogPassword, id->toInt()}), QStringLiteral("post_content"));
    }
    // Returns the first struct member called `name` in an XML-RPC answer. The format puts a
    // member's name element before its value element, so a matching name marks the next value as
    // the one wanted. A name post_id followed by a value holding the string 7 gives "7". Child
    // elements are included because the value wraps its text in a type element.
    static std::optional<QString> member(const QByteArray &answer, const QString &name)
    {
        QXmlStreamReader reader(answer);
        bool matched = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            // Each name overwrites the flag, so a later name that differs clears it. Reading the
            // text also moves the reader past the name, to where the value follows.
            if (reader.name() == QLatin1String("name"))
                matched = reader.readElementText() == name;
            else if (reader.name() == QLatin1String("value") && matched)
                return reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        // atEnd() is also true after a parse error, so an empty or malformed answer ends up here
        // too.
        return std::nullopt;
    }
    static QStringList micropubNotes()
    {
        QStringList notes;
        // Searches all levels below the data directory. The iterator promises no order, so callers
        // should not rely on which note comes first when there are several.
        QDirIterator files(micropub->dir() + QStringLiteral("/data"), {QStringLiteral("*.md")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                notes << QString::fromUtf8(file.readAll());
        }
        return notes;
    }

    static inline ProtocolPeer *wordpress = nullptr;
    static inline MicropubPeer *micropub = nullptr;
};

TEST_F(SettingsPostingTest, APostGoesToTheBlogSetUpAndAfterSwitchingToMicropub)
{
    // Checking the peers first ends the test at once with their own output, instead of after a
    // minute's wait in post().
    ASSERT_TRUE(wordpress->isRunning()) << wordpress->output().toStdString();
    ASSERT_TRUE(micropub->isRunning()) << micropub->failure().toStdString();
    PostingForm form(UserSettings::shared());
    form.setUpWordPress(QStringLiteral("http://127.0.0.1:%1").arg(wordpress->port()), blogUser, blogPassword);
    // Runs what the typing left on the main queue before the compose screen reads the settings.
    ASSERT_TRUE(drainMainQueue());
    post(QStringLiteral("To the blog, set up in the settings"));
    EXPECT_EQ(newestBlogPost(), QStringLiteral("To the blog, set up in the settings"));

    form.setUpMicropub(micropub->micropubURL().toString(), micropubToken);
    ASSERT_TRUE(drainMainQueue());
    EXPECT_FALSE(UserSettings::shared()->wordpressInfo()) << "switching turned the blog off";
    post(QStringLiteral("To Micropub after switching"));
    const QStringList notes = micropubNotes();
    EXPECT_EQ(notes.size(), 1);
    // value(0) gives an empty string for an empty list, so a missing note fails the check without
    // reading out of range.
    EXPECT_TRUE(notes.value(0).contains(QStringLiteral("To Micropub after switching")));
    // The blog's newest post is still the first one, so the second post did not go there as well.
    EXPECT_EQ(newestBlogPost(), QStringLiteral("To the blog, set up in the settings"));
}

} // namespace
