#include "TepoKit/Model/Empty.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"

#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServiceStandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// What a load reported, and where.
template <typename A>
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    // Stays false if the completion runs inside load itself, before the caller has control again.
    bool afterTheCallReturned = false;
    std::optional<Result<A>> result;

    // Gives false if the time, in milliseconds, runs out before a completion arrives.
    bool wait(int ms = 10000) const
    {
        return runUntil([this] { return calls > 0; }, ms);
    }
    // None if nothing arrived, if the load succeeded or if the error is of another type, so
    // comparing it with an expected error covers all three.
    std::optional<NetworkingError> networkingError() const
    {
        if (!result || result->has_value() || !result->error().template is<NetworkingError>())
            return std::nullopt;
        return *result->error().template as<NetworkingError>();
    }
};

template <typename A>
std::shared_ptr<Outcome<A>> load(Client &client, const Resource<A> &resource)
{
    // Shared with the completion, which holds its own reference; the outcome can then be returned
    // to the caller and still be written by the callback.
    auto outcome = std::make_shared<Outcome<A>>();
    bool returned = false;
    client.load(resource, [outcome, &returned](Result<A> result) {
        ++outcome->calls;
        outcome->onMainThread = DispatchQueue::isMainThread();
        outcome->afterTheCallReturned = returned;
        outcome->result = std::move(result);
    });
    // Set only once load is back, so a completion that ran synchronously would have recorded
    // false.
    returned = true;
    EXPECT_TRUE(outcome->wait());
    // Exactly once: nothing more arrives.
    QCoreApplication::processEvents();
    // Counted after one more round of events, so a second completion already queued would show as
    // 2.
    EXPECT_EQ(outcome->calls, 1);
    return outcome;
}

// Passes the authorization on explicitly: std::nullopt here sends no header, whereas the
// constructor without this argument would fall back to the stored token.
Resource<Empty> emptyResource(const QUrl &url, HttpMethod method, std::optional<HttpAuthoriztation> authorization)
{
    return Resource<Empty>(url, std::move(method), std::move(authorization),
                           [](const QJsonValue &json) { return Empty::decode(json); });
}

class URLSessionClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        service = new ServiceStandIn;
        other = new ServiceStandIn;
    }
    static void TearDownTestSuite()
    {
        delete service;
        delete other;
        service = other = nullptr;
    }
    void SetUp() override
    {
        // Checked before the resets, which need a running service; a failed start ends the test
        // here with a clear cause.
        ASSERT_TRUE(service->isRunning());
        ASSERT_TRUE(other->isRunning());
        service->reset();
        other->reset();
    }
    // The token is a shared setting that a test may have changed.
    void TearDown() override { UserSettings::shared()->setToken(QString()); }
    // An empty log gives an empty object, whose fields read as empty, so the comparisons fail
    // instead of reading past the end of the array.
    static QJsonObject lastLogged(const ServiceStandIn &server)
    {
        const QJsonArray log = server.requests();
        return log.isEmpty() ? QJsonObject() : log.last().toObject();
    }

    std::shared_ptr<Client> client = URLSessionClient::shared();
    static ServiceStandIn *service;
    static ServiceStandIn *other;
};
// Static data members need a definition outside the class; SetUpTestSuite fills them in.
ServiceStandIn *URLSessionClientTest::service = nullptr;
ServiceStandIn *URLSessionClientTest::other = nullptr;

} // namespace

TEST_F(URLSessionClientTest, AuthorizationFormsOnTheWire)
{
    // Has to come before the table: its first row reads the stored token while the resource is
    // being constructed.
    UserSettings::shared()->setToken(QStringLiteral("T1"));
    const QUrl url = service->url(QStringLiteral("/posts/all"));
    auto parse = [](const QJsonValue &json) { return Empty::decode(json); };
    struct Case {
        const char *name;
        Resource<Empty> resource;
        std::optional<QString> header; // none: not sent
        bool accepted;                 // the service takes only the plain token
    };
    const Case cases[] = {
        {"stored token by default", Resource<Empty>(url, parse), QStringLiteral("T1"), true},
        {"plain", emptyResource(url, HttpMethod::get(), HttpAuthoriztation::plain(QStringLiteral("T1"))),
         QStringLiteral("T1"), true},
        {"bearer", emptyResource(url, HttpMethod::get(), HttpAuthoriztation::bearer(QStringLiteral("T1"))),
         QStringLiteral("Bearer T1"), false},
        {"none", emptyResource(url, HttpMethod::get(), std::nullopt), std::nullopt, false},
        {"empty token: an empty header", emptyResource(url, HttpMethod::get(), HttpAuthoriztation::plain(QString())),
         QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this row's request in the log, so a load that sent nothing cannot pass on
        // the previous row's headers.
        service->clearRequests();
        const auto outcome = load(*client, c.resource);
        const QJsonObject headers = lastLogged(*service).value("headers").toObject();
        if (c.header) {
            // A missing header and an empty one both read as an empty string, so presence is
            // checked apart from the value. The last two rows differ in just that.
            EXPECT_TRUE(headers.contains("Authorization"));
            EXPECT_EQ(headers.value("Authorization").toString(), *c.header);
        } else {
            EXPECT_FALSE(headers.contains("Authorization"));
        }
        EXPECT_EQ(outcome->result->has_value(), c.accepted);
    }
}

TEST_F(URLSessionClientTest, MethodsAndBodiesOnTheWire)
{
    const auto plain = HttpAuthoriztation::plain(QStringLiteral("T1"));
    struct Case {
        Resource<Empty> resource;
        const char *method;
        QString body;
    };
    // The first two rows share address and method and differ only in the payload, which must
    // decide whether a body is sent.
    const Case cases[] = {
        {emptyResource(service->url(QStringLiteral("/posts/favorites?id=5218666")), HttpMethod::post(QByteArray("x=1")),
                       plain),
         "POST", QStringLiteral("x=1")},
        {emptyResource(service->url(QStringLiteral("/posts/favorites?id=5218666")), HttpMethod::post(), plain), "POST",
         QString()},
        {emptyResource(service->url(QStringLiteral("/posts/favorites/5218666")), HttpMethod::delete_(), plain),
         "DELETE", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const auto outcome = load(*client, c.resource);
        EXPECT_TRUE(outcome->result->has_value());
        const QJsonObject logged = lastLogged(*service);
        EXPECT_EQ(logged.value("method").toString(), QString::fromLatin1(c.method));
        // The log's length is compared with a count of characters, which equals the count of bytes
        // because the body is plain ASCII: "x=1" gives 3.
        EXPECT_EQ(logged.value("body_length").toInt(), c.body.size());
        if (!c.body.isEmpty()) {
            EXPECT_EQ(logged.value("body").toString(), c.body);
        }
    }
}

TEST_F(URLSessionClientTest, AnswersAreJudgedByStatusThenBody)
{
    struct Case {
        const char *name;
        QUrlQuery rule; // a "fail" rule for /posts/all; empty: the real answer
        bool success;
        std::optional<int> status; // an HTTP error answer: generalError with this status
    };
    // The status is judged first: "{}" would parse, yet with 404 it is an error. Only an answer
    // with a good status gets as far as its body, and there an empty one fails too, even for 204.
    const Case cases[] = {
        {"the real answer", {}, true, std::nullopt},
        {"empty body", QUrlQuery{{"status", "200"}, {"body", ""}}, false, std::nullopt},
        {"204 without a body", QUrlQuery{{"status", "204"}, {"body", ""}}, false, std::nullopt},
        {"unreadable body", QUrlQuery{{"status", "200"}, {"body", "<html>hello</html>"}}, false, std::nullopt},
        {"answer cut short", QUrlQuery{{"truncate", "12"}}, false, std::nullopt},
        {"401 with a JSON body", QUrlQuery{{"status", "401"}, {"body", "{\"error\":\"no\"}"}}, false, 401},
        {"404 with a JSON body", QUrlQuery{{"status", "404"}, {"body", "{}"}}, false, 404},
        {"500 with an HTML page", QUrlQuery{{"status", "500"}}, false, 500},
    };
    const auto resource = emptyResource(service->url(QStringLiteral("/posts/all")), HttpMethod::get(),
                                        HttpAuthoriztation::plain(QStringLiteral("T1")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rule of the row before; all rows use the same path, so it could otherwise
        // still apply.
        service->reset();
        if (!c.rule.isEmpty()) {
            // The row is const, so the path that all rules share is added to a copy.
            QUrlQuery rule = c.rule;
            rule.addQueryItem(QStringLiteral("path"), QStringLiteral("/posts/all"));
            service->control(QStringLiteral("fail"), rule);
        }
        const auto outcome = load(*client, resource);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_EQ(outcome->result->has_value(), c.success);
        if (c.success)
            continue;
        const auto error = outcome->networkingError();
        ASSERT_TRUE(error.has_value());
        // An error status keeps its number in a generalError, while a body that cannot be read
        // gives cannotParse without one.
        if (c.status) {
            EXPECT_EQ(error->kind(), NetworkingError::Kind::generalError);
            EXPECT_EQ(error->httpStatusCode(), c.status);
        } else {
            EXPECT_EQ(error->kind(), NetworkingError::Kind::cannotParse);
        }
    }
}

TEST_F(URLSessionClientTest, NoAnswerIsCannotParse)
{
    // Starting a service and stopping it again yields a well-formed local address where nothing is
    // expected to answer.
    ServiceStandIn *gone = new ServiceStandIn;
    const QUrl url = gone->url(QStringLiteral("/posts/discover"));
    delete gone;
    const auto outcome = load(*client, emptyResource(url, HttpMethod::get(), std::nullopt));
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(outcome->networkingError(), NetworkingError::cannotParse());
}

TEST_F(URLSessionClientTest, ParsesOffTheMainThreadAndCompletesOnItAfterReturning)
{
    // Starts as true, so the test also fails if the parser never runs. It is atomic because the
    // parser writes it from another thread.
    std::atomic_bool parsedOnMain = true;
    const Resource<int> resource(service->url(QStringLiteral("/posts/discover")), HttpMethod::get(), std::nullopt,
                                 [&](const QJsonValue &json) -> std::optional<int> {
                                     parsedOnMain = DispatchQueue::isMainThread();
                                     return int(json.toObject().value("items").toArray().size());
                                 });
    const auto outcome = load(*client, resource);
    EXPECT_FALSE(parsedOnMain);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_TRUE(outcome->afterTheCallReturned);
    // A count above zero shows that the value made in the background reached the completion.
    EXPECT_GT(outcome->result->optionalValue().value_or(0), 0);
}

TEST_F(URLSessionClientTest, ResourceWithoutAnAddressSendsNothing)
{
    for (const NetworkingError &error : {NetworkingError::invalidInput(), NetworkingError::micropubURLError()}) {
        auto resource = Resource<Empty>::failing(error);
        // Even with a sendable request beside it, the carried error wins.
        resource.urlRequest = URLRequest(service->url(QStringLiteral("/posts/discover")));
        const auto outcome = load(*client, resource);
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_TRUE(outcome->afterTheCallReturned);
        EXPECT_EQ(outcome->networkingError(), error);
    }
    // The log was cleared before the test, so it being empty proves that neither pass sent
    // anything.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(URLSessionClientTest, TimeoutIsSixtySecondsAndEnforced)
{
    auto resource = emptyResource(service->url(QStringLiteral("/posts/discover")), HttpMethod::get(), std::nullopt);
    EXPECT_EQ(resource.urlRequest.timeoutInterval, 60s);
    // The limit must survive the conversion to Qt's request, which counts in milliseconds: 60 s
    // becomes 60000.
    EXPECT_EQ(URLSession::networkRequest(resource.urlRequest).transferTimeout(), 60000);
    // The same mechanism with a short limit, so the test need not wait a minute.
    service->control(QStringLiteral("delay"), QUrlQuery{{"path", "/posts/discover"}, {"ms", "3000"}});
    // The service waits 3000 ms, so a limit of 200 ms runs out first. Without it the answer would
    // come and the error checked below would not.
    resource.urlRequest.timeoutInterval = 200ms;
    const auto outcome = load(*client, resource);
    EXPECT_EQ(outcome->networkingError(), NetworkingError::cannotParse());
}

TEST_F(URLSessionClientTest, TokenNeverFollowsARedirectToAnotherOrigin)
{
    const auto signedResource = emptyResource(service->url(QStringLiteral("/posts/all")), HttpMethod::get(),
                                              HttpAuthoriztation::plain(QStringLiteral("T1")));
    service->control(QStringLiteral("redirect"),
                     QUrlQuery{{"path", "/posts/all"}, {"to", other->baseUrl().toString()}});
    // The redirect leads to the second service, another origin because its port differs. A load
    // that carries a token must fail there.
    const auto refused = load(*client, signedResource);
    EXPECT_FALSE(refused->result->has_value());
    // Whether the second service is contacted at all is left open; what counts is that no request
    // there has the header.
    for (const QJsonValue &entry : other->requests())
        EXPECT_FALSE(entry.toObject().value("headers").toObject().contains("Authorization"));

    // Within the same origin the token goes along.
    service->clearRequests();
    service->control(QStringLiteral("redirect"),
                     QUrlQuery{{"path", "/posts/all"}, {"to", service->baseUrl().toString()}});
    const auto followed = load(*client, signedResource);
    EXPECT_TRUE(followed->result->has_value());
    const QJsonArray log = service->requests(QStringLiteral("/posts/all"));
    // Two entries for one load: the request that was redirected and the one that followed it. The
    // second must still carry the token.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(1).toObject().value("headers").toObject().value("Authorization").toString(), QStringLiteral("T1"));

    // A request without a token may go to another origin.
    service->control(QStringLiteral("redirect"),
                     QUrlQuery{{"path", "/posts/discover"}, {"to", other->baseUrl().toString()}});
    const auto open =
        load(*client, emptyResource(service->url(QStringLiteral("/posts/discover")), HttpMethod::get(), std::nullopt));
    EXPECT_TRUE(open->result->has_value());
    // Success alone could come from the first service; the entry in the second one's log shows
    // that the redirect was followed.
    EXPECT_EQ(other->requests(QStringLiteral("/posts/discover")).size(), 1);
}

TEST_F(URLSessionClientTest, LoadDataHandsTheAnswerOverUnchanged)
{
    service->control(QStringLiteral("fail"), QUrlQuery{{"path", "/posts/all"}, {"status", "503"}, {"body", "down"}});
    // The completion runs on another thread while the main thread polls, so the results are
    // written and tested under this lock.
    QMutex mutex;
    // Starts as true, so only a completion that really ran elsewhere can turn it false.
    bool done = false, onMain = true;
    std::optional<QByteArray> body;
    std::optional<HTTPURLResponse> response;
    std::optional<URLError> error;
    // Unlike load, loadData does not judge the status: 503 comes as an ordinary response with its
    // body and without an error, and the caller has to decide.
    client->loadData(URLRequest(service->url(QStringLiteral("/posts/all"))),
                     [&](std::optional<QByteArray> d, std::optional<HTTPURLResponse> r, std::optional<URLError> e) {
                         QMutexLocker lock(&mutex);
                         onMain = DispatchQueue::isMainThread();
                         body = d;
                         response = r;
                         error = e;
                         done = true;
                     });
    // done is set under the same lock as the other values, so once it reads true they are complete
    // and can be read below without locking.
    ASSERT_TRUE(runUntil([&] {
        QMutexLocker lock(&mutex);
        return done;
    }));
    EXPECT_FALSE(onMain);
    EXPECT_EQ(body, QByteArray("down"));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->statusCode(), 503);
    EXPECT_FALSE(error.has_value());
}
