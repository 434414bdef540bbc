#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/MediaEndpoint.h"
#include "TepoKit/Network/MicropubRequestController.h"
#include "TepoKit/Network/NetworkingError.h"

#include "tests/TepoKit/Posting/PostingTest.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClient.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace PostingTest;

namespace {

// Filled in by the two callbacks of startUpload() and read by the test afterwards. It is held
// through a shared_ptr that both callbacks copy, so a callback arriving after a test has stopped
// waiting still writes to live memory. `calls` is a counter and not a flag, because a flag would
// hide a completion that runs twice.
struct UploadOutcome {
    int calls = 0;
    bool onMainThread = false;
    // Image and error are both empty before the completion has run and also after a cancelled
    // upload; `calls` tells the two apart.
    std::optional<ComposeViewModelImage> image;
    std::optional<AnyError> error;
    QList<float> progress;
    bool progressOffMain = false;
    int progressAfterCompletion = 0;
};

// Gives neighbouring pixels different colours, so the encoder gets real content and not a flat
// area. The remainders keep the channels within 0 to 255 for larger sizes: pixel (70, 10) gets red
// 280 % 256 = 24, green 50 and blue 80.
QImage makeImage(int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, (x + y) % 256));
    return image;
}

class MicropubTest : public PostingStandInTest<MicropubTest> {
protected:
    MicropubEndpoint customEndpoint() const
    {
        return MicropubEndpoint::custom({service().url(QStringLiteral("/micropub")).toString(), micropubToken});
    }

    // With `wait` the call returns once the completion has run or runUntil gives up. Without it
    // the record comes back straight after controller->post(), which is how a test sees a
    // completion that ran inside the call itself.
    std::shared_ptr<PostOutcome> post(const QString &text, const MicropubEndpoint &endpoint, bool wait = true)
    {
        auto outcome = std::make_shared<PostOutcome>();
        controller->post(text, endpoint, [outcome](std::optional<AnyError> error) {
            ++outcome->calls;
            // `returned` is still false while controller->post() is on the stack, so
            // `beforeReturn` becomes true just for a completion that runs synchronously.
            outcome->beforeReturn = !outcome->returned;
            outcome->onMainThread = DispatchQueue::isMainThread();
            outcome->error = std::move(error);
        });
        outcome->returned = true;
        if (wait) {
            // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a
            // value. After a timeout the caller gets a record with `calls` still 0. The extra
            // processEvents() gives a second completion that is already queued the chance to be
            // counted.
            EXPECT_TRUE(runUntil([outcome] { return outcome->calls > 0; }));
            QCoreApplication::processEvents();
        }
        return outcome;
    }

    // Returns without running the event loop. The caller decides when events are processed, which
    // the cancel tests need in order to stop the upload at a chosen stage.
    std::shared_ptr<UploadOutcome> startUpload(const QImage &image, const MicropubEndpoint &endpoint)
    {
        auto outcome = std::make_shared<UploadOutcome>();
        controller->upload(
            image, endpoint,
            [outcome](float fraction) {
                outcome->progress << fraction;
                // Accumulates with |=, so one report from another thread stays visible even if
                // later reports come on the main thread.
                outcome->progressOffMain |= !DispatchQueue::isMainThread();
                // Compared at the moment of the report: a fraction that arrives once the
                // completion has been counted is recorded here as late, which the progress list
                // alone could not show.
                if (outcome->calls > 0)
                    ++outcome->progressAfterCompletion;
            },
            [outcome](std::optional<ComposeViewModelImage> image, std::optional<AnyError> error) {
                ++outcome->calls;
                outcome->onMainThread = DispatchQueue::isMainThread();
                outcome->image = std::move(image);
                outcome->error = std::move(error);
            });
        return outcome;
    }

    // Waits for the completion and then a little longer. Tests that expect calls == 1 or
    // progressAfterCompletion == 0 depend on that second wait; without it a late callback would go
    // unnoticed.
    std::shared_ptr<UploadOutcome> upload(const QImage &image, const MicropubEndpoint &endpoint)
    {
        auto outcome = startUpload(image, endpoint);
        EXPECT_TRUE(runUntil([outcome] { return outcome->calls > 0; }));
        // So "exactly once" and "nothing after" hold.
        letLateEventsArrive();
        return outcome;
    }

    static QJsonArray logged(const QString &route, const QString &method = {})
    {
        QJsonArray matching;
        for (const QJsonValue &entry : service().requests()) {
            const QJsonObject request = entry.toObject();
            if (request.value("route").toString() == route &&
                (method.isEmpty() || request.value("method").toString() == method))
                matching.append(request);
        }
        return matching;
    }

    // googletest builds a new fixture for each test, so a controller is not carried from one test
    // to the next. A test that needs another client, or a fresh start after a cancel, assigns a
    // new one.
    std::shared_ptr<MicropubRequestController> controller = std::make_shared<MicropubRequestController>();
};

} // namespace

TEST_F(MicropubTest, PostSendsTheFormToTheServiceEndpoint)
{
    // Pairs a text with its expected percent-encoding. A space becomes %20 and a literal plus %2B,
    // because a form decoder would read a bare plus as a space. The accented letter is encoded as
    // its two UTF-8 bytes, C3 A9; the asterisk, hyphen, dot and underscore stay as they are, but
    // the tilde does not.
    const struct {
        QString text;
        QString encoded;
    } cases[] = {
        {"Hello world", "Hello%20world"}, {"1+1 & done!", "1%2B1%20%26%20done%21"}, {"caf\u00e9", "caf%C3%A9"},
        {"AZaz09*-._", "AZaz09*-._"},     {"~line\nbreak", "%7Eline%0Abreak"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        service().clearRequests();
        const auto outcome = post(c.text, MicropubEndpoint::micropub());
        EXPECT_EQ(outcome->calls, 1);
        // With a usable address the completion has to come after post() has returned. Addresses
        // rejected up front behave the other way round, as
        // AddressesThatMustNotGetTheTokenFailBeforeSending checks.
        EXPECT_FALSE(outcome->beforeReturn);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_FALSE(outcome->error.has_value());

        const QJsonArray posts = logged("/micropub", "POST");
        ASSERT_EQ(posts.size(), 1);
        const QJsonObject request = posts.first().toObject();
        const QJsonObject headers = request.value("headers").toObject();
        EXPECT_EQ(headers.value("Authorization").toString(), "Bearer " + serviceToken);
        EXPECT_EQ(headers.value("Content-Type").toString(), "application/x-www-form-urlencoded");
        // Sorted so that the order of the fields in the body doesn't matter. Splitting at '&' is
        // sound because an ampersand in the text is encoded: "1+1 & done!" still gives exactly
        // three pairs.
        QStringList pairs = request.value("body").toString().split('&');
        pairs.sort();
        EXPECT_EQ(pairs, QStringList({"content=" + c.encoded, "h=entry", "name="}));
        EXPECT_EQ(request.value("form").toObject().value("content").toArray().first().toString(), c.text);
    }
}

// The log is not cleared between the post and the upload, so one loop can check the token on both,
// including the request to the media endpoint that was learned from the configuration.
TEST_F(MicropubTest, ConfiguredEndpointGetsOnlyItsOwnToken)
{
    const auto posted = post("Own endpoint", customEndpoint());
    EXPECT_FALSE(posted->error.has_value());
    const auto uploaded = upload(makeImage(), customEndpoint());
    EXPECT_TRUE(uploaded->image.has_value());

    const QJsonArray requests = service().requests();
    ASSERT_EQ(requests.size(),
              3); // the post, the configuration query, the upload
    for (const QJsonValue &entry : requests) {
        const QJsonObject request = entry.toObject();
        SCOPED_TRACE(request.value("path").toString().toStdString());
        EXPECT_EQ(request.value("headers").toObject().value("Authorization").toString(), "Bearer " + micropubToken);
        EXPECT_LT(request.value("status").toInt(), 300);
    }
    EXPECT_EQ(requests[1].toObject().value("path").toString(), "/micropub?q=config");
}

// Nothing is sent here: the request is inspected as built, and the parser is fed bodies directly.
TEST_F(MicropubTest, ConfigurationQueryOfTheServiceEndpoint)
{
    const Resource<MediaEndpoint> resource = MediaEndpoint::get(MicropubEndpoint::micropub());
    EXPECT_FALSE(resource.addressError().has_value());
    EXPECT_EQ(resource.urlRequest.url, service().url("/micropub?q=config"));
    EXPECT_EQ(resource.urlRequest.httpMethod, "GET");
    EXPECT_EQ(resource.urlRequest.value("Authorization"), "Bearer " + serviceToken);

    // Apart from the first, these are valid JSON without a usable address: the key is missing, its
    // value is a number, null or no URL, or the top level is an array or a bare string. They must
    // end as cannotParse and not as a success with an empty URL.
    const struct {
        const char *body;
        std::optional<QString> mediaEndpoint;
    } answers[] = {
        {R"({"media-endpoint": "https://media.example/up"})", QStringLiteral("https://media.example/up")},
        {R"({"syndicate-to": []})", std::nullopt},
        {R"({"media-endpoint": 7})", std::nullopt},
        {R"({"media-endpoint": null})", std::nullopt},
        {R"({"media-endpoint": "not a url"})", std::nullopt},
        {R"(["media-endpoint"])", std::nullopt},
        {R"("https://media.example/up")", std::nullopt},
    };
    for (const auto &answer : answers) {
        SCOPED_TRACE(answer.body);
        const Result<MediaEndpoint> result = resource.parse()(QByteArray(answer.body));
        if (answer.mediaEndpoint) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->mediaEndpoint, QUrl(*answer.mediaEndpoint));
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().as<NetworkingError>()->kind(), NetworkingError::Kind::cannotParse);
        }
    }
}

TEST_F(MicropubTest, AddressesThatMustNotGetTheTokenFailBeforeSending)
{
    // Covers an empty address, text and a path without a scheme, schemes other than http and
    // https, a missing host and a space inside the host.
    for (const char *address : {"", "not a url", "micropub", "ftp://127.0.0.1/micropub", "file:///etc/passwd",
                                "javascript:alert(1)", "http://", "http://exa mple.org/micropub"}) {
        SCOPED_TRACE(address);
        service().clearRequests();
        const MicropubEndpoint endpoint = MicropubEndpoint::custom({QString::fromUtf8(address), micropubToken});

        // Called without waiting because the completion is expected inside post() itself; running
        // the event loop first would blur that.
        const auto posted = post("Never sent", endpoint, false);
        EXPECT_EQ(posted->calls, 1);
        EXPECT_TRUE(posted->beforeReturn);
        EXPECT_EQ(kindOf(posted->error), NetworkingError::Kind::micropubURLError);

        EXPECT_TRUE(MediaEndpoint::get(endpoint).addressError().has_value());
        // The upload has to report the same error kind as the post. Its completion is awaited on
        // the main thread, and nothing is asserted about whether it runs before the call returns.
        const auto uploaded = upload(makeImage(), endpoint);
        EXPECT_EQ(uploaded->calls, 1);
        EXPECT_TRUE(uploaded->onMainThread);
        EXPECT_FALSE(uploaded->image.has_value());
        EXPECT_EQ(kindOf(uploaded->error), NetworkingError::Kind::micropubURLError);
        EXPECT_TRUE(uploaded->progress.isEmpty());
        // The log was cleared at the top of the pass, so this covers the post and the upload
        // together, the configuration query included.
        EXPECT_TRUE(service().requests().isEmpty());
    }
}

TEST_F(MicropubTest, OnlyACreatedPostIsASuccessAndARefusalSaysWhy)
{
    // Also attached to the 304, 401 and 500 rows, to show that a Location header does not turn
    // those answers into a success. With a plain 200 it does make the difference: the same empty
    // answer without it is "not accepted".
    const QJsonObject location{{"Location", "https://site.example/2026/12/post"}};
    // Longer than the limit on purpose. Of the 250 characters the expected text keeps 199 and adds
    // an ellipsis, 200 in total after the prefix.
    const QString longReason = QString(250, u'x');
    const struct {
        const char *name;
        const char *control; // applied to the post; none: the stand-in answers
        QJsonObject rule;
        std::string outcome;
    } cases[] = {
        {"201 created", nullptr, {}, "posted"},
        {"201 without Location", "fail", {{"status", 201}, {"body", "{}"}}, "posted"},
        {"202 accepted", "fail", {{"status", 202}, {"body", ""}}, "posted"},
        {"200 with Location", "fail", {{"status", 200}, {"body", ""}, {"headers", location}}, "posted"},
        // What captive portals, login pages and misconfigured proxies answer.
        {"empty 200", "fail", {{"status", 200}, {"body", ""}}, "not accepted: 200 OK"},
        {"HTML 200",
         "fail",
         {{"status", 200}, {"body", "<!DOCTYPE html><html><body>Log in</body></html>"}},
         "not accepted: 200 OK"},
        {"204 without Location", "fail", {{"status", 204}, {"body", ""}}, "not accepted: 204 No Content"},
        {"302 to another host",
         "redirect",
         {{"status", 302}, {"location", "https://portal.example/login"}},
         "not accepted: redirected to another address"},
        {"302 to a page of the same host",
         "redirect",
         {{"status", 302}, {"location", "/signin"}},
         "not accepted: Not found: /signin"},
        {"304", "fail", {{"status", 304}, {"body", ""}, {"headers", location}}, "not accepted: 304 Not Modified"},
        {"rejected token",
         "fail",
         {{"status", 401}, {"body", "{\"error\":\"unauthorized\"}"}, {"headers", location}},
         "sign-in refused"},
        {"forbidden", "fail", {{"status", 403}, {"body", "{}"}}, "sign-in refused"},
        {"bad request naming its error",
         "fail",
         {{"status", 400}, {"body", "{\"error\":\"invalid_request\"}"}},
         "not accepted: invalid_request"},
        {"bad request with a description",
         "fail",
         {{"status", 400}, {"body", "{\"error\":\"invalid_request\",\"error_description\":\"Content is too\\nlong\"}"}},
         "not accepted: Content is too long"},
        {"reason longer than the limit",
         "fail",
         {{"status", 400}, {"body", QString::fromUtf8(QJsonDocument(QJsonObject{{"error", longReason}}).toJson())}},
         "not accepted: " + longReason.left(199).toStdString() + "\u2026"},
        {"server error page",
         "fail",
         {{"status", 500}, {"headers", location}},
         "not accepted: 500 Internal Server Error"},
        {"connection lost after the request", "drop", {{"count", 0}}, "unreachable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's rule and its logged post. Otherwise the old answer could
        // apply to this row and the count of one post below would be wrong.
        service().reset();
        if (c.control) {
            QJsonObject rule = c.rule;
            rule.insert("path", "/micropub$");
            rule.insert("method", "POST");
            const auto set = TestHttp::send("POST", service().url("/__control/" + QString::fromLatin1(c.control)),
                                            QJsonDocument(rule).toJson(), {{"Content-Type", "application/json"}});
            ASSERT_EQ(set.status, 200) << set.body.toStdString();
        }
        const auto outcome = post("Status matters", MicropubEndpoint::micropub());
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcomeText(outcome->error), c.outcome);
        EXPECT_EQ(logged("/micropub", "POST").size(), 1) << "the post is never sent again by the program";
    }

    // An endpoint of the user's own: its refusal is its own, not the
    // service's sign-in, and no answer sends them to its address.
    service().reset();
    auto outcome = post("Wrong token", MicropubEndpoint::custom({service().url("/micropub").toString(), "nope"}));
    // rfind with position 0 can match just at the start, so a result of 0 means the text begins
    // with the prefix. The service endpoint gives "sign-in refused" for a 401, which must not
    // appear for an endpoint the user configured.
    EXPECT_EQ(outcomeText(outcome->error).rfind("not accepted: ", 0), 0u) << outcomeText(outcome->error);
    EXPECT_NE(outcomeText(outcome->error), "not accepted: 401 Unauthorized") << "the endpoint's own words";
    service().control("drop", QUrlQuery{{"path", "/micropub$"}});
    // The same lost connection that reads "unreachable" for the service endpoint is reported as
    // micropubURLError here, pointing at the configured address.
    outcome = post("Lost", customEndpoint());
    EXPECT_EQ(outcomeText(outcome->error), "micropubURLError");
}

TEST_F(MicropubTest, UploadSendsOneJpegPartAndGivesItsLocation)
{
    const QImage image = makeImage(320, 240);
    const auto outcome = upload(image, MicropubEndpoint::micropub());
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_FALSE(outcome->error.has_value());
    ASSERT_TRUE(outcome->image.has_value());

    // Upper-case hexadecimal in groups of 8-4-4-4-12, without braces, followed by the extension.
    // The same name is expected further down as the filename of the multipart part.
    static const QRegularExpression uuidName("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$");
    EXPECT_TRUE(uuidName.match(outcome->image->title()).hasMatch()) << outcome->image->title().toStdString();

    const QJsonArray uploads = logged("/micropub/media", "POST");
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject request = uploads.first().toObject();
    EXPECT_EQ(request.value("headers").toObject().value("Authorization").toString(), "Bearer " + serviceToken);
    EXPECT_TRUE(request.value("headers")
                    .toObject()
                    .value("Content-Type")
                    .toString()
                    .startsWith("multipart/form-data; boundary="));
    const QJsonArray parts = request.value("multipart").toArray();
    ASSERT_EQ(parts.size(), 1);
    const QJsonObject part = parts.first().toObject();
    EXPECT_EQ(part.value("name").toString(), "file");
    EXPECT_EQ(part.value("filename").toString(), outcome->image->title());
    EXPECT_EQ(part.value("content_type").toString(), "image/jpeg");

    // The link serves back exactly the bytes that were sent: a JPEG of the image.
    const TestHttp::Reply served = TestHttp::send("GET", outcome->image->link());
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(served.body, QCryptographicHash::Sha256).toHex()),
              part.value("sha256").toString());
    // QBuffer takes a pointer to a mutable array, while `served` is const. The reader opens the
    // buffer for reading, so the cast does not lead to a write.
    QBuffer buffer(const_cast<QByteArray *>(&served.body));
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    // Compares the size and not the pixels, since JPEG is lossy and the colours need not survive
    // exactly.
    EXPECT_EQ(reader.read().size(), image.size());

    ASSERT_FALSE(outcome->progress.isEmpty());
    EXPECT_FALSE(outcome->progressOffMain);
    EXPECT_EQ(outcome->progressAfterCompletion, 0);
    // Both ends are allowed. Values are not required to rise from one report to the next; just
    // their range is checked.
    for (float fraction : outcome->progress) {
        EXPECT_GE(fraction, 0.0f);
        EXPECT_LE(fraction, 1.0f);
    }
}

TEST_F(MicropubTest, UploadOutcomesFromTheAnswers)
{
    const QString stored = QStringLiteral("https://media.example/a.jpg");
    const QJsonObject location{{"Location", stored}};
    // Takes the rule by value, so adding the path changes a copy. The answer then applies to the
    // transfer, and the configuration query before it is answered normally.
    const auto media = [](QJsonObject rule) {
        rule.insert("path", "/micropub/media");
        return rule;
    };
    // Replaces the answer to the configuration query with a 200 and the given body. The trailing $
    // ends the pattern after "/micropub", keeping the rule apart from "/micropub/media".
    const auto config = [](const char *body) {
        return QJsonObject{{"path", "/micropub$"}, {"status", 200}, {"body", body}};
    };
    const struct {
        const char *name;
        QJsonObject rule;             // a rule of `control`
        std::optional<QString> image; // the attached address; "relative:" resolves
                                      // against the stand-in
        std::string outcome;          // "posted": no error
        // False for the rows in which the configuration step already ends the upload, so no
        // request to the media endpoint may be logged.
        bool uploaded;                // whether anything reached the media endpoint
        // Comes last and has a default so that most rows can leave it out; the rows that lose the
        // connection name "drop" instead.
        const char *control = "fail";
    } cases[] = {
        {"no media endpoint in the configuration", config("{\"syndicate-to\":[]}"), std::nullopt,
         "not accepted: 200 OK", false},
        {"configuration that is no JSON", config("<html></html>"), std::nullopt, "not accepted: 200 OK", false},
        {"configuration refused", QJsonObject{{"path", "/micropub$"}, {"status", 401}, {"body", "{}"}}, std::nullopt,
         "sign-in refused", false},
        {"configuration lost", QJsonObject{{"path", "/micropub$"}, {"count", 0}}, std::nullopt, "unreachable", false,
         "drop"},
        {"media endpoint that is no web address", config("{\"media-endpoint\":\"file:///tmp/x\"}"), std::nullopt,
         "micropubURLError", false},
        {"201 with Location", media({{"status", 201}, {"body", "{}"}, {"headers", location}}), stored, "posted", true},
        {"202 with Location", media({{"status", 202}, {"body", ""}, {"headers", location}}), stored, "posted", true},
        {"200 with Location", media({{"status", 200}, {"body", ""}, {"headers", location}}), stored, "posted", true},
        {"relative Location",
         media({{"status", 201}, {"body", "{}"}, {"headers", QJsonObject{{"Location", "/uploads/b.jpg"}}}}),
         QStringLiteral("relative:/uploads/b.jpg"), "posted", true},
        {"answer without Location", media({{"status", 201}, {"body", "{}"}}), std::nullopt, "not accepted: 201 Created",
         true},
        {"Location that is no URL",
         media({{"status", 201}, {"body", "{}"}, {"headers", QJsonObject{{"Location", "http://exa mple/x"}}}}),
         std::nullopt, "not accepted: 201 Created", true},
        {"javascript: Location",
         media({{"status", 201}, {"body", "{}"}, {"headers", QJsonObject{{"Location", "javascript:alert(1)"}}}}),
         std::nullopt, "not accepted: 201 Created", true},
        {"file too large, with a Location",
         media({{"status", 413},
                {"body", "{\"error\":\"invalid_request\",\"error_description\":\"The file is too "
                         "large\"}"},
                {"headers", location}}),
         std::nullopt, "not accepted: The file is too large", true},
        {"server error with a Location", media({{"status", 500}, {"body", "{}"}, {"headers", location}}), std::nullopt,
         "not accepted: 500 Internal Server Error", true},
        {"refused token with a Location", media({{"status", 401}, {"body", "{}"}, {"headers", location}}), std::nullopt,
         "sign-in refused", true},
        {"302 with a Location", media({{"status", 302}, {"body", ""}, {"headers", location}}), std::nullopt,
         "not accepted: redirected to another address", true},
        {"connection lost after the request", media({{"count", 0}}), std::nullopt, "unreachable", true, "drop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        const auto set = TestHttp::send("POST", service().url("/__control/" + QString::fromLatin1(c.control)),
                                        QJsonDocument(c.rule).toJson(), {{"Content-Type", "application/json"}});
        ASSERT_EQ(set.status, 200) << set.body.toStdString();
        const auto outcome = upload(makeImage(), MicropubEndpoint::micropub());
        EXPECT_EQ(outcome->calls, 1);
        std::optional<QUrl> expected;
        if (c.image)
            expected = c.image->startsWith("relative:") ? service().url(c.image->mid(9)) : QUrl(*c.image);
        // Comparing two optionals checks presence and address in one step: two empty ones are
        // equal, and an unexpected or a missing image fails.
        EXPECT_EQ(outcome->image ? std::optional(outcome->image->link()) : std::nullopt, expected);
        EXPECT_EQ(outcomeText(outcome->error), c.outcome);
        EXPECT_EQ(logged("/micropub/media", "POST").size(), c.uploaded ? 1 : 0) << "an upload is never sent again";
    }
}

TEST_F(MicropubTest, TokenOfAnHttpsEndpointNeverGoesToAnHttpMediaEndpoint)
{
    auto recording = std::make_shared<RecordingClient>();
    controller = std::make_shared<MicropubRequestController>(recording);
    const auto outcome =
        startUpload(makeImage(), MicropubEndpoint::custom({"https://site.example/micropub", micropubToken}));
    // The recording client holds the query until the test answers it, so the https site is not
    // contacted. The single load is the configuration query, and it must exist before answer() can
    // refer to it by index 0.
    ASSERT_EQ(recording->loads.size(), 1);
    recording->answer(
        0, QStringLiteral("{\"media-endpoint\":\"%1\"}").arg(service().url("/micropub/media").toString()).toUtf8());
    ASSERT_TRUE(runUntil([outcome] { return outcome->calls > 0; }));
    EXPECT_FALSE(outcome->image.has_value());
    EXPECT_EQ(kindOf(outcome->error), NetworkingError::Kind::micropubURLError);
    EXPECT_TRUE(outcome->progress.isEmpty());
    EXPECT_TRUE(service().requests().isEmpty()) << "nothing was sent in the clear";
}

TEST_F(MicropubTest, ImageThatCannotBeEncodedIsInvalidInput)
{
    // A default-constructed QImage is null and has nothing to encode. The check covers the media
    // endpoint alone; whether the configuration query runs first is left open.
    const auto outcome = upload(QImage(), MicropubEndpoint::micropub());
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(kindOf(outcome->error), NetworkingError::Kind::invalidInput);
    EXPECT_TRUE(logged("/micropub/media").isEmpty());
}

TEST_F(MicropubTest, CancelEndsTheUploadAtEveryStage)
{
    // While the configuration query runs.
    service().control("delay", QUrlQuery{{"path", "/micropub$"}, {"ms", "1500"}});
    auto outcome = startUpload(makeImage(), MicropubEndpoint::micropub());
    ASSERT_TRUE(controller->currentlyRunningTask());
    // Waits until the query shows up in the log, so that the cancel hits a request in flight. The
    // delay of 1500 ms keeps its answer outstanding meanwhile.
    ASSERT_TRUE(runUntil([&] { return !logged("/micropub").isEmpty(); }));
    controller->currentlyRunningTask()->cancel();
    EXPECT_EQ(outcome->calls, 0) << "the completion comes through the main queue";
    // Lets the delayed answer go out before counting. Otherwise a second completion, or an upload
    // started by that answer, could still come after the checks.
    ASSERT_TRUE(runUntil([&] { return service().hasAnswered("/micropub"); }));
    letLateEventsArrive();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->image.has_value());
    // A cancelled upload completes once with neither image nor error, so callers can tell it from
    // a failure.
    EXPECT_FALSE(outcome->error.has_value());
    EXPECT_TRUE(outcome->progress.isEmpty());
    EXPECT_TRUE(logged("/micropub/media").isEmpty());

    // While the body is being encoded: the configuration answers, then the
    // cancel comes before the encoded body is back on the main thread.
    auto recording = std::make_shared<RecordingClient>();
    controller = std::make_shared<MicropubRequestController>(recording);
    service().reset();
    // 2000 by 1500 is 3,000,000 pixels against 3,072 in the default image, which gives the encoder
    // far more work and so widens the stage in which the cancel has to land.
    outcome = startUpload(makeImage(2000, 1500), MicropubEndpoint::micropub());
    ASSERT_EQ(recording->loads.size(), 1);
    recording->answer(
        0, QStringLiteral("{\"media-endpoint\":\"%1\"}").arg(service().url("/micropub/media").toString()).toUtf8());
    // The configuration's answer arrives through the main queue; then cancel.
    QCoreApplication::processEvents();
    controller->currentlyRunningTask()->cancel();
    // The body is encoded on a worker and handed back to the main thread.
    ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    // A transfer would have been the second load, so a count still at one shows that the encoded
    // body was dropped after the cancel.
    EXPECT_EQ(recording->loads.size(), 1);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->image.has_value());
    EXPECT_TRUE(outcome->progress.isEmpty());
    EXPECT_TRUE(logged("/micropub/media").isEmpty());

    // While the transfer waits for its answer: the server stores the file and
    // answers with its Location, but the cancelled image never comes back.
    controller = std::make_shared<MicropubRequestController>();
    service().reset();
    service().control("delay", QUrlQuery{{"path", "/micropub/media"}, {"ms", "1500"}});
    outcome = startUpload(makeImage(), MicropubEndpoint::micropub());
    // Tests for an empty list first because last() needs an element. A fraction of exactly 1 means
    // the whole body has been reported as sent, while the delay holds back the answer; that is the
    // stage this part needs.
    ASSERT_TRUE(runUntil([&] { return !outcome->progress.isEmpty() && outcome->progress.last() == 1.0f; }));
    controller->currentlyRunningTask()->cancel();
    // The answer with the Location must really have been given before the checks below, or they
    // would pass merely because it was still on its way.
    ASSERT_TRUE(runUntil([&] { return service().hasAnswered("/micropub/media"); }));
    letLateEventsArrive();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->image.has_value());
    EXPECT_FALSE(outcome->error.has_value());
    EXPECT_EQ(outcome->progressAfterCompletion, 0);
}
