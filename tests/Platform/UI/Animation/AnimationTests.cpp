/*
 * Steps opacity and animations by hand and checks the state after each step. With a
 * ManualAnimationDriver in place, animations move by the amounts given to advance(), so progress
 * can be compared with exact values. A completion is kept in an optional, which tells "not called"
 * from "called with false". When the manual clock of DispatchQueue is on, the same advance() also
 * carries delayed work, and that switch is global and has to be turned off again.
 */
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/ViewState.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ViewState, AWidgetAtOpacityZeroLetsClicksThrough)
{
    QWidget window;
    window.resize(200, 200);
    auto *below = new QPushButton("below", &window);
    below->setGeometry(0, 0, 200, 200);
    // Made after its sibling, so it lies on top and covers it fully.
    auto *above = new QPushButton("above", &window);
    above->setGeometry(0, 0, 200, 200);
    window.show();
    QSignalSpy belowClicks(below, &QPushButton::clicked);
    QSignalSpy aboveClicks(above, &QPushButton::clicked);
    // mouseClick() sends to the widget it is given, so the target is looked up first as a real
    // click would be: childAt() skips widgets that are transparent for the mouse.
    auto click = [&] {
        QTest::mouseClick(window.childAt(100, 100) ? window.childAt(100, 100) : &window, Qt::LeftButton);
    };

    struct Case {
        qreal alpha;
        bool reachesBelow;
    };
    // 0.005 already lets clicks through and 0.5 does not. The final 1.0 checks that the widget
    // takes clicks again after it was see-through.
    const Case cases[] = {{1.0, false}, {0.0, true}, {0.5, false}, {0.005, true}, {1.0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alpha);
        belowClicks.clear();
        aboveClicks.clear();
        ViewState::setAlpha(above, c.alpha);
        // The value is read back as set, even 0.005, which counts as zero for clicks.
        EXPECT_DOUBLE_EQ(ViewState::alpha(above), c.alpha);
        click();
        EXPECT_EQ(belowClicks.size(), c.reachesBelow ? 1 : 0);
        EXPECT_EQ(aboveClicks.size(), c.reachesBelow ? 0 : 1);
    }
    // At full opacity no effect is left behind.
    EXPECT_EQ(above->graphicsEffect(), nullptr);

    // A widget that was transparent for the mouse on its own stays so.
    above->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Going to zero and back has to restore the flag found before, not just clear it.
    ViewState::setAlpha(above, 0);
    ViewState::setAlpha(above, 1);
    EXPECT_TRUE(above->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(Animation, StepsExactlyWithTheManualDriver)
{
    ManualAnimationDriver driver;
    QObject context;
    struct Case {
        AnimationCurve curve;
        qreal atHalf;
    };
    // At half time the eased curves are quadratic: easeIn gives 0.5 * 0.5 = 0.25, easeOut 1 - 0.25
    // = 0.75.
    const Case cases[] = {
        {AnimationCurve::linear, 0.5}, {AnimationCurve::easeIn, 0.25}, {AnimationCurve::easeOut, 0.75}};
    for (const Case &c : cases) {
        qreal progress = -1;
        std::optional<bool> finished;
        // Started and stepped at once: the driver lets the animation
        // register first.
        Animation::animate(
            &context, 300ms, 100ms, c.curve, [&](qreal p) { progress = p; }, [&](bool done) { finished = done; });
        driver.advance(100ms);
        // At the end of the 100 ms delay progress may be untouched (-1) or at 0; both are right.
        EXPECT_LE(progress, 0.0);
        driver.advance(150ms);
        EXPECT_NEAR(progress, c.atHalf, 1e-9);
        EXPECT_FALSE(finished);
        // 100 + 150 + 149 = 399 of the 400 ms for delay and duration, so one more millisecond must
        // end it.
        driver.advance(149ms);
        EXPECT_LT(progress, 1.0);
        EXPECT_FALSE(finished);
        driver.advance(1ms);
        EXPECT_DOUBLE_EQ(progress, 1.0);
        EXPECT_EQ(finished, true);
    }
}

TEST(Animation, StoppedOrOrphanedAnimationsEndAsTheyShould)
{
    ManualAnimationDriver driver;
    std::optional<bool> finished;
    {
        QObject context;
        // A QPointer, because the animation can be deleted while the test still holds it.
        QPointer<QAbstractAnimation> running =
            Animation::animate(&context, 200ms, 0ms, AnimationCurve::linear, {}, [&](bool done) { finished = done; });
        driver.advance(50ms);
        ASSERT_TRUE(running);
        running->stop();
        // stop() reports at once, without a turn of the event loop.
        EXPECT_EQ(finished, false);

        finished.reset();
        Animation::animate(&context, 200ms, 0ms, AnimationCurve::linear, {}, [&](bool done) { finished = done; });
        driver.advance(50ms);
    }
    // The context went first: no completion for it.
    driver.advance(500ms);
    // Means that the optional is empty. A completion called with false would fill it and fail
    // here.
    EXPECT_FALSE(finished);
    // Nor for a widget, which deletes its children (the animation) before
    // its connections go.
    auto *fading = new QWidget;
    Animation::animateAlpha(fading, 0, 200ms, 0ms, AnimationCurve::easeOut, [&](bool done) { finished = done; });
    driver.advance(50ms);
    delete fading;
    driver.advance(500ms);
    EXPECT_FALSE(finished);

    // No duration: the end state at once, completion on the next turn.
    QObject context;
    qreal progress = 0;
    Animation::animate(
        &context, 0ms, 0ms, AnimationCurve::linear, [&](qreal p) { progress = p; },
        [&](bool done) { finished = done; });
    // The handler has run inside animate(), while the completion waits for the event loop, so a
    // caller can finish its own setup first.
    EXPECT_EQ(progress, 1.0);
    EXPECT_FALSE(finished);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, true);
}

TEST(Animation, FadesAndTimedWorkShareTheSteppedClock)
{
    // Set before asyncAfter(), so that its 300 ms are counted by advance() and not in real time.
    DispatchQueue::setManualClock(true);
    ManualAnimationDriver driver;
    QWidget widget;
    widget.show();
    bool hidden = false;
    Animation::animateAlpha(&widget, 0.0, 200ms, 0ms, AnimationCurve::linear);
    DispatchQueue::main().asyncAfter(300ms, [&] { hidden = true; });
    driver.advance(100ms);
    EXPECT_NEAR(ViewState::alpha(&widget), 0.5, 1e-9);
    // Half faded, the widget still takes clicks; it lets them through only once the fade reaches
    // zero.
    EXPECT_FALSE(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
    driver.advance(100ms);
    EXPECT_EQ(ViewState::alpha(&widget), 0.0);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
    // 100 + 100 + 99 = 299 ms, one short of the delay.
    driver.advance(99ms);
    EXPECT_FALSE(hidden);
    driver.advance(1ms);
    EXPECT_TRUE(hidden);
    DispatchQueue::setManualClock(false);
}
