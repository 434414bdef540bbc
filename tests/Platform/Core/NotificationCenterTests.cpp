/*
 * Exercises NotificationCenter: which posts reach an observer, how long an observer stays
 * registered, what happens when observers change the centre during a post, and which thread they
 * run on. Each test makes its own centre, so no registrations carry over. An observer lasts only
 * while its token is held, so the tests keep tokens in locals and count calls.
 */
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/NotificationCenter.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

TEST(NotificationCenter, ObjectFilter)
{
    struct Case {
        const char *name;
        // An observed object narrows delivery to posts with an equal object, so a post without one
        // does not match it.
        QVariant observed; // invalid: any object
        QVariant posted;
        bool delivered;
    };
    const Case cases[] = {
        {"any object, none posted", {}, {}, true},
        {"any object, one posted", {}, QVariant(QStringLiteral("r")), true},
        {"that object", QVariant(QStringLiteral("r")), QVariant(QStringLiteral("r")), true},
        {"another object", QVariant(QStringLiteral("r")), QVariant(QStringLiteral("n")), false},
        {"an object, none posted", QVariant(QStringLiteral("r")), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotificationCenter center;
        int calls = 0;
        Notification received;
        auto token = center.addObserver(QStringLiteral("mainMenuRefresh"), c.observed, [&](const Notification &n) {
            ++calls;
            received = n;
        });
        center.post(QStringLiteral("mainMenuRefresh"), c.posted, {{QStringLiteral("k"), 1}});
        // A second name with the same object must not add a call, so calls stays at 1 in the
        // delivered cases.
        center.post(QStringLiteral("mainMenuCompose"), c.posted);
        EXPECT_EQ(calls, c.delivered ? 1 : 0);
        if (c.delivered) {
            EXPECT_EQ(received.name, QStringLiteral("mainMenuRefresh"));
            EXPECT_EQ(received.object, c.posted);
            EXPECT_EQ(received.userInfo.value(QStringLiteral("k")).toInt(), 1);
        }
    }
}

TEST(NotificationCenter, ObserverLivesAsLongAsItsToken)
{
    NotificationCenter center;
    int first = 0, second = 0;
    auto firstToken = center.addObserver(QStringLiteral("n"), {}, [&](const Notification &) { ++first; });
    auto secondToken = center.addObserver(QStringLiteral("n"), {}, [&](const Notification &) { ++second; });
    center.post(QStringLiteral("n"));
    // Dropping the token ends the observation just as removeObserver does. The first observer sees
    // only post one, the second sees posts one and two, and post three reaches neither.
    firstToken.reset();
    center.post(QStringLiteral("n"));
    center.removeObserver(secondToken);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(NotificationCenter, ObserversMayChangeTheCentreWhileCalled)
{
    NotificationCenter center;
    NotificationCenter::ObserverToken later, added;
    int laterCalls = 0, addedCalls = 0;
    // The first observer removes the second before its turn and adds a third.
    auto first = center.addObserver(QStringLiteral("n"), {}, [&](const Notification &) {
        center.removeObserver(later);
        // The observer runs again on the second post; without this check it would replace the
        // token of the observer it added, and addedCalls would not reach 1.
        if (!added)
            added = center.addObserver(QStringLiteral("n"), {}, [&](const Notification &) { ++addedCalls; });
    });
    later = center.addObserver(QStringLiteral("n"), {}, [&](const Notification &) { ++laterCalls; });
    center.post(QStringLiteral("n"));
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(addedCalls, 0); // added during the post: from the next one on
    center.post(QStringLiteral("n"));
    EXPECT_EQ(addedCalls, 1);
}

TEST(NotificationCenter, ObserversRunOnThePostingThread)
{
    NotificationCenter center;
    // onMain starts as true so that only a real call can make the last check pass. The observer
    // stores it before called, so once called reads true the value is final.
    std::atomic_bool called = false, onMain = true;
    auto token = center.addObserver(QStringLiteral("blackListChanged"), {}, [&](const Notification &) {
        onMain = DispatchQueue::isMainThread();
        called = true;
    });
    DispatchQueue::global().async([&] { center.post(QStringLiteral("blackListChanged")); });
    ASSERT_TRUE(runUntil([&] { return called.load(); }));
    EXPECT_FALSE(onMain);
}
