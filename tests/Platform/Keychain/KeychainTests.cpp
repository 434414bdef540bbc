/*
 * Checks the keychain at two levels. The memo tests put a counting store over an in-memory one, so
 * they can tell a remembered answer from a new read without any service. The fixture tests talk to
 * the session's Secret Service and start a second process in the "keychain" child role, to show
 * that another program sees the same items, or is refused when no bus can be reached. Parent and
 * child agree through the service and group names, the order of the arguments and the text on
 * standard output, so these have to change together.
 */
#include "Platform/Core/Keychain.h"
#include "Platform/Core/UserDefaults.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/QtPrinters.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// These run against gnome-keyring's Secret Service in a private D-Bus session.

namespace {

// Holds characters of two and four bytes in UTF-8, the latter a surrogate pair in UTF-16, so any
// step that narrows the text to Latin-1 gives back a different string.
const QString secret = QStringLiteral("s3cr\u00e9t-\U0001F511-value");

// The second program: reads, or tries to store, one item of the shared keychain.
TEPO_CHILD_ROLE("keychain", [](const QStringList &arguments) {
    Keychain keychain(QStringLiteral("app.tepo.tests"), QStringLiteral("app.tepo.tests.shared"),
                      Keychain::makeSecretServiceStore());
    // value() gives an empty string for an index past the end, so a call with too few arguments
    // ends in exit code 2 and not in an out-of-range access.
    const QString action = arguments.value(0), key = arguments.value(1);
    if (action == QLatin1String("print")) {
        // No line break is added, because the parent compares the whole output with the stored
        // text.
        std::printf("%s", keychain.get(key).value_or(QStringLiteral("<none>")).toUtf8().constData());
        return 0;
    }
    if (action == QLatin1String("store")) {
        const bool stored = keychain.set(key, arguments.value(2));
        // What a program does after a failed write: keep running, keep
        // settings, say nothing of the value.
        UserDefaults(QStringLiteral("after-failure")).set(QStringLiteral("username"), QStringLiteral("mara"));
        std::printf("%s\n%s\n%s", stored ? "stored" : "refused", keychain.lastError().toUtf8().constData(),
                    keychain.get(key).value_or(QStringLiteral("<none>")).toUtf8().constData());
        // A refused write exits with 0 as well. The parent learns of the refusal from the first
        // printed line, and a nonzero code keeps meaning that the child itself went wrong.
        return 0;
    }
    return 2;
});

// GoogleTest builds a new fixture for each test, so the memo starts empty, but items in the
// service outlive it. TearDown has to remove them.
class KeychainTest : public ::testing::Test {
protected:
    Keychain keychain{QStringLiteral("app.tepo.tests"), QStringLiteral("app.tepo.tests.shared"),
                      Keychain::makeSecretServiceStore()};
    void TearDown() override
    {
        // These are the keys the fixture tests write. A test that stores another one must add it
        // here, or a later test may find it; StoresReadsAndRemovesItems begins by expecting no
        // token.
        for (const char *key : {"token", "micropubToken"})
            keychain.remove(QString::fromLatin1(key));
    }
};

// Counts the reads that reach the store; reads fail while `failReads` is set.
class CountingStore final : public Keychain::Store {
public:
    int reads = 0;
    bool failReads = false;
    // Tests use this directly to plant or inspect items without the keychain knowing and without
    // changing the count.
    std::shared_ptr<Keychain::Store> inner = Keychain::makeInMemoryStore();
    std::optional<QString> get(const QString &s, const QString &g, const QString &k, QString *e) override
    {
        // Counted before the failure check, so failed reads are part of the total.
        ++reads;
        // The error pointer is written unchecked, so it must not be null while failReads is set.
        // The tests that pass nullptr call inner instead.
        if (failReads) {
            *e = QStringLiteral("no answer");
            return std::nullopt;
        }
        return inner->get(s, g, k, e);
    }
    // Writes and removals are neither counted nor made to fail by failReads.
    bool set(const QString &s, const QString &g, const QString &k, const QString &v, QString *e) override
    {
        return inner->set(s, g, k, v, e);
    }
    bool remove(const QString &s, const QString &g, const QString &k, QString *e) override
    {
        return inner->remove(s, g, k, e);
    }
};

} // namespace

TEST(KeychainMemo, AKeyIsReadFromTheStoreOnceAndWritesThroughItAreSeenAtOnce)
{
    auto store = std::make_shared<CountingStore>();
    // Planted behind the keychain's back, so the first get can learn the value only by reading the
    // store.
    ASSERT_TRUE(store->inner->set(QStringLiteral("svc"), QStringLiteral("grp"), QStringLiteral("token"),
                                  QStringLiteral("first"), nullptr));
    Keychain keychain(QStringLiteral("svc"), QStringLiteral("grp"), store);

    EXPECT_EQ(keychain.get(QStringLiteral("token")), QStringLiteral("first"));
    EXPECT_EQ(keychain.get(QStringLiteral("token")), QStringLiteral("first"));
    EXPECT_EQ(store->reads, 1);
    EXPECT_FALSE(keychain.get(QStringLiteral("micropubToken")).has_value());
    EXPECT_FALSE(keychain.get(QStringLiteral("micropubToken")).has_value()); // a missing item is remembered too
    EXPECT_EQ(store->reads, 2);

    ASSERT_TRUE(keychain.set(QStringLiteral("token"), QStringLiteral("second")));
    EXPECT_EQ(keychain.get(QStringLiteral("token")), QStringLiteral("second"));
    ASSERT_TRUE(keychain.set(QStringLiteral("micropubToken"), QStringLiteral("mp")));
    EXPECT_EQ(keychain.get(QStringLiteral("micropubToken")), QStringLiteral("mp"));
    ASSERT_TRUE(keychain.remove(QStringLiteral("token")));
    EXPECT_FALSE(keychain.get(QStringLiteral("token")).has_value());
    // Still the two reads from above: set and remove brought the memo up to date themselves, and
    // the removed token is remembered as missing.
    EXPECT_EQ(store->reads, 2);
    // The writes reached the store, not only the memo.
    EXPECT_FALSE(store->inner->get(QStringLiteral("svc"), QStringLiteral("grp"), QStringLiteral("token"), nullptr));
    EXPECT_EQ(store->inner->get(QStringLiteral("svc"), QStringLiteral("grp"), QStringLiteral("micropubToken"), nullptr),
              QStringLiteral("mp"));

    // A read that failed is asked again, and its error is reported.
    store->failReads = true;
    // This needs a key not asked for before, since a remembered one would be answered without
    // reaching the failing store.
    EXPECT_FALSE(keychain.get(QStringLiteral("wordPressPassword")).has_value());
    EXPECT_EQ(keychain.lastError(), QStringLiteral("no answer"));
    store->failReads = false;
    ASSERT_TRUE(store->inner->set(QStringLiteral("svc"), QStringLiteral("grp"), QStringLiteral("wordPressPassword"),
                                  QStringLiteral("pw"), nullptr));
    EXPECT_EQ(keychain.get(QStringLiteral("wordPressPassword")), QStringLiteral("pw"));
    // Two earlier reads, one failed and one repeated make 4. Had the failure been remembered as a
    // missing item, the count would have stopped at 3.
    EXPECT_EQ(store->reads, 4);
}

TEST(KeychainMemo, ANewDefaultStoreIsReadAfresh)
{
    // Given no store, this keychain works with the default one, and has to follow when the default
    // is changed after its construction.
    Keychain keychain(QStringLiteral("svc"), QStringLiteral("grp"));
    auto first = std::make_shared<CountingStore>();
    Keychain::setDefaultStore(first);
    ASSERT_TRUE(keychain.set(QStringLiteral("token"), QStringLiteral("first")));
    EXPECT_EQ(keychain.get(QStringLiteral("token")), QStringLiteral("first"));

    auto second = std::make_shared<CountingStore>();
    Keychain::setDefaultStore(second);
    // The memo held "first" for this key a moment ago. An empty answer shows that it was dropped
    // along with the old store.
    EXPECT_FALSE(keychain.get(QStringLiteral("token")).has_value());
    EXPECT_EQ(second->reads, 1);
    // The default store is shared by the whole process, so later tests are left an empty one and
    // not the store used here.
    Keychain::setDefaultStore(Keychain::makeInMemoryStore());
}

TEST_F(KeychainTest, StoresReadsAndRemovesItems)
{
    EXPECT_FALSE(keychain.get(QStringLiteral("token")).has_value());
    // A missing item is not an error. An empty lastError is what tells it from a read that failed.
    EXPECT_TRUE(keychain.lastError().isEmpty());

    ASSERT_TRUE(keychain.set(QStringLiteral("token"), secret)) << keychain.lastError().toStdString();
    ASSERT_TRUE(keychain.set(QStringLiteral("micropubToken"), QString())); // an empty text is a value
    EXPECT_EQ(keychain.get(QStringLiteral("token")), secret);
    // An empty optional never equals a value, so this also proves that the item exists. Null and
    // empty QStrings compare equal.
    EXPECT_EQ(keychain.get(QStringLiteral("micropubToken")), QString());

    ASSERT_TRUE(keychain.set(QStringLiteral("token"), QStringLiteral("second")));
    EXPECT_EQ(keychain.get(QStringLiteral("token")), QStringLiteral("second"));

    // Items belong to their service and group.
    Keychain otherService(QStringLiteral("app.tepo.other"), keychain.accessGroup(), Keychain::makeSecretServiceStore());
    // Each of the two keychains differs from the fixture's in one name only, so a lookup that
    // ignored either name would find "second" here.
    Keychain otherGroup(keychain.service(), QStringLiteral("app.tepo.other"), Keychain::makeSecretServiceStore());
    EXPECT_FALSE(otherService.get(QStringLiteral("token")).has_value());
    EXPECT_FALSE(otherGroup.get(QStringLiteral("token")).has_value());

    EXPECT_TRUE(keychain.remove(QStringLiteral("token")));
    EXPECT_FALSE(keychain.get(QStringLiteral("token")).has_value());
    EXPECT_TRUE(keychain.remove(QStringLiteral("token"))); // removing a missing item is no failure
    EXPECT_EQ(keychain.get(QStringLiteral("micropubToken")), QString());
}

TEST_F(KeychainTest, AnotherProgramReadsWhatOneStored)
{
    // The child builds its own Keychain with its own memo, so the value it prints must have come
    // through the service.
    ASSERT_TRUE(keychain.set(QStringLiteral("token"), secret));
    const ChildProcess::Outcome outcome =
        ChildProcess::run(QStringLiteral("keychain"), {QStringLiteral("print"), QStringLiteral("token")});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.constData();
    EXPECT_EQ(QString::fromUtf8(outcome.output), secret);
}

TEST_F(KeychainTest, WithoutASecretServiceWritesFailAndNothingIsStoredInTheClear)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Names a socket that does not exist. With the variable merely unset, D-Bus libraries may look
    // for a bus in other places, such as XDG_RUNTIME_DIR.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus"));
    // D-Bus autolaunch can find or start a session bus through the X display, which would give the
    // child a service after all.
    environment.remove(QStringLiteral("DISPLAY"));
    // HOME becomes <temporary directory>/HOME and so on, which gathers what the child writes below
    // these paths into the one tree searched at the end.
    for (const char *variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(variable),
                           home.path() + QLatin1Char('/') + QString::fromLatin1(variable));
    const ChildProcess::Outcome outcome = ChildProcess::run(
        QStringLiteral("keychain"), {QStringLiteral("store"), QStringLiteral("token"), secret}, environment);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.constData();

    const QStringList lines = QString::fromUtf8(outcome.output).split(QLatin1Char('\n'));
    // Must stop the test on failure, as the at() calls below need three entries.
    ASSERT_EQ(lines.size(), 3) << outcome.output.constData();
    EXPECT_EQ(lines.at(0), QStringLiteral("refused"));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Secret Service is not available"))) << lines.at(1).toStdString();
    // The same Keychain object tried the write just before, so this also shows that a refused
    // value does not stay in its memo.
    EXPECT_EQ(lines.at(2), QStringLiteral("<none>"));

    // Not in any file the program left behind, nor on its console.
    const QByteArray needle = secret.toUtf8();
    EXPECT_FALSE(outcome.errors.contains(needle));
    int files = 0;
    for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(needle)) << file.fileName().toStdString();
        ++files;
    }
    // Without a file the loop above would pass having checked nothing.
    EXPECT_GT(files, 0); // the settings file it did write
}
