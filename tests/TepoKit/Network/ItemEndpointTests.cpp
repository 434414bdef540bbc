/*
 * Checks the requests that the item endpoints build and how their answers are read. Most tests
 * sign in, build a resource, send it through the shared client with loadOnce, and compare what the
 * local service recorded with the expected method, path and token. The last group sends nothing to
 * the service: it inspects built requests, uses a recording client or calls a parser directly.
 * Signing in has to come before building, because a resource takes its token when it is built.
 */
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Network/ItemEndpoints.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/StandInAccount.h"
#include "tests/support/TimelineJSON.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TimelineJSON::makeItem;
using TimelineJSON::Post;

// Turns the callback into a return value by running the event loop until the callback has come. If
// it never comes, the test is marked as failed and the caller gets an error result, so it has no
// empty optional to deal with.
template <typename A>
Result<A> loadOnce(const Resource<A> &resource)
{
    // Empty means no answer yet; an answer that is an error still fills it and ends the wait.
    std::optional<Result<A>> result;
    URLSessionClient::shared()->load(resource, [&](Result<A> r) { result = std::move(r); });
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }));
    return result.value_or(Result<A>::failure(NetworkingError::generalError({})));
}

// Keeps order and duplicates, which the paging test relies on to notice a post that comes twice.
QStringList ids(const ItemResponse &response)
{
    QStringList list;
    for (const auto &item : response.items())
        list << item->id();
    return list;
}

bool homestreamExists()
{
    return CacheStorage::retrieve<ItemResponse>(Item::homestreamFileName, CacheStorage::Directory::caches).has_value();
}

// Holds a function instead of a finished resource: the table is filled before any test signs in,
// and a resource built then would lack the token.
struct WireCase {
    const char *name;
    std::function<Resource<ItemResponse>()> build;
    QString path; // as sent, with its query
};

class TimelineRequestsOnTheWire : public StandInTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(TimelineRequestsOnTheWire, AreSignedGetsOfTheirAddressAndParse)
{
    // Has to precede build(), which reads the token.
    StandInAccount::signIn();
    const Result<ItemResponse> result = loadOnce(GetParam().build());
    ASSERT_TRUE(result.has_value());
    const QJsonObject request = lastRequest();
    EXPECT_EQ(request["method"].toString(), "GET");
    EXPECT_EQ(request["path"].toString(), GetParam().path);
    EXPECT_EQ(header(request, "Authorization"), "T1");
    EXPECT_EQ(request["status"].toInt(), 200);
    EXPECT_FALSE(result->items().isEmpty());
}

// At namespace scope, so that the table's lambdas can use it without a capture; they can then
// stand wherever a plain function could.
const std::shared_ptr<Item> conversationRoot = makeItem(Post{"5218666"});

INSTANTIATE_TEST_SUITE_P(
    Table, TimelineRequestsOnTheWire,
    ::testing::Values(WireCase{"home", &ItemEndpoints::all, "/posts/all"},
                      WireCase{"mentions", &ItemEndpoints::mentions, "/posts/mentions"},
                      WireCase{"favorites", &ItemEndpoints::favorites, "/posts/favorites"},
                      WireCase{"discover", &ItemEndpoints::discover, "/posts/discover"},
                      WireCase{"photos", &ItemEndpoints::photos, "/posts/photos"},
                      WireCase{"category",
                               [] {
                                   // Only the middle field reaches the address: "books" ends the
                                   // path, while the title "Books" and the "x" do not appear in
                                   // it.
                                   return ItemEndpoints::discoverCollection({"Books", "books", "x"});
                               },
                               "/posts/discover/books"},
                      WireCase{"profile_by_name", [] { return ItemEndpoints::usernamePostURL("ines"); }, "/posts/ines"},
                      WireCase{"profile_of_author",
                               [] {
                                   // A copy with another name, which leaves the shared item as it
                                   // was and shows that the path follows the author passed in.
                                   Author author = conversationRoot->author();
                                   author.username = "teodor";
                                   return ItemEndpoints::resource(author);
                               },
                               "/posts/teodor"},
                      WireCase{"conversation", [] { return ItemEndpoints::conversation(*conversationRoot); },
                               "/posts/conversation?id=5218666"},
                      WireCase{"older_page",
                               [] {
                                   // This address has no query yet, so the key starts one with
                                   // "?".
                                   return ItemEndpoints::resourceBefore(ItemEndpoints::all(),
                                                                        *makeItem(Post{"5218700"}));
                               },
                               "/posts/all?before_id=5218700"},
                      // The conversation's address has a query: the key joins it with "&".
                      WireCase{"older_page_of_a_query_address",
                               [] {
                                   return ItemEndpoints::resourceBefore(ItemEndpoints::conversation(*conversationRoot),
                                                                        *makeItem(Post{"5218690"}));
                               },
                               "/posts/conversation?id=5218666&before_id=5218690"}),
    [](const auto &info) { return std::string(info.param.name); });

class ItemEndpointsOnTheWire : public StandInTest {
protected:
    void SetUp() override
    {
        // The override replaces the base class's set-up, so it must be called by name.
        StandInTest::SetUp();
        // Without this, a file left by an earlier run would make homestreamExists() true whatever
        // the test does.
        CacheStorage::remove(Item::homestreamFileName, CacheStorage::Directory::caches);
    }
};

TEST_F(ItemEndpointsOnTheWire, PagingWalksTheHomeTimelineToItsEnd)
{
    StandInAccount::signIn();
    QList<int> sizes;
    QStringList seen;
    Resource<ItemResponse> resource = ItemEndpoints::all();
    // Every older page is built from this unpaged resource. Building on the previous page instead
    // would start from an address that already has a before_id.
    const Resource<ItemResponse> first = resource;
    // The walk needs four requests; the bound of five stops it if the service never gives an empty
    // page.
    for (int page = 0; page < 5; ++page) {
        const Result<ItemResponse> result = loadOnce(resource);
        ASSERT_TRUE(result.has_value());
        const QList<std::shared_ptr<Item>> &items = result->items();
        sizes << int(items.size());
        seen << ids(*result);
        // Must come before items.last(), which needs a list that is not empty.
        if (items.isEmpty())
            break;
        resource = ItemEndpoints::resourceBefore(first, *items.last());
    }
    // 25 + 25 + 16 = 66 posts, then the empty page that ends the walk.
    EXPECT_EQ(sizes, (QList<int>{25, 25, 16, 0}));
    EXPECT_EQ(seen.size(), 66);
    // As many distinct ids as ids seen: the post named in before_id is not repeated at the top of
    // the next page.
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 66);
    for (const QJsonValue &request : requests("/posts/all")) {
        EXPECT_EQ(request["method"].toString(), "GET");
        EXPECT_EQ(header(request.toObject(), "Authorization"), "T1");
    }
}

TEST_F(ItemEndpointsOnTheWire, ReadingAnAnswerCachesNothing)
{
    // The home timeline's view model stores the merged list; an answer's
    // own read writes no file, for the home timeline as for any other list.
    StandInAccount::signIn();
    const Result<ItemResponse> first = loadOnce(ItemEndpoints::all());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->items().isEmpty());
    ASSERT_TRUE(loadOnce(ItemEndpoints::resourceBefore(ItemEndpoints::all(), *first->items().last())).has_value());
    ASSERT_TRUE(loadOnce(ItemEndpoints::mentions()).has_value());
    EXPECT_FALSE(homestreamExists());
}

// The builder picks the direction from the item's present state: not a favourite gives a POST with
// the id in the query, a favourite gives a DELETE with the id as the last path segment.
TEST_F(ItemEndpointsOnTheWire, FavouriteOnAndOff)
{
    StandInAccount::signIn();
    const std::shared_ptr<Item> item = makeItem(Post{"5218695"});
    ASSERT_FALSE(item->isFavorite());

    ASSERT_TRUE(loadOnce(ItemEndpoints::toggleFave(*item)).has_value());
    // Read before favourites() is called, since that sends a request of its own, which would then
    // be the last.
    QJsonObject request = lastRequest();
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/posts/favorites?id=5218695");
    EXPECT_EQ(header(request, "Authorization"), "T1");
    EXPECT_EQ(request["body_length"].toInt(), 0);
    EXPECT_FALSE(item->isFavorite()); // the builder changes nothing

    // Asks the service anew on each call, so it shows the service's state and not the item's flag.
    const auto favourites = [] { return ids(*loadOnce(ItemEndpoints::favorites())); };
    EXPECT_TRUE(favourites().contains("5218695"));

    // Sending the first request left the flag false, so it is set by hand; otherwise the second
    // toggle would be another POST.
    item->setIsFavorite(true);
    ASSERT_TRUE(loadOnce(ItemEndpoints::toggleFave(*item)).has_value());
    request = requests("/posts/favorites/").last().toObject();
    EXPECT_EQ(request["method"].toString(), "DELETE");
    EXPECT_EQ(request["path"].toString(), "/posts/favorites/5218695");
    EXPECT_EQ(header(request, "Authorization"), "T1");
    EXPECT_FALSE(favourites().contains("5218695"));
}

// In the query "é" becomes %C3%A9, a space %20, "&" %26 and "+" %2B. A bare "&" would end the text
// early, and a bare "+" can be read as a space.
TEST_F(ItemEndpointsOnTheWire, ReplyEncodesItsTextForTheQuery)
{
    StandInAccount::signIn();
    const std::shared_ptr<Item> item = makeItem(Post{"5218666"});
    ASSERT_TRUE(loadOnce(ItemEndpoints::reply(*item, QStringLiteral("caf\u00e9 & 1+1 ~ok"))).has_value());
    const QJsonObject request = lastRequest();
    EXPECT_EQ(request["method"].toString(), "POST");
    // QUrl writes the unreserved "~" plainly; it means the same as "%7E".
    EXPECT_EQ(request["path"].toString(), "/posts/reply?id=5218666&text=caf%C3%A9%20%26%201%2B1%20~ok");
    // The text as the service decoded it. A single element equal to the input shows that nothing
    // was split off or changed on the way.
    EXPECT_EQ(request["query"].toObject()["text"].toArray(), QJsonArray{QStringLiteral("caf\u00e9 & 1+1 ~ok")});
    EXPECT_EQ(header(request, "Authorization"), "T1");
    const auto conversation = loadOnce(ItemEndpoints::conversation(*item));
    ASSERT_TRUE(conversation.has_value());
    EXPECT_EQ(conversation->items().size(), 5);
}

TEST_F(ItemEndpointsOnTheWire, IdsFromOutsideStayInsideTheirSegmentOrValue)
{
    StandInAccount::signIn();
    // Holds the characters that would otherwise start a new segment, query, parameter or fragment:
    // "/" must be sent as %2F, "?" as %3F, "&" as %26 and "#" as %23. The results of the loads are
    // ignored, as only the address sent matters here.
    const std::shared_ptr<Item> odd = makeItem(Post{"1/2?x=3&y#z"});
    loadOnce(ItemEndpoints::conversation(*odd));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/conversation?id=1%2F2%3Fx%3D3%26y%23z");
    odd->setIsFavorite(true);
    loadOnce(ItemEndpoints::toggleFave(*odd));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/favorites/1%2F2%3Fx%3D3%26y%23z");
    loadOnce(ItemEndpoints::usernamePostURL("a/b"));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/a%2Fb");
    // With the slash encoded, "..%2Fall" is one segment and does not climb to /posts/all.
    loadOnce(ItemEndpoints::discoverCollection({"T", "../all", "e"}));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/discover/..%2Fall");
    loadOnce(ItemEndpoints::resourceBefore(ItemEndpoints::all(), *odd));
    EXPECT_EQ(lastRequest()["path"].toString(), "/posts/all?before_id=1%2F2%3Fx%3D3%26y%23z");
}

// The control's keys go to the service as they are: which path to fail, and optionally a status or
// a length to cut the body to.
struct FailureCase {
    const char *name;
    QUrlQuery control; // for "fail"; empty: not signed in
};

class FailingAnswers : public StandInTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingAnswers, AreErrors)
{
    // The unauthorized case skips both steps, so its request goes out without a token and no
    // failure is arranged.
    if (!GetParam().control.isEmpty()) {
        StandInAccount::signIn();
        service().control("fail", GetParam().control);
    }
    // A request that never ends cannot pass for the expected error, because loadOnce records a
    // failure of its own when its wait runs out.
    EXPECT_FALSE(loadOnce(ItemEndpoints::mentions()).has_value());
}

// The page sent with status 200 gets past any check of the status, so there the parser has to
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingAnswers,
    ::testing::Values(FailureCase{"html_error_page", QUrlQuery{{"path", "/posts/mentions"}}},
                      FailureCase{"truncated_body", QUrlQuery{{"path", "/posts/mentions"}, {"truncate", "40"}}},
                      FailureCase{"html_with_ok_status", QUrlQuery{{"path", "/posts/mentions"}, {"status", "200"}}},
                      FailureCase{"unauthorized", QUrlQuery{}}),
    [](const auto &info) { return std::string(info.param.name); });

// Nothing is sent. The token goes from T1 to none to T2, and each resource must carry the one
// current when it was built, so a value kept from an earlier call would show.
TEST(ItemEndpoints, TokenIsReadWhenEachResourceIsBuilt)
{
    StandInAccount::signIn("T1");
    EXPECT_EQ(ItemEndpoints::all().urlRequest.value("Authorization"), "T1");
    StandInAccount::signOut();
    EXPECT_EQ(ItemEndpoints::mentions().urlRequest.value("Authorization"), "");
    StandInAccount::signIn("T2", "priya");
    for (const auto &resource : {ItemEndpoints::all(), ItemEndpoints::mentions(), ItemEndpoints::favorites(),
                                 ItemEndpoints::discover(), ItemEndpoints::photos()})
        EXPECT_EQ(resource.urlRequest.value("Authorization"), "T2");
    StandInAccount::signOut();
}

TEST(ItemEndpoints, PostGoesToTheDefaultSiteWithTheBearerToken)
{
    StandInAccount::signIn("T1");
    UserSettings::shared()->setDefaultSite("mara.pond.example");
    const Resource<Empty> post = ItemEndpoints::post(QStringLiteral("Hello world+\u00e9"));
    // Fully encoded, because the default form of toString() may show "é" decoded and hide how it
    // is sent. The text travels in the query even though this is a POST, hence no body below.
    EXPECT_EQ(post.urlRequest.url.toString(QUrl::FullyEncoded),
              "https://mara.pond.example/micropub?h=entry&content=Hello%20world%2B%C3%A9");
    EXPECT_EQ(post.urlRequest.httpMethod, "POST");
    EXPECT_EQ(post.urlRequest.value("Authorization"), "Bearer T1");
    EXPECT_FALSE(post.urlRequest.httpBody);

    // A site that forms no address sends nothing.
    UserSettings::shared()->setDefaultSite("my blog");
    // No answer is given to this client: the failure has to come from the load itself, and
    // draining the main queue delivers it.
    RecordingClient client;
    std::optional<Result<Empty>> result;
    client.load(ItemEndpoints::post("x"), [&](Result<Empty> r) { result = std::move(r); });
    ASSERT_TRUE(drainMainQueue());
    // Tests that the callback ran before looking inside the result, which the next line then takes
    // an error from.
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_EQ(result->error().as<NetworkingError>()->kind(), NetworkingError::Kind::invalidInput);
    // The settings are shared by the whole process, so a usable site is left for the tests that
    // follow.
    UserSettings::shared()->setDefaultSite("pond.example");
    StandInAccount::signOut();
}

// The favourite request serves only as a source of a Resource<Empty>. Its parser is called
// directly with bytes: "null" is valid JSON but neither an object nor an array, so it is refused
// just as an empty body is.
TEST(ItemEndpoints, EmptyAnswersSucceedOnlyForAJsonObjectOrArray)
{
    const Resource<Empty> resource = ItemEndpoints::toggleFave(*makeItem(Post{"1"}));
    EXPECT_TRUE(resource.parse()("{}").has_value());
    EXPECT_TRUE(resource.parse()("[]").has_value());
    EXPECT_FALSE(resource.parse()("").has_value());
    EXPECT_FALSE(resource.parse()("null").has_value());
}

} // namespace
