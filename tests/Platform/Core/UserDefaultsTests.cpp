/*
 * Checks that a settings suite keeps the types of its values, is shared between processes, objects
 * and threads, and can be used again after its file became unreadable. The child role "defaults"
 * plays the second process: it takes a suite, an action, a key and sometimes a value, and answers
 * through its exit code and standard output. Tests alternate between their own UserDefaults object
 * and such child runs. Each test works in a suite with a new random name, so it starts without
 * values.
 */
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/UserDefaults.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The second program: writes, removes or reports one value of a suite.
TEPO_CHILD_ROLE("defaults", [](const QStringList &arguments) {
    // QStringList::value() gives an empty string for an index past the end, so "write-typed",
    // which comes without a key, needs no length check.
    UserDefaults defaults(arguments.value(0));
    const QString action = arguments.value(1), key = arguments.value(2);
    if (action == QLatin1String("write-typed")) {
        // The values come in pairs that loose typing would mix up: a list of one word and a plain
        // string, the text "true" and a boolean, digits as text and a number. Keys and values must
        // match those that ValuesKeepTheirTypesAcrossARestart expects.
        defaults.set(QStringLiteral("one"), QStringList{QStringLiteral("word")});
        defaults.set(QStringLiteral("none"), QStringList());
        defaults.set(QStringLiteral("flag"), true);
        defaults.set(QStringLiteral("off"), false);
        defaults.set(QStringLiteral("count"), 3);
        defaults.set(QStringLiteral("ratio"), 0.5);
        defaults.set(QStringLiteral("text"), QStringLiteral("true"));
        defaults.set(QStringLiteral("digits"), QStringLiteral("5218666"));
        return 0;
    }
    if (action == QLatin1String("set")) {
        defaults.set(key, arguments.value(3));
        return 0;
    }
    if (action == QLatin1String("remove")) {
        defaults.remove(key);
        return 0;
    }
    if (action == QLatin1String("print")) {
        std::printf("%s", defaults.string(key).value_or(QStringLiteral("<none>")).toUtf8().constData());
        return 0;
    }
    // An unknown action must not pass for success: the callers check for exit code 0.
    return 2;
});

QString freshSuite()
{
    return QStringLiteral("defaults-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Uses EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value. After a
// failed run the output is still returned, and the child's errors appear in the test log.
QByteArray childSays(const QString &suite, const QString &key)
{
    const ChildProcess::Outcome outcome =
        ChildProcess::run(QStringLiteral("defaults"), {suite, QStringLiteral("print"), key});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.constData();
    return outcome.output;
}

} // namespace

TEST(UserDefaults, ValuesKeepTheirTypesAcrossARestart)
{
    const QString suite = freshSuite();
    // The child has ended before the first read below, so the values can only come from what it
    // stored.
    ASSERT_EQ(ChildProcess::run(QStringLiteral("defaults"), {suite, QStringLiteral("write-typed")}).exitCode, 0);

    UserDefaults defaults(suite);
    EXPECT_EQ(defaults.stringArray(QStringLiteral("one")), QStringList{QStringLiteral("word")});
    // A getter of the wrong type gives no value instead of converting: the list holding "word" is
    // not the string "word".
    EXPECT_FALSE(defaults.string(QStringLiteral("one")).has_value());
    EXPECT_EQ(defaults.stringArray(QStringLiteral("none")), QStringList());
    EXPECT_EQ(defaults.boolean(QStringLiteral("flag")), true);
    // The getter returns an optional, so a lost key would fail here and not pass as false.
    EXPECT_EQ(defaults.boolean(QStringLiteral("off")), false);
    EXPECT_FALSE(defaults.string(QStringLiteral("flag")).has_value());
    EXPECT_EQ(defaults.number(QStringLiteral("count")), 3.0);
    EXPECT_EQ(defaults.number(QStringLiteral("ratio")), 0.5);
    EXPECT_EQ(defaults.string(QStringLiteral("text")), QStringLiteral("true"));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("text")).has_value());
    EXPECT_EQ(defaults.string(QStringLiteral("digits")), QStringLiteral("5218666"));
    EXPECT_FALSE(defaults.number(QStringLiteral("digits")).has_value());
    EXPECT_FALSE(defaults.value(QStringLiteral("missing")).isValid());
}

TEST(UserDefaults, EachProgramSeesTheOthersWrites)
{
    const QString suite = freshSuite();
    UserDefaults defaults(suite);
    defaults.set(QStringLiteral("username"), QStringLiteral("mara"));
    EXPECT_EQ(childSays(suite, QStringLiteral("username")), "mara");

    // The other program's write, of the same length, and its removal.
    ASSERT_EQ(ChildProcess::run(QStringLiteral("defaults"),
                                {suite, QStringLiteral("set"), QStringLiteral("username"), QStringLiteral("ines")})
                  .exitCode,
              0);
    // The object has stayed open during the child's write and must still notice it. A check of the
    // file's size alone would miss the change from "mara" to "ines".
    EXPECT_EQ(defaults.string(QStringLiteral("username")), QStringLiteral("ines"));
    defaults.set(QStringLiteral("defaultSite"), QStringLiteral("ines.pond.example"));
    ASSERT_EQ(
        ChildProcess::run(QStringLiteral("defaults"), {suite, QStringLiteral("remove"), QStringLiteral("username")})
            .exitCode,
        0);
    EXPECT_FALSE(defaults.value(QStringLiteral("username")).isValid());
    // Neither program's write loses the other's keys.
    EXPECT_EQ(defaults.string(QStringLiteral("defaultSite")), QStringLiteral("ines.pond.example"));
    EXPECT_EQ(childSays(suite, QStringLiteral("defaultSite")), "ines.pond.example");
}

TEST(UserDefaults, TwoInstancesOfOneSuiteShareItsValues)
{
    const QString suite = freshSuite();
    UserDefaults first(suite), second(suite);
    first.set(QStringLiteral("blacklist"), QStringList{QStringLiteral("a")});
    EXPECT_EQ(second.stringArray(QStringLiteral("blacklist")), QStringList{QStringLiteral("a")});
    second.remove(QStringLiteral("blacklist"));
    EXPECT_FALSE(first.value(QStringLiteral("blacklist")).isValid());
}

TEST(UserDefaults, UnreadableFileReadsAsNoValues)
{
    const QString suite = freshSuite();
    UserDefaults defaults(suite);
    {
        // QFile creates the file but not its directory, which must exist by now. The inner scope
        // closes the file, so the text is written out before the first read.
        QFile file(defaults.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The username pair is complete and only the text after it is broken; even so, no part of
        // the file may be used.
        file.write("{\"username\": \"mara\", oops");
    }
    EXPECT_FALSE(defaults.value(QStringLiteral("username")).isValid());
    defaults.set(QStringLiteral("username"), QStringLiteral("ines"));
    EXPECT_EQ(defaults.string(QStringLiteral("username")), QStringLiteral("ines"));
    EXPECT_EQ(childSays(suite, QStringLiteral("username")), "ines");
}

TEST(UserDefaults, WritesFromSeveralThreadsAtOnceAreAllKept)
{
    const QString suite = freshSuite();
    UserDefaults defaults(suite);
    // Each thread writes its own keys, "t0-0" up to "t3-99", so 4 * 100 = 400 distinct keys must
    // remain and a lost write shows in the count.
    constexpr int threads = 4, rounds = 100;
    std::atomic_int finished = 0, mismatches = 0;
    for (int t = 0; t < threads; ++t) {
        DispatchQueue::global().async([&, t] {
            for (int i = 0; i < rounds; ++i) {
                const QString key = QStringLiteral("t%1-%2").arg(t).arg(i);
                defaults.set(key, QStringList{key});
                if (defaults.stringArray(key) != QStringList{key})
                    ++mismatches;
            }
            // Counted last, because the block uses the test's locals by reference: a thread that
            // has counted itself has finished its rounds.
            ++finished;
        });
    }
    // The main thread keeps handling events meanwhile, as the application does.
    ASSERT_TRUE(runUntil([&] { return finished == threads; }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(defaults.keys().size(), threads * rounds);
    UserDefaults reopened(suite);
    EXPECT_EQ(reopened.keys().size(), threads * rounds);
}
