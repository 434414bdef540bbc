#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/URLSession.h"
#include "Platform/Core/URLSessionDataTask.h"
#include "Platform/Core/URLSessionUploadTask.h"

#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SharedStandInTest.h"

#include <QJsonObject>
#include <QMutex>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Collects the result of one request. The handler runs off the main thread while the test polls
// from it, so both sides take the mutex. The handler keeps a pointer to this object, which must
// therefore outlive the request.
struct Received {
    QMutex mutex;
    bool done = false;
    // Starts as true so that the tests' EXPECT_FALSE passes only after a handler really ran on
    // another thread.
    bool onMainThread = true;
    std::optional<QByteArray> data;
    std::optional<HTTPURLResponse> response;
    std::optional<URLError> error;

    URLSession::CompletionHandler handler()
    {
        return [this](std::optional<QByteArray> d, std::optional<HTTPURLResponse> r, std::optional<URLError> e) {
            QMutexLocker lock(&mutex);
            onMainThread = DispatchQueue::isMainThread();
            data = std::move(d);
            response = std::move(r);
            error = std::move(e);
            // Set last and under the same lock as the other fields, so a test that has seen done
            // may read them without locking.
            done = true;
        };
    }
    // Spins the event loop until the handler has run and returns false if it has not within ms
    // milliseconds. Tests assert on the result before they read the optionals.
    bool wait(int ms = 10000)
    {
        return runUntil(
            [this] {
                QMutexLocker lock(&mutex);
                return done;
            },
            ms);
    }
};

class URLSessionTest : public SharedStandInTest<URLSessionTest> {};

} // namespace

TEST(URLSessionRequest, WireFormCarriesTimeoutHeadersAndRedirectPolicy)
{
    URLRequest plain(QUrl(QStringLiteral("https://pond.example/posts/discover")));
    EXPECT_EQ(plain.timeoutInterval, 60s);
    QNetworkRequest wire = URLSession::networkRequest(plain);
    // The 60 s interval becomes milliseconds here, as the 1500 ms one does below.
    EXPECT_EQ(wire.transferTimeout(), 60000);
    // Without an Authorization header a redirect may lead to another origin, as long as it does
    // not go from https to http.
    EXPECT_EQ(wire.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::NoLessSafeRedirectPolicy));
    EXPECT_EQ(wire.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), int(QNetworkRequest::PreferNetwork));

    URLRequest signed_ = plain;
    signed_.setValue(QStringLiteral("T1"), QStringLiteral("authorization"));
    signed_.setValue(QStringLiteral("Bearer T2"),
                     QStringLiteral("Authorization")); // replaces, whatever the case
    signed_.timeoutInterval = 1500ms;
    // Header names compare without regard to case, so the second setValue replaced T1 and one
    // field is left.
    EXPECT_EQ(signed_.allHTTPHeaderFields().size(), 1);
    wire = URLSession::networkRequest(signed_);
    EXPECT_EQ(wire.rawHeader("Authorization"), "Bearer T2");
    EXPECT_EQ(wire.transferTimeout(), 1500);
    // An Authorization header narrows redirects to the same origin, so that the token is not
    // carried to another one.
    EXPECT_EQ(wire.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::SameOriginRedirectPolicy));
    // Setting a header to nullopt removes it, again whatever the case of the name.
    signed_.setValue(std::nullopt, QStringLiteral("AUTHORIZATION"));
    EXPECT_TRUE(signed_.allHTTPHeaderFields().isEmpty());
}

// A 4xx or 5xx status is not a URLError: the handler gets the response and its body, and error
// stays empty. Callers have to check statusCode themselves.
TEST_F(URLSessionTest, AnErrorStatusIsAnAnswerWithItsBody)
{
    struct Case {
        const char *name;
        QString method;
        QString path;
        int status;
        QByteArray bodyStart;
    };
    const Case cases[] = {
        {"refused token", "GET", "/posts/all", 401, "{\"error\""},
        {"bearer challenge", "POST", "/micropub", 401, "{\"error\": \"unauthorized\""},
        {"unknown path", "GET", "/nowhere", 404, "{\"error\""},
        {"wrong method", "DELETE", "/posts/discover", 405, ""},
        {"server failure", "GET", "/posts/photos", 500, "<"},
    };
    // Set once for the whole loop; it touches only the /posts/photos path, which a single case
    // uses.
    service().control(QStringLiteral("fail"), QUrlQuery{{"path", "/posts/photos"}, {"status", "500"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Received received;
        URLRequest request(service().url(c.path));
        request.httpMethod = c.method;
        URLSession::shared().dataTask(request, received.handler())->resume();
        ASSERT_TRUE(received.wait());
        EXPECT_FALSE(received.onMainThread);
        EXPECT_FALSE(received.error.has_value());
        ASSERT_TRUE(received.response.has_value());
        EXPECT_EQ(received.response->statusCode(), c.status);
        EXPECT_EQ(received.response->url(), request.url);
        ASSERT_TRUE(received.data.has_value());
        EXPECT_TRUE(received.data->startsWith(c.bodyStart)) << received.data->constData();
    }
}

// The query string stays in the URL while the form goes out as the body; the service's log shows
// what really arrived.
TEST_F(URLSessionTest, SendsMethodBodyAndHeadersAsGiven)
{
    Received received;
    URLRequest request(service().url(QStringLiteral("/posts/reply?id=5218666&text=hi")));
    request.httpMethod = QStringLiteral("POST");
    request.httpBody = QByteArray("a=1&b=2");
    request.setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("Content-Type"));
    request.setValue(QStringLiteral("T1"), QStringLiteral("Authorization"));
    URLSession::shared().dataTask(request, received.handler())->resume();
    ASSERT_TRUE(received.wait());
    const QJsonArray log = service().requests(QStringLiteral("/posts/reply"));
    ASSERT_EQ(log.size(), 1);
    const QJsonObject entry = log.at(0).toObject();
    EXPECT_EQ(entry.value("method").toString(), QStringLiteral("POST"));
    EXPECT_EQ(entry.value("body").toString(), QStringLiteral("a=1&b=2"));
    EXPECT_EQ(entry.value("headers").toObject().value("Authorization").toString(), QStringLiteral("T1"));
    EXPECT_EQ(received.response->statusCode(), 200);
}

// Both transports: Qt's for requests that may be repeated, libcurl's for
// those that must not (a POST).
TEST_F(URLSessionTest, TransportFailuresReportNoBody)
{
    struct Case {
        const char *name;
        // A function rather than a ready request, because it also tells the service how to
        // misbehave, and that has to happen after the reset at the start of its case.
        std::function<URLRequest()> request;
        std::function<void(const std::shared_ptr<URLSessionDataTask> &)> afterResume;
        URLError::Code code;
    };
    const Case cases[] = {
        {"timed out",
         [] {
             // The service answers after 3000 ms but the request gives up after 300 ms, so the
             // timeout comes first.
             service().control(QStringLiteral("delay"), QUrlQuery{{"path", "/posts/discover"}, {"ms", "3000"}});
             URLRequest request(service().url(QStringLiteral("/posts/discover")));
             request.timeoutInterval = 300ms;
             return request;
         },
         {},
         URLError::Code::timedOut},
        {"cancelled",
         [] {
             service().control(QStringLiteral("delay"), QUrlQuery{{"path", "/posts/discover"}, {"ms", "3000"}});
             return URLRequest(service().url(QStringLiteral("/posts/discover")));
         },
         [](const std::shared_ptr<URLSessionDataTask> &task) {
             // From another thread, while the request is under way.
             DispatchQueue::global().asyncAfter(100ms, [task] { task->cancel(); });
         },
         URLError::Code::cancelled},
        {"connection dropped",
         [] {
             // Every time: Qt sends a request again once when a connection
             // closes before any answer.
             service().control(QStringLiteral("drop"), QUrlQuery{{"path", "/posts/discover"}, {"count", "0"}});
             return URLRequest(service().url(QStringLiteral("/posts/discover")));
         },
         {},
         URLError::Code::networkConnectionLost},
        {"nobody listening",
         [] {
             // A port that was free a moment ago.
             ServiceStandIn gone;
             return URLRequest(gone.url(QStringLiteral("/posts/discover")));
         },
         {},
         URLError::Code::cannotConnectToHost},
        {"answer too long",
         [] {
             // Every time: the delayed request of an earlier case may still come in.
             service().control(QStringLiteral("fail"), QUrlQuery{{"path", "/posts/discover"},
                                                                 {"count", "0"},
                                                                 {"status", "200"},
                                                                 {"body", QString(2000, QLatin1Char('x'))}});
             URLRequest request(service().url(QStringLiteral("/posts/discover")));
             // The body has 2000 bytes, twice what is allowed, and the status is 200, so only the
             // size limit can make this fail.
             request.maximumBodySize = 1000;
             return request;
         },
         {},
         URLError::Code::dataLengthExceedsMaximum},
        {"not http",
         [] { return URLRequest(QUrl(QStringLiteral("file:///etc/hostname"))); },
         {},
         URLError::Code::unsupportedURL},
        {"no address", [] { return URLRequest(); }, {}, URLError::Code::unsupportedURL},
    };
    for (const QString method : {QStringLiteral("GET"), QStringLiteral("POST")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(method.toStdString() + " " + c.name);
            // Clears the delay or drop set by the case before, which would otherwise apply to the
            // same path again.
            service().reset();
            Received received;
            URLRequest request = c.request();
            // Set after the case has built its request, so that each of the seven failures runs
            // once as GET and once as POST.
            request.httpMethod = method;
            auto task = URLSession::shared().dataTask(request, received.handler());
            task->resume();
            if (c.afterResume)
                c.afterResume(task);
            // Shorter than the 3000 ms delay, so a timeout or cancel that only took effect once
            // the answer arrived would fail here.
            ASSERT_TRUE(received.wait(2500));
            EXPECT_FALSE(received.onMainThread);
            ASSERT_TRUE(received.error.has_value());
            EXPECT_EQ(int(received.error->code), int(c.code));
            // Even the answer that is too long must not hand over the part already read.
            EXPECT_FALSE(received.data.has_value());
        }
    }
}

// A server that reads a whole request and closes without answering: the
// request may have been carried out, so it must not go out again.
TEST_F(URLSessionTest, RequestThatMustNotRepeatIsSentOnceWhenTheConnectionDrops)
{
    QTemporaryFile body;
    ASSERT_TRUE(body.open());
    body.write(QByteArray(300 * 1024, 'j'));
    // The upload opens the file by name, so buffered bytes have to be on disk first.
    body.flush();
    const struct {
        const char *name;
        const char *path;
        bool upload;
    } cases[] = {
        {"form post", "/micropub", false},
        {"reply", "/posts/reply", false},
        {"sign-in request", "/account/signin", false},
        {"blog call", "/blog/xmlrpc.php", false},
        {"file upload", "/micropub/media", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        service().control(QStringLiteral("drop"),
                          QUrlQuery{{"path", QString::fromLatin1(c.path) + "$"}, {"count", "0"}});
        Received received;
        URLRequest request(service().url(QString::fromLatin1(c.path)));
        request.httpMethod = QStringLiteral("POST");
        request.httpBody = QByteArray("h=entry&content=once");
        // The upload sends the file rather than httpBody. That is why the logged length below is
        // 300 * 1024 = 307200 for it and 20, the length of the form text, for the others.
        const auto task = c.upload ? URLSessionUploadTask::make(URLSession::shared(), request, body.fileName(), {},
                                                                received.handler())
                                   : URLSession::shared().dataTask(request, received.handler());
        task->resume();
        ASSERT_TRUE(received.wait());
        ASSERT_TRUE(received.error.has_value());
        EXPECT_EQ(received.error->code, URLError::Code::networkConnectionLost);
        const QJsonArray log = service().requests(QString::fromLatin1(c.path));
        // The service drops every matching request, so a repeat would show up as a second log
        // entry. The error alone could not tell one attempt from two.
        ASSERT_EQ(log.size(), 1) << "sent again after the connection dropped";
        EXPECT_EQ(log.first().toObject().value("body_length").toInt(), c.upload ? 300 * 1024 : 20) << "read whole";
    }
}

TEST_F(URLSessionTest, PostsFollowRedirectsAsQtWould)
{
    ServiceStandIn other;
    ASSERT_TRUE(other.isRunning());
    // Sends one POST, with or without a token, and returns copies of its response and error. It
    // has to wait before it returns, because the handler writes into the local Received.
    const auto post = [](bool signed_) {
        URLRequest request(service().url(QStringLiteral("/posts/reply?id=5218666&text=hi")));
        request.httpMethod = QStringLiteral("POST");
        request.httpBody = QByteArray("a=1");
        if (signed_)
            request.setValue(QStringLiteral("T1"), QStringLiteral("Authorization"));
        Received received;
        URLSession::shared().dataTask(request, received.handler())->resume();
        EXPECT_TRUE(received.wait());
        return std::make_pair(received.response, received.error);
    };
    // The token decides whether another origin is allowed, the status whether the method is kept:
    // 307 and 308 repeat the POST, while 302 turns it into a GET.
    const struct {
        const char *name;
        bool signed_;
        const char *status;
        bool toOther;
        bool followed;
        const char *method; // of the followed request
    } cases[] = {
        {"token, another origin", true, "307", true, false, nullptr},
        {"token, same origin, 307 keeps the method", true, "307", false, true, "POST"},
        {"token, same origin, 302 becomes GET", true, "302", false, true, "GET"},
        {"no token, another origin", false, "308", true, true, "POST"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        other.reset();
        // The redirect is always set on the first service; target is where it points, and so whose
        // log must show the followed request.
        ServiceStandIn &target = c.toOther ? other : service();
        // The same origin redirects once, to a path that is not redirected.
        service().control(QStringLiteral("redirect"), QUrlQuery{{"path", "/posts/reply"},
                                                                {"status", c.status},
                                                                {"location", target.url("/posts/replied").toString()}});
        const auto [response, error] = post(c.signed_);
        const QJsonArray followed = target.requests(QStringLiteral("/posts/replied"));
        if (!c.followed) {
            ASSERT_TRUE(error.has_value());
            // A refused redirect is reported as an error of its own, not as a 307 answer.
            EXPECT_EQ(error->code, URLError::Code::redirectRefused);
            EXPECT_TRUE(other.requests().isEmpty()) << "the token went to another origin";
            continue;
        }
        ASSERT_EQ(followed.size(), 1);
        const QJsonObject request = followed.first().toObject();
        EXPECT_EQ(request.value("method").toString(), c.method);
        // The token goes along within the same origin, and a request that had none does not gain
        // one.
        EXPECT_EQ(request.value("headers").toObject().contains("Authorization"), c.signed_);
        // A redirect that became GET has no body to compare, so only a kept POST is checked for
        // it.
        if (QLatin1String(c.method) == QLatin1String("POST"))
            EXPECT_EQ(request.value("body").toString(), "a=1");
        ASSERT_TRUE(response.has_value());
        // The response carries the final address, not the one first asked for.
        EXPECT_EQ(response->url(), target.url("/posts/replied"));
    }
}

// A task cancelled before it starts still calls its handler once resumed, with the cancelled code,
// so a waiting caller is not left hanging. The empty log shows that nothing was sent.
TEST_F(URLSessionTest, CancelBeforeResumeSendsNothing)
{
    Received received;
    auto task =
        URLSession::shared().dataTask(URLRequest(service().url(QStringLiteral("/posts/discover"))), received.handler());
    task->cancel();
    task->resume();
    ASSERT_TRUE(received.wait());
    ASSERT_TRUE(received.error.has_value());
    EXPECT_EQ(received.error->code, URLError::Code::cancelled);
    EXPECT_TRUE(service().requests().isEmpty());
}

// Creates and resumes the task off the main thread, where no event loop of the caller's can be
// counted on to drive the request. The answer must arrive all the same.
TEST_F(URLSessionTest, ResumedFromAPoolThreadRunsOnTheSharedManager)
{
    Received received;
    DispatchQueue::global().async([&] {
        URLSession::shared()
            .dataTask(URLRequest(service().url(QStringLiteral("/posts/discover"))), received.handler())
            ->resume();
    });
    ASSERT_TRUE(received.wait());
    EXPECT_FALSE(received.error.has_value());
    EXPECT_EQ(received.response->statusCode(), 200);
    EXPECT_TRUE(received.data->startsWith("{"));
}
