/*
 * Exercises UserSettings against a defaults file on disk and an in-memory keychain, checking which
 * of the two a value ends up in and what a reader gets when it is missing, mistyped or refused.
 * The fixture gives each test a suite of its own and a keychain that can be told to reject writes.
 * Tests stage a state by writing raw keys into either store and then read through UserSettings, or
 * go the other way round. Secrets are also searched for in the bytes of the defaults file. A
 * counter fed by the notification center records how often the muted-word list is announced.
 */
#include "TepoKit/Model/UserSettings.h"

#include "Platform/Config.h"

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A keychain whose writes can be refused, as when no Secret Service answers.
class SwitchableStore final : public Keychain::Store {
public:
    // Looked at on each call of set, so a test can flip it between two steps; reads and removals
    // keep working while it is true.
    bool refuseWrites = false;
    std::shared_ptr<Keychain::Store> inner = Keychain::makeInMemoryStore();
    std::optional<QString> get(const QString &s, const QString &g, const QString &k, QString *e) override
    {
        return inner->get(s, g, k, e);
    }
    bool set(const QString &s, const QString &g, const QString &k, const QString &v, QString *e) override
    {
        // The refusal comes before the inner store is touched, so a value already stored under the
        // key survives. The error text is filled in because a test expects lastError() to be
        // non-empty after a refused write.
        if (refuseWrites) {
            *e = QStringLiteral("refused");
            return false;
        }
        return inner->set(s, g, k, v, e);
    }
    bool remove(const QString &s, const QString &g, const QString &k, QString *e) override
    {
        return inner->remove(s, g, k, e);
    }
};

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before UserSettings is built, so that the settings and keychain() both work on
        // this fixture's store and its refusal switch.
        Keychain::setDefaultStore(store);
        // The random suffix keeps values left by another test or a parallel run from showing up in
        // what should be a fresh install.
        defaults = std::make_unique<UserDefaults>(QStringLiteral("settings-") +
                                                  QUuid::createUuid().toString(QUuid::WithoutBraces));
        settings = std::make_unique<UserSettings>(*defaults, center);
        // The notification is expected to carry no object, so a listener has to read the list from
        // the settings again.
        observer = center.addObserver(UserSettings::blackListChanged(), {}, [this](const Notification &n) {
            EXPECT_FALSE(n.object.isValid());
            ++posts;
        });
    }
    void TearDown() override
    {
        // The path comes from the defaults object, so the file is deleted while that object is
        // still alive.
        QFile::remove(defaults->filePath());
        // Takes the fixture's store out of use, so later code sees neither this test's secrets nor
        // its refusal switch.
        Keychain::setDefaultStore(Keychain::makeInMemoryStore());
    }

    Keychain &keychain() { return Keychain::shared(); }
    // Returns the bytes on disk rather than what the UserDefaults object reports. A file that
    // cannot be opened gives an empty array, so a check that a text is absent also holds when
    // nothing was written; some tests add a check for a text that must be present.
    QByteArray defaultsFile() const
    {
        QFile file(defaults->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<SwitchableStore> store = std::make_shared<SwitchableStore>();
    // Members are destroyed in reverse order: the observer goes before the center it is registered
    // with, and the settings before the defaults and the center they were built on.
    NotificationCenter center;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserSettings> settings;
    NotificationCenter::ObserverToken observer;
    // Only ever counts up, so tests that prepare a state first set it back to 0 before the step
    // they measure.
    int posts = 0;
};

} // namespace

TEST_F(UserSettingsTest, FreshInstallReadsTheDefaults)
{
    EXPECT_EQ(settings->token(), QString());
    EXPECT_EQ(settings->username(), QString());
    EXPECT_EQ(settings->lastread_timeline(), QString());
    EXPECT_FALSE(settings->loggedIn());
    // Unlike the texts above, the site falls back to the host name from Config instead of an empty
    // text.
    EXPECT_EQ(settings->defaultSite(), QString::fromUtf8(Config::serviceHostName));
    EXPECT_TRUE(settings->blacklist().isEmpty());
    EXPECT_FALSE(settings->wordpressInfo());
    EXPECT_FALSE(settings->micropubInfo());
}

TEST_F(UserSettingsTest, ValuesOfAnotherTypeReadAsTheDefault)
{
    // The raw keys are written past the typed setters. The getters have to check the stored type,
    // since QVariant by itself would readily convert 42 to the text "42".
    defaults->set(QStringLiteral("username"), 42);
    defaults->set(QStringLiteral("defaultSite"), QStringList{QStringLiteral("a")});
    defaults->set(QStringLiteral("blacklist"), QStringLiteral("word"));
    defaults->set(QStringLiteral("lastread_timeline"), true);
    EXPECT_EQ(settings->username(), QString());
    EXPECT_EQ(settings->defaultSite(), QString::fromUtf8(Config::serviceHostName));
    EXPECT_TRUE(settings->blacklist().isEmpty());
    EXPECT_EQ(settings->lastread_timeline(), QString());
    // One number makes the whole list unusable: the result is empty, not a list with just "a".
    defaults->set(QStringLiteral("blacklist"), QVariantList{QStringLiteral("a"), 3});
    EXPECT_TRUE(settings->blacklist().isEmpty());
}

TEST_F(UserSettingsTest, TokenLivesOnlyInTheKeychain)
{
    settings->setToken(QStringLiteral("secret-token"));
    EXPECT_EQ(keychain().get(QStringLiteral("token")), QStringLiteral("secret-token"));
    EXPECT_EQ(settings->token(), QStringLiteral("secret-token"));
    // Replaces the token set above as well. Both tokens contain the word "secret", so the single
    // search below covers them both.
    settings->save(
        LoginInformation{QStringLiteral("other-secret"), QStringLiteral("mara"), QStringLiteral("mara.pond.example")});
    EXPECT_TRUE(settings->loggedIn());
    EXPECT_FALSE(defaultsFile().contains("secret"));
    // Finding the host name proves that the file was written and could be read, so the absence of
    // the token is not just the result of an empty file.
    EXPECT_TRUE(defaultsFile().contains("mara.pond.example"));

    // An empty token deletes the keychain item instead of storing an empty one. That alone ends
    // the logged-in state, as this call does not touch the user name saved above.
    settings->setToken(QString());
    EXPECT_FALSE(keychain().get(QStringLiteral("token")).has_value());
    EXPECT_FALSE(settings->loggedIn());
}

TEST_F(UserSettingsTest, TokenLeftInTheDefaultsMovesIntoTheKeychainOnFirstRead)
{
    defaults->set(QStringLiteral("token"), QStringLiteral("legacy"));
    // The getter does the move itself: it returns the value, writes it to the keychain and deletes
    // the key from the defaults. Reading the token can therefore change both stores.
    EXPECT_EQ(settings->token(), QStringLiteral("legacy"));
    EXPECT_EQ(keychain().get(QStringLiteral("token")), QStringLiteral("legacy"));
    EXPECT_FALSE(defaults->value(QStringLiteral("token")).isValid());
    EXPECT_FALSE(defaultsFile().contains("legacy"));
    // The second read comes from the keychain.
    keychain().set(QStringLiteral("token"), QStringLiteral("from-keychain"));
    EXPECT_EQ(settings->token(), QStringLiteral("from-keychain"));
}

TEST_F(UserSettingsTest, FailedMoveKeepsTheTokenAndIsTriedAgain)
{
    defaults->set(QStringLiteral("token"), QStringLiteral("legacy"));
    store->refuseWrites = true;
    // The token is still returned and stays in the defaults. Deleting it before the keychain has
    // accepted it would lose the only copy.
    EXPECT_EQ(settings->token(), QStringLiteral("legacy"));
    EXPECT_EQ(defaults->string(QStringLiteral("token")), QStringLiteral("legacy"));
    store->refuseWrites = false;
    // No separate retry is needed: the next read finds the leftover again and completes the move.
    EXPECT_EQ(settings->token(), QStringLiteral("legacy"));
    EXPECT_FALSE(defaults->value(QStringLiteral("token")).isValid());
    EXPECT_EQ(keychain().get(QStringLiteral("token")), QStringLiteral("legacy"));
}

TEST_F(UserSettingsTest, RefusedKeychainWritesStoreNothingInTheDefaults)
{
    store->refuseWrites = true;
    settings->save(
        LoginInformation{QStringLiteral("secret-token"), QStringLiteral("mara"), QStringLiteral("mara.pond.example")});
    settings->setMicropubInfo(
        UserSettings::MicropubInfo{QStringLiteral("https://mp.example"), QStringLiteral("secret-mp")});
    settings->setWordpressInfo(UserSettings::WordpressInfo{QStringLiteral("https://blog.example"),
                                                           QStringLiteral("ines"), QStringLiteral("secret-pw")});
    EXPECT_EQ(settings->token(), QString());
    // The user name belongs to the defaults and is stored, but without a token it does not amount
    // to a login.
    EXPECT_FALSE(settings->loggedIn());
    EXPECT_FALSE(keychain().lastError().isEmpty());
    EXPECT_TRUE(defaultsFile().contains("mara"));
    // The token, the micropub token and the blog password all contain this word, so one search
    // covers the three.
    EXPECT_FALSE(defaultsFile().contains("secret"));
}

TEST_F(UserSettingsTest, LeftoverTokenInTheDefaultsIsRemoved)
{
    // Empty: reads as signed out.
    defaults->set(QStringLiteral("token"), QString());
    EXPECT_EQ(settings->token(), QString());
    // There is nothing to move in an empty leftover, yet the read still deletes its key.
    EXPECT_FALSE(defaults->value(QStringLiteral("token")).isValid());
    // A copy beside the keychain's item: the keychain wins, the copy goes.
    keychain().set(QStringLiteral("token"), QStringLiteral("current"));
    defaults->set(QStringLiteral("token"), QStringLiteral("stale-copy"));
    EXPECT_EQ(settings->token(), QStringLiteral("current"));
    EXPECT_FALSE(defaultsFile().contains("stale-copy"));
    // Writing removes a copy too.
    defaults->set(QStringLiteral("token"), QStringLiteral("stale-copy"));
    settings->setToken(QStringLiteral("next"));
    EXPECT_FALSE(defaultsFile().contains("stale-copy"));
}

TEST_F(UserSettingsTest, LoggedInNeedsBothUserNameAndToken)
{
    struct Case {
        const char *username;
        const char *token;
        bool loggedIn;
    };
    // The rows share one fixture, so each writes both values; the empty texts clear what the row
    // before has left.
    for (const Case &c :
         {Case{"", "", false}, Case{"mara", "", false}, Case{"", "T1", false}, Case{"mara", "T1", true}}) {
        settings->setUsername(QString::fromUtf8(c.username));
        settings->setToken(QString::fromUtf8(c.token));
        EXPECT_EQ(settings->loggedIn(), c.loggedIn) << c.username << "/" << c.token;
    }
}

TEST_F(UserSettingsTest, LastReadMarkerIsRemovedByNone)
{
    settings->setLastread_timeline(QStringLiteral("5218666"));
    EXPECT_EQ(settings->lastread_timeline(), QStringLiteral("5218666"));
    // None deletes the key itself, and the getter then turns the missing key into an empty text.
    settings->setLastread_timeline(std::nullopt);
    EXPECT_FALSE(defaults->value(QStringLiteral("lastread_timeline")).isValid());
    EXPECT_EQ(settings->lastread_timeline(), QString());
}

TEST_F(UserSettingsTest, BlogAndMicropubRecordsNeedEveryItem)
{
    const UserSettings::WordpressInfo blog{QStringLiteral("https://blog.example"), QStringLiteral("ines"), QString()};
    settings->setWordpressInfo(blog);
    // Comparing the optional with a record fails when the optional is empty, so this also proves
    // that an empty password counts as present.
    EXPECT_EQ(settings->wordpressInfo(), blog); // an empty password is stored as it is
    EXPECT_EQ(settings->wordPressPassword(), QString());

    // Taking one item away directly in the keychain makes the whole record unreadable, although
    // the other two items were not touched.
    keychain().remove(QStringLiteral("wordPressPassword"));
    EXPECT_FALSE(settings->wordpressInfo());
    // Clears what is left of the broken record. The single getters are checked afterwards because
    // the combined one gave nothing even before this call.
    settings->setWordpressInfo(std::nullopt);
    EXPECT_FALSE(settings->wordPressUsername());
    EXPECT_FALSE(settings->wordPressUrlString());

    const UserSettings::MicropubInfo micropub{QStringLiteral("https://mp.example/micropub"),
                                              QStringLiteral("mp-token")};
    settings->setMicropubInfo(micropub);
    EXPECT_EQ(settings->micropubInfo(), micropub);
    // Clearing the token alone leaves an address that no longer makes a record; writing none below
    // removes the address too.
    settings->setMicropubToken(std::nullopt);
    EXPECT_FALSE(settings->micropubInfo());
    settings->setMicropubInfo(std::nullopt);
    EXPECT_FALSE(settings->micropubUrlString());
    EXPECT_FALSE(defaultsFile().contains("mp-token"));
}

TEST_F(UserSettingsTest, LogoutClearsTheAccountAndKeepsSiteAndMutedWords)
{
    settings->save(LoginInformation{QStringLiteral("T1"), QStringLiteral("mara"), QStringLiteral("mara.pond.example")});
    settings->setBlacklist({QStringLiteral("spoiler")});
    settings->setLastread_timeline(QStringLiteral("5218666"));
    settings->setWordpressInfo(
        UserSettings::WordpressInfo{QStringLiteral("u"), QStringLiteral("n"), QStringLiteral("p")});
    settings->setMicropubInfo(UserSettings::MicropubInfo{QStringLiteral("u"), QStringLiteral("t")});
    // The setup stored a muted word and so raised the counter; just the posts made by logout are
    // to be counted.
    posts = 0;

    settings->logout();

    EXPECT_FALSE(settings->loggedIn());
    EXPECT_EQ(settings->token(), QString());
    EXPECT_EQ(defaults->string(QStringLiteral("username")), QString()); // the key stays, empty
    EXPECT_FALSE(defaults->value(QStringLiteral("lastread_timeline")).isValid());
    // The site was set by the third field of the login record and outlives the logout, instead of
    // falling back to the Config host.
    EXPECT_EQ(settings->defaultSite(), QStringLiteral("mara.pond.example"));
    EXPECT_EQ(settings->blacklist(), QStringList{QStringLiteral("spoiler")});
    EXPECT_EQ(posts, 0);
    // The items are looked up one by one in the keychain, because a combined getter would hide a
    // leftover behind an incomplete record.
    for (const char *key : {"token", "wordPressPassword", "wordPressUrlString", "wordPressUsername",
                            "micropubUrlString", "micropubToken"})
        EXPECT_FALSE(keychain().get(QString::fromLatin1(key)).has_value()) << key;
}

TEST_F(UserSettingsTest, MutedWordListRules)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units from 0xD83D
    // QString's own comparison goes by UTF-16 units and would put the emoji first, as 0xD83D is
    // below 0xFF41. By code point 0xFF41 is below 0x1F600, so the full-width letter comes first.
    const QString fullwidth =
        QString::fromUtf8("\xEF\xBD\x81"); // U+FF41, above 0xD83D as a unit, below as a code point
    struct Case {
        const char *name;
        std::optional<QVariant> stored; // none: the key is missing
        std::function<void(UserSettings &)> change;
        QStringList expected;
        // In these rows it is 1 where the list read back ends up different and 0 where it stays
        // the same.
        int posts;
    };
    using S = UserSettings;
    // Unsorted on purpose, to tell a call that sorts from one that leaves the list alone: adding
    // "b" gives a, b, c, while adding none keeps c, a.
    const QVariant cab = QStringList{"c", "a"};
    const QVariant abc = QStringList{"a", "b", "c"};
    // Index 0 names the word "a", and removing it drops both copies, which leaves "b". Index 3
    // equals the size and is the first one past the end.
    const QVariant aab = QStringList{"a", "a", "b"};
    // The adding rows follow one rule: the result is the stored words plus the new one, sorted and
    // without repeats, and it is announced when it differs from the stored list. That is why
    // adding a word already present can still change an unsorted list.
    const Case cases[] = {
        {"adding sorts and announces", cab, [](S &s) { s.addToBlacklist(QStringLiteral("b")); }, {"a", "b", "c"}, 1},
        {"adding a present word changes nothing",
         abc,
         [](S &s) { s.addToBlacklist(QStringLiteral("b")); },
         {"a", "b", "c"},
         0},
        {"adding a present word cleans an unsorted list",
         QStringList{"b", "a"},
         [](S &s) { s.addToBlacklist(QStringLiteral("b")); },
         {"a", "b"},
         1},
        {"adding drops repeats", aab, [](S &s) { s.addToBlacklist(QStringLiteral("b")); }, {"a", "b"}, 1},
        {"adding none does nothing", cab, [](S &s) { s.addToBlacklist(std::nullopt); }, {"c", "a"}, 0},
        {"upper case before lower case",
         QStringList{"apple", "zoo"},
         [](S &s) { s.addToBlacklist(QStringLiteral("Zebra")); },
         {"Zebra", "apple", "zoo"},
         1},
        {"the word is kept untrimmed",
         QStringList{"b"},
         [](S &s) { s.addToBlacklist(QStringLiteral(" b ")); },
         {" b ", "b"},
         1},
        {"an empty word is a word", std::nullopt, [](S &s) { s.addToBlacklist(QString()); }, {""}, 1},
        {"code point order", QStringList{emoji}, [&](S &s) { s.addToBlacklist(fullwidth); }, {fullwidth, emoji}, 1},
        {"a stored text of another type counts as empty",
         QVariant(QStringLiteral("a")),
         [](S &s) { s.addToBlacklist(QStringLiteral("a")); },
         {"a"},
         1},
        {"removing an index removes every copy", aab, [](S &s) { s.removeIndexFromBlacklist(0); }, {"b"}, 1},
        {"removing the last word", QStringList{"a"}, [](S &s) { s.removeIndexFromBlacklist(0); }, {}, 1},
        {"index past the end", aab, [](S &s) { s.removeIndexFromBlacklist(3); }, {"a", "a", "b"}, 0},
        {"negative index", aab, [](S &s) { s.removeIndexFromBlacklist(-1); }, {"a", "a", "b"}, 0},
        {"removing a word",
         QStringList{"a", "b", "b"},
         [](S &s) { s.removeWordFromBlacklist(QStringLiteral("b")); },
         {"a"},
         1},
        {"removing an absent word",
         abc,
         [](S &s) { s.removeWordFromBlacklist(QStringLiteral("x")); },
         {"a", "b", "c"},
         0},
        {"writing an equal list",
         abc,
         [](S &s) {
             // The same words in the same order count as no change; in the next row just the order
             // differs, and that is announced.
             s.setBlacklist({"a", "b", "c"});
         },
         {"a", "b", "c"},
         0},
        {"writing a list stores it as given",
         abc,
         [](S &s) {
             // setBlacklist does not sort the way adding does, so the order c, b, a is kept.
             s.setBlacklist({"c", "b", "a"});
         },
         {"c", "b", "a"},
         1},
        {"writing an empty list where none is stored", std::nullopt, [](S &s) { s.setBlacklist({}); }, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row stages its own start, since it would otherwise continue from the list the row
        // before has left.
        if (c.stored)
            defaults->set(QStringLiteral("blacklist"), *c.stored);
        else
            defaults->remove(QStringLiteral("blacklist"));
        posts = 0;
        c.change(*settings);
        EXPECT_EQ(settings->blacklist(), c.expected);
        EXPECT_EQ(posts, c.posts);
    }
}

TEST_F(UserSettingsTest, SharedInstanceUsesTheAppGroupSuite)
{
    UserSettings::shared()->setUsername(QStringLiteral("shared-user"));
    // Writing through one object and reading through the other shows that both stand on the same
    // suite.
    EXPECT_EQ(UserDefaults::appGroup().string(QStringLiteral("username")), QStringLiteral("shared-user"));
    EXPECT_EQ(UserDefaults::appGroup().suiteName(), QString::fromUtf8(Config::appGroupSuiteName));
    // This suite is not the file that TearDown deletes, so the name is emptied here to keep it
    // from later tests.
    UserSettings::shared()->setUsername(QString());
}
