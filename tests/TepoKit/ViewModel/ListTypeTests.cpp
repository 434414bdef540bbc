/*
 * Pins down what each kind of ListType gives a screen (title, symbol, tab title and first request)
 * and when two ListType or ViewType values count as the same. A table of KindCase rows drives the
 * first part, one test for each row; the equality tests build their posts and authors from
 * TimelineJSON. Nothing is sent: requests are only inspected. Only the test of the standard tabs
 * changes the shared UserSettings, and it logs out again at its end.
 */
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TimelineJSON.h"

#include <gtest/gtest.h>

namespace {

using TimelineJSON::makeItem;
using TimelineJSON::Post;

// The fields can be told apart in the table below: the second ends up in the path, the third in
// the title.
const DiscoveryCategory music{"Music", "music", QStringLiteral("\U0001F3A7")};

Author author(std::optional<QString> username, std::optional<bool> isFollowing = std::nullopt)
{
    // Starts from the author of a generated post, so authors made here differ only in the two
    // fields set below.
    Author a = makeItem(Post{"1"})->author();
    a.username = std::move(username);
    a.isFollowing = isFollowing;
    return a;
}

// One row of the table. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores; `path` includes the query, if there is one.
struct KindCase {
    const char *name;
    ListType type;
    QString title;
    std::optional<Symbol> symbol;
    std::optional<QString> tabTitle;
    QString path;
};

class ListKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ListKinds, TitlesSymbolsAndFirstPage)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(c.type.title(), c.title);
    EXPECT_EQ(c.type.symbol(), c.symbol);
    // An image is expected only where there is a symbol and Symbols has a picture for it; the
    // first condition also keeps an empty optional from being dereferenced.
    EXPECT_EQ(c.type.image().has_value(), c.symbol.has_value() && Symbols::image(*c.symbol).has_value());
    EXPECT_EQ(c.type.tabTitle(), c.tabTitle);
    const QUrl url = c.type.resource().urlRequest.url;
    // Leaves out scheme and host and adds "?" only before a real query: "/posts/conversation" and
    // "id=5218666" become "/posts/conversation?id=5218666".
    EXPECT_EQ(url.path() + (url.hasQuery() ? "?" + url.query() : QString()), c.path);
    EXPECT_EQ(c.type.resource().urlRequest.httpMethod, "GET");
}

// Titles are compared as raw keys, so these rows hold only while no translation replaces them. An
// author without a username gives an empty title and the bare path "/posts/".
INSTANTIATE_TEST_SUITE_P(
    Table, ListKinds,
    ::testing::Values(KindCase{"discover_category", ListType::discoverCollection(music),
                               QStringLiteral("LISTVIEWMODEL_RESOURCETITLE_DISCOVER - \U0001F3A7"), std::nullopt,
                               std::nullopt, "/posts/discover/music"},
                      KindCase{"user", ListType::user(author("teodor")), "teodor", Symbol::person_fill,
                               "TABBARVIEWCONTROLLER_TABTILE_PROFILE", "/posts/teodor"},
                      KindCase{"user_without_name", ListType::user(author(std::nullopt)), "", Symbol::person_fill,
                               "TABBARVIEWCONTROLLER_TABTILE_PROFILE", "/posts/"},
                      KindCase{"username", ListType::username("ines"), "ines", Symbol::person_fill,
                               "TABBARVIEWCONTROLLER_TABTILE_PROFILE", "/posts/ines"},
                      KindCase{"conversation", ListType::conversation(makeItem(Post{"5218666"})),
                               "LISTVIEWMODEL_RESOURCETITLE_CONVERSATION", std::nullopt, std::nullopt,
                               "/posts/conversation?id=5218666"},
                      KindCase{"timeline", ListType::timeline(), "LISTVIEWMODEL_RESOURCETITLE_TIMELINE",
                               Symbol::house_fill, "TABBARVIEWCONTROLLER_TABTILE_TIMELINE", "/posts/all"},
                      KindCase{"photos", ListType::photos(), "LISTVIEWMODEL_RESOURCETITLE_PHOTOS", std::nullopt,
                               std::nullopt, "/posts/photos"},
                      KindCase{"mentions", ListType::mentions(), "LISTVIEWMODEL_RESOURCETITLE_MENTIONS",
                               Symbol::text_bubble_fill, "TABBARVIEWCONTROLLER_TABTILE_MENTIONS", "/posts/mentions"},
                      KindCase{"favorites", ListType::favorites(), "LISTVIEWMODEL_RESOURCETITLE_FAVORITES",
                               Symbol::heart_fill, "TABBARVIEWCONTROLLER_TABTILE_FAVORITES", "/posts/favorites"},
                      KindCase{"discover", ListType::discover(), "LISTVIEWMODEL_RESOURCETITLE_DISCOVER",
                               Symbol::safari_fill, "TABBARVIEWCONTROLLER_TABTILE_DISCOVER", "/posts/discover"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListType, StandardTabsEndWithTheSignedInUsersProfile)
{
    // The settings are shared by the whole process, so a name left by another test has to go
    // first. Signed out, the profile tab stays in the list with an empty username.
    UserSettings::shared()->logout();
    const QList<ListType> signedOut = ListType::standardTabs(*UserSettings::shared());
    EXPECT_EQ(signedOut, (QList<ListType>{ListType::timeline(), ListType::mentions(), ListType::favorites(),
                                          ListType::discover(), ListType::username("")}));
    UserSettings::shared()->setUsername("mara");
    EXPECT_EQ(ListType::standardTabs(*UserSettings::shared()).last(), ListType::username("mara"));
    UserSettings::shared()->logout();
}

TEST(ListType, EqualByKindAndPayload)
{
    // Conversations are compared by post id alone; time and text may differ.
    EXPECT_EQ(ListType::conversation(makeItem(Post{"7", 1, "one"})),
              ListType::conversation(makeItem(Post{"7", 2, "two"})));
    EXPECT_NE(ListType::conversation(makeItem(Post{"7"})), ListType::conversation(makeItem(Post{"8"})));
    // An unset follow state is not the same as false.
    EXPECT_NE(ListType::user(author("a", std::nullopt)), ListType::user(author("a", false)));
    EXPECT_EQ(ListType::user(author("a", true)), ListType::user(author("a", true)));
    EXPECT_NE(ListType::discoverCollection(music), ListType::discoverCollection({"Music", "music", "x"}));
    // The kind counts before the payload, so a user who is called "timeline" is not mistaken for
    // the timeline.
    EXPECT_NE(ListType::username("timeline"), ListType::timeline());
    EXPECT_NE(ListType::photos(), ListType::discover());
    EXPECT_EQ(ListType::favorites(), ListType::favorites());
}

TEST(ListType, ConversationWithoutItsPostIsInvalidInputNotACrash)
{
    const Resource<ItemResponse> resource = ListType::conversation(nullptr).resource();
    // Without a post there is no id for the address, so the resource carries the error instead.
    // ASSERT stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(resource.addressError().has_value());
    EXPECT_EQ(*resource.addressError(), NetworkingError::invalidInput());
}

TEST(ViewType, RowsAreIdentifiedByPostIdAuthorFieldsAndIndex)
{
    const ViewType one = ViewType::item(makeItem(Post{"7", 1, "one"}));
    const ViewType same = ViewType::item(makeItem(Post{"7", 2, "two"}));
    EXPECT_EQ(one, same);
    // Equal rows must hash alike or hashed containers would miss them; unequal rows may collide,
    // so their hashes are not compared.
    EXPECT_EQ(qHash(one), qHash(same));
    EXPECT_NE(one, ViewType::item(makeItem(Post{"8"})));
    // Ids that are not plain decimals are told apart by their text.
    for (const auto &[a, b] : {std::pair{"07", "7"}, {"a", "b"}, {"12345678901234567890", "12345678901234567891"}}) {
        SCOPED_TRACE(a);
        // Read as numbers, "07" and "7" would be one id, and the two long ids exceed the signed
        // 64-bit range, whose limit is 9223372036854775807.
        EXPECT_NE(ViewType::item(makeItem(Post{a})), ViewType::item(makeItem(Post{b})));
        EXPECT_EQ(ViewType::item(makeItem(Post{a})), ViewType::item(makeItem(Post{a, 3})));
    }
    EXPECT_NE(ViewType::loadMore(3), ViewType::loadMore(4));
    EXPECT_EQ(qHash(ViewType::loadMore(3)), qHash(ViewType::loadMore(3)));
    // The flag is part of a row's identity, so the same index with and without it makes two
    // different rows.
    EXPECT_NE(ViewType::loadMore(3), ViewType::loadMore(3, true));
    EXPECT_NE(ViewType::author(author("a", false)), ViewType::author(author("a", true)));
    EXPECT_EQ(ViewType::author(author("a", true)), ViewType::author(author("a", true)));
    EXPECT_EQ(qHash(ViewType::author(author("a", true))), qHash(ViewType::author(author("a", true))));
    // Index 0 and post id "0" share a number but not a kind.
    EXPECT_NE(ViewType::loadMore(0), ViewType::item(makeItem(Post{"0"})));
}

} // namespace
