/*
 * Checks a resource without any network: how it turns bytes into a result, which request it builds
 * and how it carries an error in place of an address. Most tests are tables whose rows state the
 * input and the expected outcome. Parsing has two stages, a check of the top-level JSON and then
 * the caller's closure, and the tests tell them apart by whether the closure ran. The request test
 * depends on stored settings, so it sets the token before it builds each resource and clears it at
 * the end.
 */
#include "TepoKit/Model/Empty.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/Resource.h"

#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// False also for an error of another type, since as() then gives a null pointer.
bool isCannotParse(const AnyError &error)
{
    const NetworkingError *networking = error.as<NetworkingError>();
    return networking && networking->kind() == NetworkingError::Kind::cannotParse;
}

} // namespace

TEST(Resource, ParseReadsTopLevelObjectsAndArraysOnly)
{
    struct Case {
        const char *body;
        std::optional<int> value; // none: cannotParse
        // Tells the two ways to fail apart: false when the body is turned down before the closure,
        // true when the closure itself gave none.
        bool parseJSONCalled;
    };
    // parseJSON gives the number of elements, or none for an object with "bad".
    const Case cases[] = {
        {"", std::nullopt, false},
        {"null", std::nullopt, false},
        {"5", std::nullopt, false},
        {"\"text\"", std::nullopt, false},
        {"{\"a\":", std::nullopt, false},
        {"<html>Error</html>", std::nullopt, false},
        {"{}", 0, true},
        {" [1, 2, 3]\n", 3, true},
        {"{\"bad\":true}", std::nullopt, true},
    };
    // Two rows to compare: "{}" has zero elements and still succeeds with 0, while {"bad":true}
    // reaches the closure and fails there. Both failures, before and inside the closure, end as
    // the same cannotParse error.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        bool called = false;
        Resource<int> resource(QUrl(QStringLiteral("https://pond.example/posts/all")), HttpMethod::get(), std::nullopt,
                               [&](const QJsonValue &json) -> std::optional<int> {
                                   called = true;
                                   // For an array toObject() gives an empty object, so this test
                                   // is simply false and the array goes on to be counted: " [1, 2,
                                   // 3]\n" gives 3, the white space around it being allowed.
                                   if (json.toObject().contains(QLatin1String("bad")))
                                       return std::nullopt;
                                   return json.isArray() ? int(json.toArray().size()) : int(json.toObject().size());
                               });
        const Result<int> result = resource.parse()(QByteArray(c.body));
        EXPECT_EQ(result.optionalValue(), c.value);
        if (!c.value) {
            EXPECT_TRUE(isCannotParse(result.error()));
        }
        EXPECT_EQ(called, c.parseJSONCalled);
    }
}

TEST(Resource, RequestCarriesMethodAuthorizationBodyAndTimeout)
{
    // Comes before the first setToken, so the test works on a store in memory and starts without
    // tokens from the machine.
    Keychain::setDefaultStore(Keychain::makeInMemoryStore());
    const QUrl url(QStringLiteral("https://pond.example/posts/favorites?id=1"));
    auto parse = [](const QJsonValue &json) { return Empty::decode(json); };
    struct Case {
        const char *name;
        QString storedToken;
        // A closure, because the constructors without an authorization argument read the stored
        // token, which the loop sets for each row just before the call.
        std::function<Resource<Empty>()> make;
        QString method;
        // None means no header at all; an empty string means a header with an empty value.
        std::optional<QString> authorization;
        std::optional<QByteArray> body;
    };
    // Leaving the authorization out and passing std::nullopt are different requests: the first
    // sends the stored token, even an empty one, the second sends no header.
    const Case cases[] = {
        {"default: the stored token, plain", "T1", [&] { return Resource<Empty>(url, parse); }, "GET",
         QStringLiteral("T1"), std::nullopt},
        {"default with no token: an empty header", "",
         [&] { return Resource<Empty>(url, HttpMethod::delete_(), parse); }, "DELETE", QString(), std::nullopt},
        {"explicit none: no header", "T1", [&] { return Resource<Empty>(url, HttpMethod::get(), std::nullopt, parse); },
         "GET", std::nullopt, std::nullopt},
        {"plain keeps the token as it is", "T1",
         [&] {
             return Resource<Empty>(url, HttpMethod::get(), HttpAuthoriztation::plain(QStringLiteral(" a b ")), parse);
         },
         "GET", QStringLiteral(" a b "), std::nullopt},
        {"bearer", "T1",
         [&] {
             return Resource<Empty>(url, HttpMethod::post(QByteArray("h=entry")),
                                    HttpAuthoriztation::bearer(QStringLiteral("mp")), parse);
         },
         "POST", QStringLiteral("Bearer mp"), QByteArray("h=entry")},
        {"post without a payload has no body", "T1", [&] { return Resource<Empty>(url, HttpMethod::post(), parse); },
         "POST", QStringLiteral("T1"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede make(): set afterwards, the token would miss this row's resource and turn
        // up in the next one.
        UserSettings::shared()->setToken(c.storedToken);
        const Resource<Empty> resource = c.make();
        const URLRequest &request = resource.urlRequest;
        EXPECT_EQ(request.url, url);
        EXPECT_EQ(request.httpMethod, c.method);
        EXPECT_EQ(request.value(QStringLiteral("Authorization")), c.authorization);
        // Also shows that no other header is added, not even for the row with a body.
        EXPECT_EQ(request.allHTTPHeaderFields().size(), c.authorization ? 1 : 0);
        EXPECT_EQ(request.httpBody, c.body);
        EXPECT_EQ(request.timeoutInterval, 60s);
        EXPECT_EQ(request.cachePolicy, URLRequest::CachePolicy::useProtocolCachePolicy);
        EXPECT_FALSE(resource.addressError().has_value());
    }
    // The settings are shared, so the last row's token would otherwise leak into later tests.
    UserSettings::shared()->setToken(QString());
}

TEST(Resource, EmptySucceedsOnlyForAJSONObjectOrArray)
{
    const Resource<Empty> resource(QUrl(QStringLiteral("https://pond.example/users/follow?username=x")),
                                   HttpMethod::post(), std::nullopt,
                                   [](const QJsonValue &json) { return Empty::decode(json); });
    EXPECT_TRUE(resource.parse()("{}").has_value());
    EXPECT_TRUE(resource.parse()("[]").has_value());
    EXPECT_TRUE(isCannotParse(resource.parse()("").error()));
    EXPECT_TRUE(isCannotParse(resource.parse()("null").error()));
}

TEST(Resource, FailingResourceCarriesItsError)
{
    // No address and no request are given, only the error. A client can then report it without
    // sending, so the URL is expected to be empty.
    const auto resource = Resource<Empty>::failing(NetworkingError::micropubURLError());
    ASSERT_TRUE(resource.addressError().has_value());
    EXPECT_EQ(resource.addressError()->kind(), NetworkingError::Kind::micropubURLError);
    EXPECT_TRUE(resource.urlRequest.url.isEmpty());
}

TEST(Result, PresentValueWinsOverTheError)
{
    // Both parts are given on purpose: with the value 3 present the error is ignored. Only an
    // empty optional, as in the second result, lets the error count.
    const Result<int> success(std::optional<int>(3), NetworkingError::cannotParse());
    EXPECT_TRUE(success.has_value());
    EXPECT_EQ(*success, 3);
    const Result<int> failure(std::nullopt, NetworkingError::invalidInput());
    EXPECT_FALSE(failure.optionalValue().has_value());
    ASSERT_TRUE(failure.hasError<NetworkingError>());
    EXPECT_EQ(*failure.error().as<NetworkingError>(), NetworkingError::invalidInput());
}
