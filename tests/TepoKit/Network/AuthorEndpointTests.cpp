#include "TepoKit/Model/Item.h"
#include "TepoKit/Network/AuthorEndpoints.h"
#include "TepoKit/Network/ItemEndpoints.h"
#include "TepoKit/Network/ServiceAddress.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/StandInAccount.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Builds an author in which just the user name varies; passing none gives an author for whom these
// endpoints can form no request.
Author user(std::optional<QString> username)
{
    Author author;
    author.name = QStringLiteral("Somebody");
    author.avatar = QUrl(QStringLiteral("https://pond.example/a.png"));
    author.username = std::move(username);
    return author;
}

template <typename A>
std::optional<Result<A>> loadOnce(const Resource<A> &resource)
{
    // Turns the asynchronous load into a blocking one by running the event loop until the callback
    // has stored a result. The outer optional stays empty if the wait ends without an answer, so
    // it has to be checked before the Result inside it.
    std::optional<Result<A>> result;
    URLSessionClient::shared()->load(resource, [&](Result<A> r) { result = std::move(r); });
    runUntil([&] { return result.has_value(); });
    return result;
}

class AuthorEndpointsOnTheWire : public StandInTest {};

TEST_F(AuthorEndpointsOnTheWire, FollowAndUnfollowChangeWhatTheServiceKnows)
{
    StandInAccount::signIn();
    const Author bea = user(QStringLiteral("bea"));

    auto followed = loadOnce(AuthorEndpoints::followResource(bea));
    ASSERT_TRUE(followed && followed->has_value());
    QJsonObject request = lastRequest();
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/users/follow?username=bea");
    // The header holds the bare value T1, without a scheme word such as Bearer in front.
    EXPECT_EQ(header(request, "Authorization"), "T1");
    // The user name travels in the query although this is a POST, so the body stays empty.
    EXPECT_EQ(request["body_length"].toInt(), 0);

    // A successful answer alone would not show that the service recorded the follow, so the list
    // is fetched back from it.
    auto following = loadOnce(AuthorEndpoints::followingResource(user(QStringLiteral("mara"))));
    ASSERT_TRUE(following && following->has_value());
    QStringList names;
    for (const Author &author : **following)
        names << author.username.value_or(QString());
    EXPECT_TRUE(names.contains("bea"));
    request = lastRequest();
    EXPECT_EQ(request["method"].toString(), "GET");
    EXPECT_EQ(request["path"].toString(), "/users/following/mara");
    EXPECT_EQ(header(request, "Authorization"), "T1");

    auto unfollowed = loadOnce(AuthorEndpoints::unfollowResource(bea));
    ASSERT_TRUE(unfollowed && unfollowed->has_value());
    EXPECT_EQ(lastRequest()["path"].toString(), "/users/unfollow?username=bea");
    // Has to be loaded again, because the variable still holds the list from before the unfollow.
    following = loadOnce(AuthorEndpoints::followingResource(user(QStringLiteral("mara"))));
    for (const Author &author : **following)
        EXPECT_NE(author.username, "bea");
}

TEST_F(AuthorEndpointsOnTheWire, RefusedFollowIsAnErrorAndAMissingUserNameSendsNothing)
{
    // Not signed in: the service refuses with 401.
    auto refused = loadOnce(AuthorEndpoints::followResource(user(QStringLiteral("bea"))));
    ASSERT_TRUE(refused && !refused->has_value());
    EXPECT_EQ(lastRequest()["status"].toInt(), 401);

    // Forgets the refused follow, so that the check for an empty log at the end covers just the
    // calls without a user name.
    service().clearRequests();
    StandInAccount::signIn();
    for (const Resource<Empty> &resource :
         {AuthorEndpoints::followResource(user(std::nullopt)), AuthorEndpoints::unfollowResource(user(std::nullopt))}) {
        auto result = loadOnce(resource);
        ASSERT_TRUE(result && !result->has_value());
        // The missing name is reported through the ordinary callback, so a caller handles it like
        // other load errors.
        EXPECT_EQ(result->error().as<NetworkingError>()->kind(), NetworkingError::Kind::invalidInput);
    }
    auto list = loadOnce(AuthorEndpoints::followingResource(user(std::nullopt)));
    EXPECT_EQ(list->error().as<NetworkingError>()->kind(), NetworkingError::Kind::invalidInput);
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(AuthorEndpointsOnTheWire, UserNamesFromOutsideStayInsideTheirQueryValueAndSegment)
{
    StandInAccount::signIn();
    loadOnce(AuthorEndpoints::followResource(user(QStringLiteral("a&b=c d/e"))));
    // A bare & or = would start another parameter or split the value. Encoded, the name arrives as
    // the single value "a&b=c d/e", which the service's own decoding confirms in the next check.
    EXPECT_EQ(lastRequest()["path"].toString(), "/users/follow?username=a%26b%3Dc%20d%2Fe");
    EXPECT_EQ(lastRequest()["query"].toObject()["username"].toArray(), QJsonArray{"a&b=c d/e"});
    loadOnce(AuthorEndpoints::followingResource(user(QStringLiteral("x/../y?z"))));
    // Bare slashes would let "x/../y" collapse to "y", and the question mark would start a query.
    // The inner dots can stay as they are, since they are no segment by themselves once the
    // slashes are encoded.
    EXPECT_EQ(lastRequest()["path"].toString(), "/users/following/x%2F..%2Fy%3Fz");
}

TEST(FollowingList, KeepsOrderSkipsEntriesWithoutAuthorAndRefusesOtherShapes)
{
    const auto parse = [](const char *json) {
        // The parser takes a QJsonValue, so the test can hand it an array or an object. Text that
        // is not an array is passed as an object.
        return AuthorEndpoints::parseFollowing(QJsonDocument::fromJson(json).isArray()
                                                   ? QJsonValue(QJsonDocument::fromJson(json).array())
                                                   : QJsonValue(QJsonDocument::fromJson(json).object()));
    };
    // The middle entry has no avatar and is left out, so two of the three remain, in their given
    // order. The additional is_following key does no harm.
    const auto list = parse(R"([{"name":"B","username":"b","avatar":"https://x/b.png"},
                               {"name":"No avatar","username":"n"},
                               {"name":"A","username":"a","avatar":"https://x/a.png","is_following":true}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0).username, "b");
    EXPECT_EQ(list->at(1).username, "a");
    // This array is refused as a whole, whereas the object without an avatar above was merely left
    // out.
    EXPECT_FALSE(parse(R"([{"name":"B","avatar":"https://x/b.png"}, 3])"));
    EXPECT_FALSE(parse(R"({"items":[]})"));
    // An empty array is a valid answer with no entries, not an error.
    EXPECT_EQ(parse("[]")->size(), 0);
}

struct ProfileLinkCase {
    // Becomes part of the test's name, for which GoogleTest accepts just letters, digits and
    // underscores.
    const char *name;
    QString url;
    std::optional<QString> username;
};

class ProfileLinks : public ::testing::TestWithParam<ProfileLinkCase> {};

TEST_P(ProfileLinks, NameOnlyForOneSegmentOnTheServiceHost)
{
    EXPECT_EQ(username(QUrl(GetParam().url)), GetParam().username);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileLinks,
    ::testing::Values(ProfileLinkCase{"one_name", "https://pond.example/ines", QStringLiteral("ines")},
                      ProfileLinkCase{"trailing_slash", "https://pond.example/ines/", QStringLiteral("ines")},
                      ProfileLinkCase{"http_too", "http://pond.example/ines", QStringLiteral("ines")},
                      ProfileLinkCase{"encoded_name", "https://pond.example/ren%C3%A9", QStringLiteral("ren\u00e9")},
                      ProfileLinkCase{"bare_host", "https://pond.example", std::nullopt},
                      ProfileLinkCase{"root", "https://pond.example/", std::nullopt},
                      ProfileLinkCase{"two_names", "https://pond.example/ines/5218666", std::nullopt},
                      ProfileLinkCase{"other_host", "https://mara.pond.example/ines", std::nullopt},
                      ProfileLinkCase{"lookalike_host", "https://pond.example.net/ines", std::nullopt},
                      ProfileLinkCase{"not_a_url", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

class DotSegmentsOnTheWire : public StandInTest {
protected:
    template <typename A>
    static QString sentPath(const Resource<A> &resource)
    {
        // Emptied first, so that a load which sends nothing gives an empty text instead of the
        // path of an earlier request.
        service().clearRequests();
        loadOnce(resource);
        const QJsonArray log = service().requests();
        return log.isEmpty() ? QString() : log.last().toObject().value("path").toString();
    }
};

} // namespace

// A name of "." or ".." must stay a name: QUrl reads "%2E" as "." and would
// turn it into a step to another endpoint.
TEST_F(DotSegmentsOnTheWire, NamesThatAreDotsStayInTheirSegment)
{
    StandInAccount::signIn();
    // Just "." and ".." have a special meaning as whole path segments, so these two get their dots
    // encoded, in the query as well. "a.b" and three dots are ordinary names and pass unchanged.
    const struct {
        const char *name;
        const char *profile;
        const char *following;
        const char *follow;
    } cases[] = {
        {"..", "/posts/%2E%2E", "/users/following/%2E%2E", "/users/follow?username=%2E%2E"},
        {".", "/posts/%2E", "/users/following/%2E", "/users/follow?username=%2E"},
        // Ordinary names keep their form.
        {"mara", "/posts/mara", "/users/following/mara", "/users/follow?username=mara"},
        {"a.b", "/posts/a.b", "/users/following/a.b", "/users/follow?username=a.b"},
        {"...", "/posts/...", "/users/following/...", "/users/follow?username=..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Author author = user(QString::fromLatin1(c.name));
        EXPECT_EQ(sentPath(ItemEndpoints::resource(author)), c.profile);
        EXPECT_EQ(sentPath(AuthorEndpoints::followingResource(author)), c.following);
        EXPECT_EQ(sentPath(AuthorEndpoints::followResource(author)), c.follow);
    }
    // Paging a profile keeps the encoded segment.
    const auto first = ItemEndpoints::resource(user(QStringLiteral("..")));
    // The address of the older page is derived from that of the first. Decoding the path on the
    // way would turn "%2E%2E" back into two dots and lose the profile.
    const auto before =
        ItemEndpoints::resourceBefore(first, *Item::fromDictionary(PostFixtures::item(QStringLiteral("5218666"))));
    EXPECT_EQ(sentPath(before), "/posts/%2E%2E?before_id=5218666");
}
