#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/ViewState.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

using namespace std::chrono_literals;

// After a pause with nothing animating, the next animation starts from its
// beginning: the idle time must not reach it.
TEST(ManualAnimationDriver, AnimationAfterALongIdleStartsFromItsBeginning)
{
    ManualAnimationDriver driver;
    QObject context;
    qreal progress = -1;
    Animation::animate(&context, 200ms, 0ms, AnimationCurve::linear, [&](qreal p) { progress = p; });
    driver.advance(250ms);
    ASSERT_EQ(progress, 1.0);

    driver.advance(60s);
    progress = -1;
    std::optional<bool> finished;
    Animation::animate(
        &context, 300ms, 0ms, AnimationCurve::linear, [&](qreal p) { progress = p; },
        [&](bool done) { finished = done; });
    driver.advance(150ms);
    EXPECT_NEAR(progress, 0.5, 1e-9);
    EXPECT_FALSE(finished);
    driver.advance(150ms);
    EXPECT_EQ(finished, true);
}

// Deleting the context of a running animation deletes the animation with it;
// its completion hears that it did not finish. A widget deletes its children
// before its connections go, so the stop reaches the completion while the
// animation is half destroyed.
TEST(Animation, ContextDeletedWhileRunningReportsUnfinished)
{
    ManualAnimationDriver driver;
    auto *context = new QWidget;
    std::optional<bool> finished;
    Animation::animate(
        context, 300ms, 0ms, AnimationCurve::easeIn, [](qreal) {}, [&](bool done) { finished = done; });
    driver.advance(100ms);
    delete context;
    driver.advance(300ms);
    EXPECT_NE(finished, true);
}
