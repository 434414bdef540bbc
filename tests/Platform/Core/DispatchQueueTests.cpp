/*
 * Checks that work reaches the main queue from a global queue, that a delay ends in a run and that
 * a cancelled item is skipped. Two tests spin the real event loop through runUntil; the
 * cancellation test steps a manual clock instead.
 */
#include "Platform/Core/DispatchQueue.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace std::chrono_literals;

TEST(DispatchQueue, MainQueueRunsLaterOnTheMainThread)
{
    bool ran = false;
    bool onMain = false;
    DispatchQueue::global().async([&] {
        DispatchQueue::main().async([&] {
            onMain = DispatchQueue::isMainThread();
            ran = true;
        });
    });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(runUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
}

TEST(DispatchQueue, CancelledWorkItemNeverRuns)
{
    DispatchQueue::setManualClock(true);
    int runs = 0;
    auto kept = std::make_shared<DispatchWorkItem>([&] { ++runs; });
    auto cancelled = std::make_shared<DispatchWorkItem>([&] { runs += 10; });
    DispatchQueue::main().asyncAfter(4000ms, kept);
    DispatchQueue::main().asyncAfter(300ms, cancelled);
    cancelled->cancel();
    // This is past the cancelled item's 300 ms but 1 ms short of the kept one's 4000 ms; had the
    // cancelled item run, runs would be 10.
    DispatchQueue::advanceManualClock(3999ms);
    EXPECT_EQ(runs, 0);
    DispatchQueue::advanceManualClock(1ms);
    EXPECT_EQ(runs, 1);
    // The clock switch is static, so it has to be put back for later tests.
    DispatchQueue::setManualClock(false);
}

TEST(DispatchQueue, DelayedWorkRunsAfterItsDelay)
{
    bool ran = false;
    DispatchQueue::main().asyncAfter(50ms, [&] { ran = true; });
    ASSERT_TRUE(runUntil([&] { return ran; }));
}
