#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"

#include "tests/TepoKit/Posting/PostingTest.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace PostingTest;

namespace {

using Image = ComposeViewModel::Image;

// Used together with the recording client, so no request leaves for this address. Its path
// matters: the call must go to /wp/xmlrpc.php, with the script's name appended to the path and not
// put in its place.
const QString blogAddress = QStringLiteral("https://blog.example/wp");

std::shared_ptr<Item> fixtureItem()
{
    return Item::fromDictionary(PostFixtures::item(QStringLiteral("5218666")));
}

// The texts of a method call's strings, struct members as "name=value".
QStringList xmlrpcStrings(const QByteArray &body)
{
    // Strings are listed in document order, and values of another type, such as an int, are left
    // out. The loop also ends at an XML error, since atEnd() is true then, so a malformed body
    // gives a shorter list and the comparison fails.
    QStringList strings;
    QXmlStreamReader reader(body);
    // Holds the last name read and is not cleared, so it labels the strings after it. The user
    // name and the password come before the struct and stay bare, which gives "ann", "s3cret",
    // "post_content=Hello", "post_status=publish" for a post of "Hello".
    QString member;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("name"))
            member = reader.readElementText();
        else if (reader.name() == QLatin1String("string"))
            strings << (member.isEmpty() ? QString() : member + "=") + reader.readElementText();
    }
    return strings;
}

// Gives each test view models that share one recording client and one settings object. The
// settings are the shared instance, so an entry left behind would change where the next test's
// posts go; both destinations are therefore cleared before and after every test.
class ComposeViewModelTest : public PostingStandInTest<ComposeViewModelTest> {
protected:
    void SetUp() override
    {
        PostingStandInTest::SetUp();
        // A failed ASSERT in the base's SetUp leaves only that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed SetUp or test body, so the destinations
        // are cleared on those ways out too.
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
        PostingStandInTest::TearDown();
    }

    // The recording client catches replies and blog calls only. Tests that need the network for
    // these build their view model themselves with URLSessionClient::shared().
    std::shared_ptr<ComposeViewModel> makeViewModel(ComposeViewModel::Mode mode)
    {
        return std::make_shared<ComposeViewModel>(std::move(mode), settings, client);
    }

    // Posts the text and notes how the completion was called. The completion shares ownership of
    // the outcome, so a call that comes after the test has moved on still writes to a living
    // object. A second call raises the count and overwrites the other fields.
    std::shared_ptr<PostOutcome> post(ComposeViewModel &viewModel, const QString &text)
    {
        auto outcome = std::make_shared<PostOutcome>();
        viewModel.post(text, [outcome](std::optional<AnyError> error) {
            ++outcome->calls;
            // True only while viewModel.post() is still on the stack, because returned is set
            // right after it. A refusal made on the spot therefore shows beforeReturn, and an
            // answer that came through the queue does not.
            outcome->beforeReturn = !outcome->returned;
            outcome->onMainThread = DispatchQueue::isMainThread();
            outcome->error = std::move(error);
        });
        outcome->returned = true;
        return outcome;
    }

    // Runs the event loop until the completion has been called, and returns at once when that has
    // already happened. The result is false if it did not come in the time runUntil() allows.
    static bool wait(const std::shared_ptr<PostOutcome> &outcome)
    {
        const bool done = runUntil([outcome] { return outcome->calls > 0; });
        // One more round lets a second completion that is already queued run, so that the tests'
        // check for exactly one call can catch it.
        QCoreApplication::processEvents();
        return done;
    }

    static QJsonArray micropubPosts()
    {
        QJsonArray posts;
        for (const QJsonValue &entry : service().requests())
            if (entry.toObject().value("route") == "/micropub" && entry.toObject().value("method") == "POST")
                posts.append(entry);
        return posts;
    }

    std::shared_ptr<UserSettings> settings = UserSettings::shared();
    // All view models of a test made by makeViewModel() record here, so indices run on across
    // them: the second load of a test is answered with index 1 unless the lists were cleared in
    // between.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

} // namespace

// Pins the order in which a destination is chosen: a reply goes to the service whatever is
// configured, then a blog wins over a Micropub endpoint, then the user's own endpoint wins over
// the service's. The service's Micropub is what remains when nothing is set.
TEST_F(ComposeViewModelTest, EachPostGoesToItsDestinationWithItsImageLines)
{
    enum class Destination { reply, blog, serviceMicropub, ownMicropub };
    // The second address holds an encoded blank, which must still be %20 in the sent text; a
    // decoded blank would break the Markdown image link.
    const QList<Image> two{{"first", QUrl("https://media.example/a.jpg")},
                           {"second", QUrl("https://media.example/b%20c.jpg")}};
    // Each image adds a line break and ![title](address) after the typed text, in the order of
    // insertion. "Look" with two images becomes three lines, and an empty text with one image
    // begins with the line break.
    const struct {
        const char *name;
        bool reply;
        bool blog;
        bool micropub;
        QList<Image> images;
        QString typed;
        Destination destination;
        QString sent;
    } cases[] = {
        {"new post, nothing configured",
         false,
         false,
         false,
         {},
         "Just text",
         Destination::serviceMicropub,
         "Just text"},
        {"new post with two images", false, false, false, two, "Look", Destination::serviceMicropub,
         "Look\n![first](https://media.example/a.jpg)\n![second](https://"
         "media.example/b%20c.jpg)"},
        {"empty text with an image",
         false,
         false,
         false,
         {two.first()},
         "",
         Destination::serviceMicropub,
         "\n![first](https://media.example/a.jpg)"},
        {"own Micropub endpoint", false, false, true, {}, "Mine", Destination::ownMicropub, "Mine"},
        {"blog and Micropub: the blog",
         false,
         true,
         true,
         {two.first()},
         "Blogged",
         Destination::blog,
         "Blogged\n![first](https://media.example/a.jpg)"},
        {"reply with blog and Micropub: the service",
         true,
         true,
         true,
         {},
         "@teodor thanks & more",
         Destination::reply,
         "@teodor thanks & more"},
        {"reply with an image",
         true,
         false,
         false,
         {two.last()},
         "See",
         Destination::reply,
         "See\n![second](https://media.example/b%20c.jpg)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().clearRequests();
        client->loads.clear();
        client->dataLoads.clear();
        settings->setWordpressInfo(c.blog ? std::optional(UserSettings::WordpressInfo{blogAddress, "ann", "s3cret"})
                                          : std::nullopt);
        settings->setMicropubInfo(
            c.micropub ? std::optional(UserSettings::MicropubInfo{service().url("/micropub").toString(), micropubToken})
                       : std::nullopt);
        const std::shared_ptr<Item> item = fixtureItem();
        auto viewModel =
            c.reply ? makeViewModel(ComposeViewModel::Reply{item}) : makeViewModel(ComposeViewModel::Post{});
        for (const Image &image : c.images)
            viewModel->insertImage(image);

        const auto outcome = post(*viewModel, c.typed);
        switch (c.destination) {
        case Destination::reply: {
            ASSERT_EQ(client->loads.size(), 1);
            EXPECT_TRUE(client->dataLoads.isEmpty());
            const URLRequest &request = client->lastRequest();
            EXPECT_EQ(request.httpMethod, "POST");
            EXPECT_EQ(request.url.path(), "/posts/reply");
            // The reply call carries the bare token, unlike the Micropub post below, whose token
            // follows the word Bearer.
            EXPECT_EQ(request.value("Authorization"), serviceToken);
            const QUrlQuery query(request.url);
            EXPECT_EQ(query.queryItemValue("id"), item->id());
            // Decoding fully makes the comparison one of plain text. In "@teodor thanks & more"
            // the ampersand has to be encoded in the address, or the text would end before it and
            // the rest would be read as another query item.
            EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), c.sent);
            client->answer(0, "{}");
            break;
        }
        case Destination::blog: {
            EXPECT_TRUE(client->loads.isEmpty());
            ASSERT_EQ(client->dataLoads.size(), 1);
            const URLRequest &request = client->dataLoads.first().request;
            EXPECT_EQ(request.url, QUrl(blogAddress + "/xmlrpc.php"));
            EXPECT_EQ(request.httpMethod, "POST");
            EXPECT_EQ(xmlrpcStrings(request.httpBody.value_or(QByteArray())),
                      QStringList({"ann", "s3cret", "post_content=" + c.sent, "post_status=publish"}));
            // The recorded handler is called by hand with a well-formed answer that names a post
            // id. Without it the outcome would stay open and wait() would fail.
            client->dataLoads.first().completionHandler(
                "<methodResponse><params><param><value><string>7</string></value></"
                "param></params></methodResponse>",
                HTTPURLResponse(request.url, 200, {}), std::nullopt);
            break;
        }
        case Destination::serviceMicropub:
        case Destination::ownMicropub:
            EXPECT_TRUE(client->loads.isEmpty());
            EXPECT_TRUE(client->dataLoads.isEmpty());
            break;
        }
        ASSERT_TRUE(wait(outcome));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->beforeReturn);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_FALSE(outcome->error.has_value());

        // Looked at for every destination, so a reply or a blog post that was also sent to
        // Micropub is noticed.
        const QJsonArray posts = micropubPosts();
        if (c.destination == Destination::serviceMicropub || c.destination == Destination::ownMicropub) {
            ASSERT_EQ(posts.size(), 1);
            const QJsonObject request = posts.first().toObject();
            EXPECT_EQ(request.value("form").toObject().value("content").toArray().first().toString(), c.sent);
            EXPECT_EQ(request.value("headers").toObject().value("Authorization").toString(),
                      "Bearer " + (c.destination == Destination::ownMicropub ? micropubToken : serviceToken));
        } else {
            EXPECT_TRUE(posts.isEmpty());
        }
        EXPECT_EQ(viewModel->numberOfImages(), c.images.size()) << "posting keeps the images";
    }
}

// Has two halves: which blog addresses are accepted and what call address they give, then how each
// kind of answer from a blog is reported.
TEST_F(ComposeViewModelTest, BlogAddressesAndAnswers)
{
    const struct {
        const char *address;
        std::optional<QString> xmlrpc; // none: refused before sending
    } addresses[] = {
        {"https://blog.example", "https://blog.example/xmlrpc.php"},
        {"https://blog.example/", "https://blog.example/xmlrpc.php"},
        {"http://blog.example/wp", "http://blog.example/wp/xmlrpc.php"},
        {"https://blog.example/wp/", "https://blog.example/wp/xmlrpc.php"},
        {"", std::nullopt},
        {"not a url", std::nullopt},
        {"blog.example", std::nullopt},
        {"ftp://blog.example", std::nullopt},
        {"file:///var/www", std::nullopt},
    };
    for (const auto &a : addresses) {
        SCOPED_TRACE(a.address);
        client->dataLoads.clear();
        settings->setWordpressInfo(UserSettings::WordpressInfo{QString::fromUtf8(a.address), "ann", "s3cret"});
        auto viewModel = makeViewModel(ComposeViewModel::Post{});
        const auto outcome = post(*viewModel, "Hello");
        if (a.xmlrpc) {
            ASSERT_EQ(client->dataLoads.size(), 1);
            EXPECT_EQ(client->dataLoads.first().request.url, QUrl(*a.xmlrpc));
            // The body holds the user name and the password, so the request has to ask that
            // redirects stay on the same origin. The redirect test further down checks the effect
            // with the real session.
            EXPECT_TRUE(client->dataLoads.first().request.sameOriginRedirectsOnly);
            // The call carries everything in its body; no header of ours goes with
            // it.
            EXPECT_TRUE(client->dataLoads.first().request.allHTTPHeaderFields().isEmpty());
            // The recorded call is left unanswered, so a completion that had already run would be
            // reporting a post that nobody confirmed.
            EXPECT_EQ(outcome->calls, 0);
        } else {
            EXPECT_TRUE(client->dataLoads.isEmpty());
            // There is no wait here: an unusable address is refused inside post() itself, before
            // anything reaches the client.
            EXPECT_EQ(outcome->calls, 1);
            EXPECT_TRUE(outcome->beforeReturn);
            EXPECT_EQ(kindOf(outcome->error), NetworkingError::Kind::wordPressURLError);
        }
    }

    // The message contains a line break, and the expected outcome has a blank in its place, so the
    // text is fit for a single line. An int member comes before it, so the message has to be found
    // by its name and not by its position.
    const QByteArray fault = "<?xml "
                             "version=\"1.0\"?><methodResponse><fault><value><"
                             "struct><member><name>faultCode</name>"
                             "<value><int>403</int></value></member><member><name>faultString</name>"
                             "<value><string>Incorrect username\nor password.</string></value></member></struct></"
                             "value></fault></methodResponse>";
    // XML-RPC lets a value without a type element stand for a string, so this message has to be
    // read like the typed one above.
    const QByteArray untypedFault = "<methodResponse><fault><value><struct><member><name>faultString</name>"
                                    "<value>Sorry, you are not allowed to publish posts.</value></member>"
                                    "</struct></value></fault></methodResponse>";
    const QByteArray created = "<methodResponse><params><param><value><string>9</string></value></"
                               "param></params></methodResponse>";
    // Status 200 alone does not count as posted; the body must be a complete method response
    // without a fault. A fault is reported with its own message, other answers with their status
    // line. Without a response the transport error decides: a timeout reads "unreachable", while a
    // refused redirect gets its own explanation.
    const struct {
        const char *name;
        std::optional<QByteArray> data;
        int status; // 0: no response
        std::optional<URLError> transport;
        std::string outcome;
    } answers[] = {
        {"created", created, 200, std::nullopt, "posted"},
        {"fault for rejected credentials", fault, 200, std::nullopt, "not accepted: Incorrect username or password."},
        {"fault whose string is untyped", untypedFault, 200, std::nullopt,
         "not accepted: Sorry, you are not allowed to publish posts."},
        // A portal, a proxy or a cut connection is no answer of the blog.
        {"empty 200", QByteArray(), 200, std::nullopt, "not accepted: 200 OK"},
        {"HTML 200", QByteArray("<!DOCTYPE html><html><body>Sign in to the network</body></html>"), 200, std::nullopt,
         "not accepted: 200 OK"},
        {"truncated", created.left(created.size() / 2), 200, std::nullopt, "not accepted: 200 OK"},
        {"server error", QByteArray("<html>oops</html>"), 500, std::nullopt, "not accepted: 500 Internal Server Error"},
        // The blog's refusal is the blog's, not the service's sign-in.
        {"forbidden", QByteArray(), 403, std::nullopt, "not accepted: 403 Forbidden"},
        {"not found", QByteArray(), 404, std::nullopt, "not accepted: 404 Not Found"},
        {"transport failure", std::nullopt, 0, URLError{URLError::Code::timedOut, 0}, "unreachable"},
        {"redirect to another host refused", std::nullopt, 0, URLError{URLError::Code::redirectRefused, 0},
         "not accepted: redirected to another address"},
    };
    settings->setWordpressInfo(UserSettings::WordpressInfo{blogAddress, "ann", "s3cret"});
    for (const auto &a : answers) {
        SCOPED_TRACE(a.name);
        client->dataLoads.clear();
        auto viewModel = makeViewModel(ComposeViewModel::Post{});
        const auto outcome = post(*viewModel, "Hello");
        ASSERT_EQ(client->dataLoads.size(), 1);
        // Stays empty for status 0, as when a connection ends before any response. The transport
        // error is then the only thing the handler has to go by.
        std::optional<HTTPURLResponse> response;
        if (a.status)
            response = HTTPURLResponse(client->dataLoads.first().request.url, a.status, {});
        // The handler runs on the session's queue.
        QThread *queue =
            QThread::create([&] { client->dataLoads.first().completionHandler(a.data, response, a.transport); });
        // The main thread is blocked until the handler has returned, so the handler's captured
        // references stay valid and its result can only be queued for the main thread meanwhile.
        // That the completion then sees the main thread proves the hop. QThread::create() leaves
        // the object to its caller, and a thread may be deleted only once it has finished.
        queue->start();
        queue->wait();
        delete queue;
        ASSERT_TRUE(wait(outcome));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_EQ(outcomeText(outcome->error), a.outcome);
    }
}

// Takes three posts that cannot succeed: a reply whose connection fails, a reply without an item,
// and a post to an unusable Micropub address. The last two are refused without a request, so they
// need no wait.
TEST_F(ComposeViewModelTest, ReplyFailureAndUnusableMicropubAddress)
{
    auto reply = makeViewModel(ComposeViewModel::Reply{fixtureItem()});
    auto outcome = post(*reply, "Thanks");
    ASSERT_EQ(client->loads.size(), 1);
    client->failTransport(0);
    ASSERT_TRUE(wait(outcome));
    EXPECT_EQ(outcomeText(outcome->error), "unreachable");

    // A reply without its post sends nothing.
    auto orphan = makeViewModel(ComposeViewModel::Reply{nullptr});
    EXPECT_EQ(orphan->startText(), "@ ");
    outcome = post(*orphan, "To nobody");
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(kindOf(outcome->error), NetworkingError::Kind::invalidInput);
    // The one load is still the first reply's, as the list was not cleared; the orphan has added
    // none.
    EXPECT_EQ(client->loads.size(), 1);

    settings->setMicropubInfo(UserSettings::MicropubInfo{"javascript:alert(1)", micropubToken});
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    outcome = post(*viewModel, "Nowhere");
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->beforeReturn);
    EXPECT_EQ(kindOf(outcome->error), NetworkingError::Kind::micropubURLError);
    // An unusable endpoint of the user's own must not make the post fall back to the service's
    // Micropub, which would publish it somewhere the user did not choose.
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(ComposeViewModelTest, ModesGiveTheirStartTextAndButtons)
{
    const std::shared_ptr<Item> item = fixtureItem();
    // Decoded separately from the same fixture, so that taking the user name away here leaves the
    // plain reply case with its name. The author is changed in a local copy and takes effect only
    // through setAuthor().
    std::shared_ptr<Item> anonymous = Item::fromDictionary(PostFixtures::item(QStringLiteral("5218666")));
    Author author = anonymous->author();
    author.username.reset();
    anonymous->setAuthor(author);
    const Image shared{"shared.jpg", QUrl("https://media.example/shared.jpg")};

    // Expected values depend on the mode alone. Without a user name the mention shrinks to "@ ",
    // and sharing a link or text offers no image upload, whereas sharing an image, replying and
    // posting do.
    const struct {
        const char *name;
        ComposeViewModel::Mode mode;
        QString startText;
        bool canUploadImage;
        std::shared_ptr<Item> replyItem;
    } cases[] = {
        {"share link", ComposeViewModel::ShareURL{QUrl("https://site.example/a?b=1"), "A page"},
         "[A page](https://site.example/a?b=1)", false, nullptr},
        {"share link without title", ComposeViewModel::ShareURL{QUrl("https://site.example/"), ""},
         "[](https://site.example/)", false, nullptr},
        {"share image", ComposeViewModel::ShareImage{shared}, "", true, nullptr},
        {"share text", ComposeViewModel::ShareText{"Shared words"}, "Shared words", false, nullptr},
        {"reply", ComposeViewModel::Reply{item}, "@" + item->author().username.value_or("?") + " ", true, item},
        {"reply to an author without user name", ComposeViewModel::Reply{anonymous}, "@ ", true, anonymous},
        {"post", ComposeViewModel::Post{}, "", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A configured blog switches imageUploadEnabled() off in every mode and leaves
        // canUploadImage() as it was, so the two answer different questions and have to be asked
        // separately.
        for (bool blog : {false, true}) {
            settings->setWordpressInfo(blog ? std::optional(UserSettings::WordpressInfo{blogAddress, "ann", "pw"})
                                            : std::nullopt);
            auto viewModel = makeViewModel(c.mode);
            int updates = 0;
            viewModel->didUpdateImages = [&] { ++updates; };
            EXPECT_EQ(viewModel->startText(), c.startText);
            // Read a second time on purpose: for a shared image, repeated reading must not attach
            // the image again, which the count below would show as 2.
            EXPECT_EQ(viewModel->startText(), c.startText);
            EXPECT_EQ(viewModel->canUploadImage(), c.canUploadImage);
            EXPECT_EQ(viewModel->imageUploadEnabled(), !blog);
            EXPECT_EQ(viewModel->replyItem(), c.replyItem);
            const bool sharesImage = std::holds_alternative<ComposeViewModel::ShareImage>(c.mode);
            ASSERT_EQ(viewModel->numberOfImages(), sharesImage ? 1 : 0) << "read twice, attached once";
            if (sharesImage) {
                EXPECT_EQ(viewModel->image(0), shared);
            }
            // A shared image is there from the start and is not announced; didUpdateImages is for
            // changes made later.
            EXPECT_EQ(updates, 0);
            EXPECT_EQ(viewModel->imageState(), ImageState::idle());
        }
    }
}

// A shared or inserted link stays one link whatever its title and address
// hold: the title's brackets and backslashes are escaped, the address's
// parentheses and blanks percent-encoded.
TEST_F(ComposeViewModelTest, LinkTextKeepsTheWholeTitleAsTheLinksText)
{
    // The literals double each backslash. The title back\slash ] must come out as back\\slash \],
    // since a bare closing bracket would end the link's text early. Parentheses in a title stay as
    // they are, because only those in the address could end the link.
    const struct {
        const char *title;
        const char *address;
        const char *link;
    } cases[] = {
        {"A page", "https://example.org/a", "[A page](https://example.org/a)"},
        {"A [bracketed] title (x)", "https://example.org/a", "[A \\[bracketed\\] title (x)](https://example.org/a)"},
        {"back\\slash ]", "https://example.org/a", "[back\\\\slash \\]](https://example.org/a)"},
        {"Wiki", "https://en.example/wiki/Tea_(drink)", "[Wiki](https://en.example/wiki/Tea_%28drink%29)"},
        {"Spaced", "https://example.org/a b", "[Spaced](https://example.org/a%20b)"},
        {"", "https://example.org/", "[](https://example.org/)"},
    };
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(viewModel->linkText(QUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.link));
    }
    // The share mode builds its start text by the same rules, so the title and the address are
    // escaped there too.
    auto shared = makeViewModel(ComposeViewModel::ShareURL{QUrl("https://example.org/(x)"), "A [b]"});
    EXPECT_EQ(shared->startText(), "[A \\[b\\]](https://example.org/%28x%29)");
}

// Signing in matters only when the service itself receives the post. A blog or an own endpoint
// lifts the need for new posts but not for replies, which go to the service in any case: signed
// out with an own endpoint, a post needs no sign-in and a reply does.
TEST_F(ComposeViewModelTest, SignInIsNeededOnlyWhereTheServiceTakesThePost)
{
    const UserSettings::WordpressInfo blog{"https://blog.example", "ann", "s3cret"};
    const UserSettings::MicropubInfo own{"https://own.example/micropub", micropubToken};
    const struct {
        const char *name;
        bool signedIn;
        bool withBlog;
        bool withOwnEndpoint;
        bool reply;
        bool needsSignIn;
    } cases[] = {
        {"signed in", true, false, false, false, false},
        {"signed out", false, false, false, false, true},
        {"signed out, reply", false, false, false, true, true},
        {"signed out with a blog", false, true, false, false, false},
        {"signed out with an own endpoint", false, false, true, false, false},
        {"signed out, reply with an own endpoint", false, false, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settings->setToken(c.signedIn ? serviceToken : QString());
        settings->setUsername(c.signedIn ? QStringLiteral("mara") : QString());
        settings->setWordpressInfo(c.withBlog ? std::optional(blog) : std::nullopt);
        settings->setMicropubInfo(c.withOwnEndpoint ? std::optional(own) : std::nullopt);
        // Reply and Post are different types, so one branch is turned into a Mode by hand to give
        // the conditional expression a common type.
        auto viewModel = makeViewModel(c.reply ? ComposeViewModel::Mode(ComposeViewModel::Reply{fixtureItem()})
                                               : ComposeViewModel::Post{});
        EXPECT_EQ(viewModel->needsSignIn(), c.needsSignIn);
    }
    settings->setUsername(QString());
}

// Follows one list of images through inserting, removing and viewing in the gallery. The gallery's
// data source keeps a list of its own and tells the view model about a removal only through a
// callback.
TEST_F(ComposeViewModelTest, ImageListAndGallery)
{
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    int updates = 0;
    viewModel->didUpdateImages = [&] { ++updates; };
    const Image a{"a", QUrl("https://media.example/a.jpg")};
    const Image b{"b", QUrl("https://media.example/b.jpg")};
    const Image c{"c", QUrl("https://media.example/c.jpg")};

    // With no images the requested index is handed back unchanged, so it says nothing about
    // whether an image exists there.
    auto empty = viewModel->galleryDataSource(3);
    EXPECT_EQ(empty->index(), 3);
    EXPECT_TRUE(empty->media().isEmpty());

    for (const Image &image : {a, b, c})
        viewModel->insertImage(image);
    EXPECT_EQ(updates, 3);
    // Covers a negative index, the first one past the end of three images and one far beyond it.
    // Each must leave the list alone.
    for (int index : {-1, 3, 42}) {
        viewModel->removeImage(index);
        EXPECT_EQ(viewModel->numberOfImages(), 3);
    }
    EXPECT_EQ(updates, 3) << "out-of-range removals announce nothing";

    auto gallery = viewModel->galleryDataSource(1);
    EXPECT_EQ(gallery->index(), 1);
    ASSERT_EQ(gallery->media().size(), 3);
    EXPECT_EQ(gallery->media()[2].url, c.link());
    EXPECT_FALSE(gallery->media()[2].isVideo);
    gallery->removeAtIndex()(1); // the default ignores it
    EXPECT_EQ(viewModel->numberOfImages(), 3);

    // The compose screen's callback removes the image from the post; the data
    // source's own list is the gallery's to change.
    std::weak_ptr<ComposeViewModel> weakViewModel = viewModel;
    // The callback holds the view model weakly, so an open gallery does not keep a closed compose
    // screen's view model alive, and a removal that comes too late does nothing.
    gallery->setRemoveAtIndex([weakViewModel](int index) {
        if (auto strong = weakViewModel.lock())
            strong->removeImage(index);
    });
    // Removing index 1 from a, b, c leaves a, c, so c moves down to index 1. The fourth update is
    // this removal after three insertions. The gallery still lists three images until setMedia()
    // gives it a new list.
    gallery->removeAtIndex()(1);
    EXPECT_EQ(updates, 4);
    ASSERT_EQ(viewModel->numberOfImages(), 2);
    EXPECT_EQ(viewModel->image(0), a);
    EXPECT_EQ(viewModel->image(1), c);
    EXPECT_EQ(gallery->media().size(), 3);
    gallery->setMedia({gallery->media()[0], gallery->media()[2]});
    EXPECT_EQ(gallery->media().size(), 2);
    // Clearing the callback has to leave something callable behind, as the gallery calls the
    // result of removeAtIndex() without testing it first.
    gallery->setRemoveAtIndex(nullptr);
    gallery->removeAtIndex()(0);
    EXPECT_EQ(viewModel->numberOfImages(), 2);
}

TEST_F(ComposeViewModelTest, UploadReportsItsStateAndAttachesTheImage)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);

    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    QList<ImageState> states;
    int updates = 0;
    // Checks on every change that imageState() already gives the announced state, so a screen may
    // read either one inside the callback.
    viewModel->didChangeImageState = [&](ImageState state) {
        states << state;
        EXPECT_EQ(viewModel->imageState(), state);
    };
    viewModel->didUpdateImages = [&] { ++updates; };
    viewModel->upload(picture);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), ImageState::uploading(0.0f)) << "announced before upload() returns";
    ASSERT_TRUE(runUntil([&] { return !states.last().isUploading(); }));
    EXPECT_EQ(states.last(), ImageState::idle());
    // Takes every state but the last. An idle in between would make the screen look finished while
    // the upload was still running.
    for (const ImageState &state : states.mid(0, states.size() - 1)) {
        EXPECT_TRUE(state.isUploading());
        EXPECT_GE(state.fractionCompleted(), 0.0f);
        EXPECT_LE(state.fractionCompleted(), 1.0f);
    }
    ASSERT_EQ(viewModel->numberOfImages(), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(viewModel->image(0).title().endsWith(".jpg"));
    EXPECT_EQ(viewModel->image(0).link().host(), "127.0.0.1");

    // A failed upload returns to idle, attaches nothing and says why.
    states.clear();
    QList<std::string> failures;
    viewModel->didFailImageUpload = [&](const AnyError &error) {
        // The state is back to idle before the failure is announced, so a handler that starts
        // another upload or shows an alert does not find the old one still marked as running.
        EXPECT_EQ(viewModel->imageState(), ImageState::idle());
        failures << outcomeText(error);
    };
    service().control("fail", QUrlQuery{{"path", "/micropub/media"}, {"status", "500"}, {"body", "{}"}});
    viewModel->upload(picture);
    // The list was cleared above, so it is tested for being empty first; last() on an empty list
    // is not allowed.
    ASSERT_TRUE(runUntil([&] { return !states.isEmpty() && !states.last().isUploading(); }));
    EXPECT_EQ(viewModel->numberOfImages(), 1);
    EXPECT_EQ(failures, QList<std::string>{"not accepted: 500 Internal Server Error"});

    // Cancelling with nothing running still announces idle.
    states.clear();
    viewModel->cancelImageUpload();
    EXPECT_EQ(states, QList<ImageState>{ImageState::idle()});
}

TEST_F(ComposeViewModelTest, CancelledUploadIsNeverAttached)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    // Holds the upload's answer back for a second. That opens the gap this test needs, in which
    // all bytes are sent but the image's address has not come back.
    service().control("delay", QUrlQuery{{"path", "/micropub/media"}, {"ms", "1000"}});

    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    QList<ImageState> states;
    int failures = 0;
    viewModel->didChangeImageState = [&](ImageState state) { states << state; };
    viewModel->didFailImageUpload = [&](const AnyError &) { ++failures; };
    viewModel->upload(picture);
    // Full progress with no idle state yet means the upload is in that gap. Cancelling earlier
    // would only test a transfer that was cut short.
    ASSERT_TRUE(runUntil([&] { return states.size() > 1 && states.last().fractionCompleted() == 1.0f; }));
    viewModel->cancelImageUpload();
    // Counted after the cancel, so the last state counted must be the idle that the cancel
    // announced. With uploading 0, uploading 1 and idle the count is 3, and the check below starts
    // at index 2, the idle itself.
    const qsizetype atCancel = states.size();
    ASSERT_TRUE(runUntil([&] { return service().hasAnswered("/micropub/media"); }));
    letLateEventsArrive();
    for (const ImageState &state : states.mid(atCancel - 1))
        EXPECT_EQ(state, ImageState::idle()) << "no progress after the cancel";
    EXPECT_EQ(viewModel->numberOfImages(), 0);
    EXPECT_EQ(viewModel->imageState(), ImageState::idle());
    EXPECT_EQ(failures, 0) << "a cancel is no failure";
}

// Starts a second upload while the end of a cancelled first one is still on its way. That end
// belongs to the first upload and must neither set the state to idle nor attach an image.
TEST_F(ComposeViewModelTest, CancelledUploadsLateEndLeavesTheNextUploadRunning)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    QList<ImageState> states;
    viewModel->didChangeImageState = [&](ImageState state) { states << state; };
    viewModel->upload(picture);
    viewModel->cancelImageUpload(); // its end arrives later on the main queue
    // Drops the states of the first upload and its cancel, so that what follows is judged for the
    // second upload alone.
    states.clear();
    viewModel->upload(picture);
    ASSERT_TRUE(runUntil([&] { return viewModel->numberOfImages() == 1; }));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), ImageState::idle());
    for (const ImageState &state : states.mid(0, states.size() - 1))
        EXPECT_TRUE(state.isUploading()) << "idle while the second upload ran";
}

TEST_F(ComposeViewModelTest, UploadOutlivingItsViewModelReportsNothing)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    int calls = 0;
    viewModel->didChangeImageState = [&](ImageState) { ++calls; };
    viewModel->upload(picture);
    // The one call is the uploading state that upload() announces before it returns. The count
    // must still be 1 at the end.
    EXPECT_EQ(calls, 1);
    // Gives up the test's only reference while the upload is under way. The request still runs to
    // its answer, as the next line expects, but its progress and result have nobody left to report
    // to.
    viewModel.reset();
    ASSERT_TRUE(runUntil([&] { return service().hasAnswered("/micropub/media"); }));
    letLateEventsArrive();
    EXPECT_EQ(calls, 1);
}

// Statuses 307 and 308 tell a client to repeat the same method with the same body. For a blog call
// that body contains the password, so following such a redirect would hand it to whichever host
// the answer names.
TEST_F(ComposeViewModelTest, BlogPasswordFollowsNoRedirectToAnotherHost)
{
    ServiceStandIn elsewhere;
    ASSERT_TRUE(elsewhere.isRunning());
    for (const char *status : {"307", "308"}) {
        SCOPED_TRACE(status);
        service().reset();
        elsewhere.reset();
        service().control(
            "redirect",
            QUrlQuery{{"path", "/blog/xmlrpc.php"}, {"status", status}, {"to", elsewhere.baseUrl().toString()}});
        settings->setWordpressInfo(UserSettings::WordpressInfo{service().url("/blog").toString(), "ann", "s3cret"});
        // Uses the real session, because the recording client keeps requests and follows no
        // redirects.
        auto viewModel =
            std::make_shared<ComposeViewModel>(ComposeViewModel::Post{}, settings, URLSessionClient::shared());
        const auto outcome = post(*viewModel, "Redirected");
        ASSERT_TRUE(wait(outcome));
        EXPECT_TRUE(outcome->error.has_value());
        EXPECT_EQ(service().requests("/blog/xmlrpc.php").size(), 1);
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the password went to another host";
    }
}

// Covers the two calls that work apart from the mode's own destination: reply() takes its item as
// an argument, and postHostedBlog() goes to the default site's Micropub address through the
// client.
TEST_F(ComposeViewModelTest, DirectReplyAndHostedBlogPost)
{
    auto viewModel = makeViewModel(ComposeViewModel::Post{});
    viewModel->insertImage(Image{"a", QUrl("https://media.example/a.jpg")});
    const std::shared_ptr<Item> item = fixtureItem();

    // The outer optional tells whether the completion has run, the inner one whether it brought an
    // error. A single optional could not tell a success from a call still pending.
    std::optional<std::optional<AnyError>> replied;
    viewModel->reply(item, "Plain reply", [&](std::optional<AnyError> error) { replied = error; });
    ASSERT_EQ(client->loads.size(), 1);
    EXPECT_EQ(QUrlQuery(client->lastRequest().url).queryItemValue("text", QUrl::FullyDecoded), "Plain reply")
        << "no image lines";
    client->answer(0, "{}");
    ASSERT_TRUE(runUntil([&] { return replied.has_value(); }));
    EXPECT_FALSE(replied->has_value());

    int finished = 0;
    viewModel->postHostedBlog("On my site", [&] { ++finished; });
    ASSERT_EQ(client->loads.size(), 2);
    const URLRequest &request = client->lastRequest();
    EXPECT_EQ(request.url.host(), settings->defaultSite());
    EXPECT_EQ(request.url.path(), "/micropub");
    EXPECT_EQ(request.value("Authorization"), "Bearer " + serviceToken);
    // Index 1, because the answered reply still stands at index 0. This completion takes no error,
    // so the caller learns only that the attempt has ended.
    client->failTransport(1);
    ASSERT_TRUE(runUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1) << "also after a failure";
}

namespace {

enum class Road { reply, micropub, blog };

const char *routeOf(Road road)
{
    switch (road) {
    case Road::reply:
        return "/posts/reply";
    case Road::micropub:
        return "/micropub";
    case Road::blog:
        return "/blog/xmlrpc.php";
    }
    return "";
}

} // namespace

// Through the real session: whatever answers, the post is either made once
// and reported as made, or reported as failed so the screen keeps the text.
TEST_F(ComposeViewModelTest, EveryRoadReportsOnlyAPostThatHappenedAndSendsItOnce)
{
    // The truncated case keeps the first 60 characters of this. The opening tags up to value take
    // 59, so the cut falls just after the bracket that would open the string element, and the
    // answer has neither an id nor an end.
    const QByteArray created = "<?xml "
                               "version=\"1.0\"?><methodResponse><params><param><"
                               "value><string>9</string></value>"
                               "</param></params></methodResponse>";
    const QByteArray fault = "<methodResponse><fault><value><struct><member><name>faultCode</name><value><int>500</int>"
                             "</value></member><member><name>faultString</name><value><string>Content, title, and "
                             "excerpt are empty.</string></value></member></struct></value></fault></methodResponse>";
    const QByteArray portal = "<!DOCTYPE html><html><body><form>Sign in to the "
                              "network</form></body></html>";
    const QString tooLong =
        QStringLiteral("{\"error\":\"invalid_request\",\"error_description\":\"Content is too long\"}");
    // The control called fail sets any status and body, so it also supplies the 200 answers, the
    // blog's success among them. A Micropub error_description is preferred to its error code,
    // hence "Content is too long". A 401 to a reply or a 403 to a Micropub post reads as a refused
    // sign-in, whereas a blog's 401 does not, since the service's token plays no part there.
    const struct {
        const char *name;
        Road road;
        const char *control; // applied to the post's route; none: the stand-in answers
        QJsonObject rule;
        std::string outcome;
    } cases[] = {
        {"reply made", Road::reply, nullptr, {}, "posted"},
        {"reply, empty 200", Road::reply, "fail", {{"status", 200}, {"body", ""}}, "not accepted: 200 OK"},
        {"reply, HTML 200",
         Road::reply,
         "fail",
         {{"status", 200}, {"body", QString::fromLatin1(portal)}},
         "not accepted: 200 OK"},
        {"reply, 400 naming its error",
         Road::reply,
         "fail",
         {{"status", 400}, {"body", "{\"error\":\"The reply has no text\"}"}},
         "not accepted: The reply has no text"},
        {"reply, 401",
         Road::reply,
         "fail",
         {{"status", 401}, {"body", "{\"error\":\"unauthorized\"}"}},
         "sign-in refused"},
        {"reply, 500 page", Road::reply, "fail", {{"status", 500}}, "not accepted: 500 Internal Server Error"},
        {"reply, connection lost", Road::reply, "drop", {}, "unreachable"},
        {"Micropub post made", Road::micropub, nullptr, {}, "posted"},
        {"Micropub, empty 200", Road::micropub, "fail", {{"status", 200}, {"body", ""}}, "not accepted: 200 OK"},
        {"Micropub, HTML 200",
         Road::micropub,
         "fail",
         {{"status", 200}, {"body", QString::fromLatin1(portal)}},
         "not accepted: 200 OK"},
        {"Micropub, 400 with a description",
         Road::micropub,
         "fail",
         {{"status", 400}, {"body", tooLong}},
         "not accepted: Content is too long"},
        {"Micropub, 403",
         Road::micropub,
         "fail",
         {{"status", 403}, {"body", "{\"error\":\"forbidden\"}"}},
         "sign-in refused"},
        {"Micropub, connection lost", Road::micropub, "drop", {}, "unreachable"},
        {"blog post made", Road::blog, "fail", {{"status", 200}, {"body", QString::fromLatin1(created)}}, "posted"},
        {"blog, fault",
         Road::blog,
         "fail",
         {{"status", 200}, {"body", QString::fromLatin1(fault)}},
         "not accepted: Content, title, and excerpt are empty."},
        {"blog, empty 200", Road::blog, "fail", {{"status", 200}, {"body", ""}}, "not accepted: 200 OK"},
        {"blog, HTML 200",
         Road::blog,
         "fail",
         {{"status", 200}, {"body", QString::fromLatin1(portal)}},
         "not accepted: 200 OK"},
        {"blog, truncated",
         Road::blog,
         "fail",
         {{"status", 200}, {"body", QString::fromLatin1(created.left(60))}},
         "not accepted: 200 OK"},
        {"blog, 401", Road::blog, "fail", {{"status", 401}, {"body", "{}"}}, "not accepted: 401 Unauthorized"},
        {"blog, connection lost", Road::blog, "drop", {}, "unreachable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        // Cleared for every case, because a blog left from an earlier one would draw the Micropub
        // posts to itself.
        settings->setWordpressInfo(std::nullopt);
        if (c.road == Road::blog)
            settings->setWordpressInfo(UserSettings::WordpressInfo{service().url("/blog").toString(), "ann", "s3cret"});
        const QString route = QString::fromLatin1(routeOf(c.road));
        if (c.control) {
            QJsonObject rule = c.rule;
            // The dollar sign ends the match at the route, so a rule for /micropub does not also
            // take in /micropub/media.
            rule.insert("path", route + "$");
            rule.insert("method", "POST");
            const auto set = TestHttp::send("POST", service().url("/__control/" + QString::fromLatin1(c.control)),
                                            QJsonDocument(rule).toJson(), {{"Content-Type", "application/json"}});
            ASSERT_EQ(set.status, 200) << set.body.toStdString();
        }
        auto viewModel = std::make_shared<ComposeViewModel>(
            c.road == Road::reply ? ComposeViewModel::Mode(ComposeViewModel::Reply{fixtureItem()})
                                  : ComposeViewModel::Post{},
            settings, URLSessionClient::shared());
        const auto outcome = post(*viewModel, "Once only");
        ASSERT_TRUE(wait(outcome));
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcomeText(outcome->error), c.outcome);
        EXPECT_EQ(service().requests(route).size(), 1) << "sent exactly once";
    }
}

// A text can hold half of a surrogate pair, for instance when an emoji is cut in two. UTF-8 has no
// form for that half, so each road has to send U+FFFD in its place, with the words on both sides
// intact and the post still made.
TEST_F(ComposeViewModelTest, LoneSurrogateBecomesAReplacementCharacterOnEveryRoad)
{
    // 0xD83D is a high surrogate that needs a low one after it; here a blank follows.
    const QString typed = QStringLiteral("broken ") + QChar(0xD83D) + QStringLiteral(" emoji");
    const QString sent = QStringLiteral("broken \uFFFD emoji");
    const QByteArray created = "<methodResponse><params><param><value><string>9</"
                               "string></value></param></params>"
                               "</methodResponse>";
    for (const Road road : {Road::reply, Road::micropub, Road::blog}) {
        const QString route = QString::fromLatin1(routeOf(road));
        SCOPED_TRACE(route.toStdString());
        service().reset();
        settings->setWordpressInfo(std::nullopt);
        if (road == Road::blog) {
            settings->setWordpressInfo(UserSettings::WordpressInfo{service().url("/blog").toString(), "ann", "s3cret"});
            service().control(
                "fail", QUrlQuery{{"path", route + "$"}, {"status", "200"}, {"body", QString::fromLatin1(created)}});
        }
        auto viewModel = std::make_shared<ComposeViewModel>(
            road == Road::reply ? ComposeViewModel::Mode(ComposeViewModel::Reply{fixtureItem()})
                                : ComposeViewModel::Post{},
            settings, URLSessionClient::shared());
        const auto outcome = post(*viewModel, typed);
        ASSERT_TRUE(wait(outcome));
        EXPECT_FALSE(outcome->error.has_value());
        const QJsonArray log = service().requests(route);
        ASSERT_EQ(log.size(), 1);
        const QJsonObject request = log.first().toObject();
        // The text travels in a different place on each road: in the query of a reply, in a form
        // field for Micropub and in a struct member of the blog's XML body. Each is encoded in its
        // own way, so each has to be checked.
        switch (road) {
        case Road::reply:
            EXPECT_EQ(request.value("query").toObject().value("text").toArray().first().toString(), sent);
            break;
        case Road::micropub:
            EXPECT_EQ(request.value("form").toObject().value("content").toArray().first().toString(), sent);
            break;
        case Road::blog:
            EXPECT_TRUE(xmlrpcStrings(request.value("body").toString().toUtf8()).contains("post_content=" + sent));
            break;
        }
    }
}
