/*
 * Checks how a service answer becomes a list of posts, and which posts the muted words remove.
 * TimelineAnswer reads an answer either as a timeline or as a profile, and writes a cache file
 * when given a name. MuteFilter takes its words from the caller or from the blacklist in
 * UserSettings. That blacklist is shared by the tests, so those that depend on it set it first,
 * and those that fill it empty it again.
 */
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/MuteFilter.h"
#include "TepoKit/Model/TimelineAnswer.h"
#include "TepoKit/Model/UserSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TimelineJSON.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using TimelineJSON::Post;

QJsonValue json(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A refused answer and an empty one both give an empty list, so callers must check has_value
// separately to tell them apart.
QStringList ids(const std::optional<ItemResponse> &response)
{
    QStringList list;
    if (response) {
        for (const auto &item : response->items())
            list << item->id();
    }
    return list;
}

QStringList ids(const QList<std::shared_ptr<Item>> &items)
{
    return ids(ItemResponse(std::nullopt, items));
}

// One answer with its two expected readings. An empty list means accepted without posts, which is
// not the same as no value.
struct AnswerCase {
    const char *name;
    QJsonObject answer;
    std::optional<QStringList> timeline; // none: refused
    std::optional<QStringList> profile;
};

// Takes any JSON value, so that rows can also put something other than an array under items.
QJsonObject withItems(const QJsonValue &items)
{
    return QJsonObject{{"items", items}};
}

// Adds what the profile reading needs beside the items. The two flags each leave out one required
// piece, the user name or the author's name, to show that the profile is then refused while the
// timeline is still read.
QJsonObject profileAnswer(QJsonObject object, bool withMicroBlog = true, bool authorHasName = true)
{
    QJsonObject author{{"avatar", "https://pond.example/i.png"}};
    if (authorHasName)
        author["name"] = "Ines";
    object["author"] = author;
    if (withMicroBlog)
        object["_microblog"] = QJsonObject{{"username", "ines"}};
    return object;
}

const QJsonObject one = TimelineJSON::item(Post{"2", 2});
const QJsonObject two = TimelineJSON::item(Post{"1", 1});
// Works on its own copy, so the shared posts above stay whole for other rows.
QJsonObject withoutKey(QJsonObject object, const char *key)
{
    object.remove(QLatin1String(key));
    return object;
}

class Answers : public ::testing::TestWithParam<AnswerCase> {
protected:
    // Words left by another test would drop posts from the expected lists.
    void SetUp() override { UserSettings::shared()->setBlacklist({}); }
};

TEST_P(Answers, TimelineAndProfileReadings)
{
    const AnswerCase &c = GetParam();
    const auto timeline = TimelineAnswer::timeline(c.answer);
    EXPECT_EQ(timeline.has_value(), c.timeline.has_value());
    // A mismatch is already reported above; the guard keeps an absent value from being
    // dereferenced. The timeline reading carries no author, even for answers that contain one.
    if (timeline && c.timeline) {
        EXPECT_EQ(ids(timeline), *c.timeline);
        EXPECT_FALSE(timeline->author());
    }
    const auto profile = TimelineAnswer::profile(c.answer);
    EXPECT_EQ(profile.has_value(), c.profile.has_value());
    if (profile && c.profile) {
        EXPECT_EQ(ids(profile), *c.profile);
        ASSERT_TRUE(profile->author());
        EXPECT_EQ(profile->author()->username, "ines");
    }
}

// Bad entries are treated in two ways: a number among the items refuses the whole answer, while an
// object lacking its url is just skipped, so one, a broken copy of two, and two give the ids 2 and
// 1. The row names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswerCase{"two_posts", withItems(QJsonArray{one, two}), QStringList{"2", "1"}, std::nullopt},
                      AnswerCase{"empty_items", withItems(QJsonArray{}), QStringList{}, std::nullopt},
                      AnswerCase{"no_items", QJsonObject{{"version", "1"}}, std::nullopt, std::nullopt},
                      AnswerCase{"items_not_an_array", withItems(QJsonObject{}), std::nullopt, std::nullopt},
                      AnswerCase{"an_item_that_is_a_number", withItems(QJsonArray{one, 3}), std::nullopt, std::nullopt},
                      AnswerCase{"post_without_url_skipped", withItems(QJsonArray{one, withoutKey(two, "url"), two}),
                                 QStringList{"2", "1"}, std::nullopt},
                      AnswerCase{"profile", profileAnswer(withItems(QJsonArray{one, two})), QStringList{"2", "1"},
                                 QStringList{"2", "1"}},
                      AnswerCase{"profile_without_microblog", profileAnswer(withItems(QJsonArray{one}), false),
                                 QStringList{"2"}, std::nullopt},
                      AnswerCase{"profile_author_without_name", profileAnswer(withItems(QJsonArray{one}), true, false),
                                 QStringList{"2"}, std::nullopt},
                      AnswerCase{"profile_with_bad_items", profileAnswer(withItems(QJsonArray{1})), std::nullopt,
                                 std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TimelineAnswer, WritesTheCacheFileOnlyWhenNamedAlsoWhenEverythingIsMuted)
{
    // A file left by an earlier run would make the first check below fail.
    CacheStorage::remove("homestream", CacheStorage::Directory::caches);
    UserSettings::shared()->setBlacklist({});
    ASSERT_TRUE(TimelineAnswer::timeline(withItems(QJsonArray{one, two})));
    EXPECT_FALSE(CacheStorage::retrieve<ItemResponse>("homestream", CacheStorage::Directory::caches));

    // Both posts contain this text, so the answer is accepted but nothing is left to show. The
    // file must be written all the same and read back as an empty list, not as a missing one.
    UserSettings::shared()->setBlacklist({"A post"});
    const auto all = TimelineAnswer::timeline(withItems(QJsonArray{one, two}), QStringLiteral("homestream"));
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->items().isEmpty());
    const auto cached = CacheStorage::retrieve<ItemResponse>("homestream", CacheStorage::Directory::caches);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->items().isEmpty());
    UserSettings::shared()->setBlacklist({});
}

// The ids in kept are in the order of the posts, since filtering must not rearrange them.
struct MuteCase {
    const char *name;
    QStringList words;
    QStringList kept;
};

class Muting : public ::testing::TestWithParam<MuteCase> {};

TEST_P(Muting, DropsPostsWhoseUserNameNameOrTextHoldsAWord)
{
    const QList<std::shared_ptr<Item>> items{
        TimelineJSON::makeItem(Post{"1", 5, "Let me concatenate these", "ines", "Ines"}),
        TimelineJSON::makeItem(Post{"2", 4, "Cat pictures", "teodor", "Teodor"}),
        TimelineJSON::makeItem(
            Post{"3", 3, QStringLiteral("Caf\u00e9 au lait"), "yuki", QStringLiteral("\u7531\u7d00")}),
        TimelineJSON::makeItem(Post{"4", 2, "Rain again", "harbourweather", "Harbour Weather"}),
    };
    // Stops before the filter runs if a post could not be built, as the filter and ids would then
    // meet a null pointer.
    for (const auto &item : items)
        ASSERT_TRUE(item);
    EXPECT_EQ(ids(MuteFilter::filtered(items, GetParam().words)), GetParam().kept);
}

// Words match as case-sensitive substrings: "cat" hits "concatenate" in post 1 but not "Cat
// pictures" in post 2, and "Cat" does the reverse. An empty word mutes nothing, although every
// text contains it. A single blank mutes each post, and with several words one hit is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, Muting,
    ::testing::Values(MuteCase{"nothing_muted", {}, {"1", "2", "3", "4"}},
                      MuteCase{"substring_case_sensitive", {"cat"}, {"2", "3", "4"}},
                      MuteCase{"upper_case_word", {"Cat"}, {"1", "3", "4"}},
                      MuteCase{"user_name", {"harbourweather"}, {"1", "2", "3"}},
                      MuteCase{"display_name", {QStringLiteral("\u7531\u7d00")}, {"1", "2", "4"}},
                      // A decomposed accent matches the precomposed letter.
                      MuteCase{"canonically_equivalent", {QStringLiteral("Cafe\u0301")}, {"1", "2", "4"}},
                      MuteCase{"empty_word", {""}, {"1", "2", "3", "4"}},
                      MuteCase{"a_blank_mutes_everything", {" "}, {}},
                      MuteCase{"any_word_hits", {"zzz", "Rain"}, {"1", "2", "3"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MuteFilter, ReadsTheStoredWordsAndPostsWithoutUserNameStartWithABlank)
{
    // The user name is removed from the JSON by hand, and the changed author is stored back
    // because toObject gave a copy. Such a post is still accepted as an item.
    QJsonObject anonymous = TimelineJSON::item(Post{"9", 1, "quiet"});
    QJsonObject author = anonymous["author"].toObject();
    author.remove("_microblog");
    anonymous["author"] = author;
    const QList<std::shared_ptr<Item>> items{Item::fromDictionary(anonymous),
                                             TimelineJSON::makeItem(Post{"8", 0, "loud"})};
    UserSettings::shared()->setBlacklist({"loud"});
    // Without a word list the filter falls back to the stored blacklist, so "loud" removes post 8.
    EXPECT_EQ(ids(MuteFilter::filtered(items)), QStringList{"9"});
    // The word spans the display name and the text, so it can match only if the parts are searched
    // as one string joined by blanks. Post 8 stays although "loud" is still stored: words passed
    // in replace the blacklist and do not add to it.
    EXPECT_EQ(ids(MuteFilter::filtered(items, {" Ines quiet"})), QStringList{"8"});
    UserSettings::shared()->setBlacklist({});
}

} // namespace
