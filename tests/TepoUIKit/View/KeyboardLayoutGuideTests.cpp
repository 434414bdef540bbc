/*
 * Posts keyboard notifications to a private NotificationCenter and checks how far the guide moves
 * up inside its view and takes the content along. Keyboard frames are in window coordinates, while
 * the guide's geometry is in those of the view, which begins 100 points further down. Tests read
 * the outcome as the constraint's constant, the guide's rectangle and the content's bottom edge.
 * With a duration of 0 the outcome is there at once; the animation test moves time by hand.
 */
#include "TepoUIKit/View/KeyboardLayoutGuide.h"

#include "Platform/Core/ManualAnimationDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A window of 400 x 600 holding the owning view at (0, 100), 400 x 400,
// whose layout holds one content widget.
struct Screen {
    // Zero margins let the content meet the guide without an offset. The window is shown before a
    // test begins because a view off screen ignores the keyboard.
    Screen()
    {
        window.resize(400, 600);
        view = new QWidget(&window);
        view->setGeometry(0, 100, 400, 400);
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        content = new QLabel(QStringLiteral("content"), view);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(content);
        guide = std::make_unique<KeyboardLayoutGuide>(view, center);
        window.show();
        QApplication::processEvents();
    }

    // Takes the raw dictionary, so that a case can leave out a key or give it a value of the wrong
    // type.
    void keyboard(const QVariantMap &userInfo)
    {
        center.post(KeyboardLayoutGuide::keyboardWillChangeFrameNotification, {}, userInfo);
    }
    // The frame runs from `top` to the window's lower edge: 350 gives a height of 250.
    void keyboardAt(int top, double seconds = 0)
    {
        keyboard({{KeyboardLayoutGuide::frameEndUserInfoKey, QRect(0, top, 400, 600 - top)},
                  {KeyboardLayoutGuide::animationDurationUserInfoKey, seconds}});
    }
    // Adds up y and height because QRect::bottom() lies one less than that.
    int contentBottom() const { return content->geometry().y() + content->height(); }

    // Members are destroyed in reverse order, so the guide goes first, while the center and the
    // window still exist.
    NotificationCenter center;
    QWidget window;
    QWidget *view;
    QLabel *content;
    std::unique_ptr<KeyboardLayoutGuide> guide;
};

TEST(KeyboardLayoutGuide, WithoutAKeyboardSitsAtTheBottomWithContentPinnedAboveIt)
{
    Screen screen;
    QWidget *guide = screen.guide->topGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->objectName(), QStringLiteral("Keyboard Layout Guide"));
    // The guide is 1 point high and sits inside the 400-point view, hence y = 399.
    EXPECT_EQ(guide->geometry(), QRect(0, 399, 400, 1));
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 0);
    EXPECT_EQ(screen.contentBottom(), guide->y());
}

struct FrameCase {
    const char *name;
    QVariantMap userInfo;
    qreal overlap;
};

void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyboardLayoutGuideFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KeyboardLayoutGuideFrames, FollowsTheKeyboardsOverlapWithTheView)
{
    const FrameCase &c = GetParam();
    Screen screen;
    screen.keyboard(c.userInfo);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), c.overlap);
    // An overlap of 150 puts the guide at 399 - 150 = 249.
    EXPECT_EQ(screen.guide->topGuide()->geometry(), QRect(0, 399 - qRound(c.overlap), 400, 1));
    EXPECT_EQ(screen.contentBottom(), screen.guide->top());
}

const QString frame = KeyboardLayoutGuide::frameEndUserInfoKey;
const QString duration = KeyboardLayoutGuide::animationDurationUserInfoKey;

// A keyboard starting at 560 lies 60 points below the view's end, and the overlap stays at 0
// instead of going negative. Without a usable end frame it is 0 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardLayoutGuideFrames,
    ::testing::Values(
        // The view ends at 500 in the window: a keyboard from 350 covers 150 of it.
        FrameCase{"overlapsTheView", {{frame, QRect(0, 350, 400, 250)}, {duration, 0.0}}, 150},
        FrameCase{"floatingFrame", {{frame, QRectF(0.0, 450.0, 400.0, 150.0)}, {duration, 0.0}}, 50},
        // A hardware keyboard's strip below the window meets nothing.
        FrameCase{"belowTheView", {{frame, QRect(0, 560, 400, 40)}, {duration, 0.0}}, 0},
        FrameCase{"noEndFrame", {{duration, 0.0}}, 0},
        FrameCase{"endFrameOfAnotherType", {{frame, QStringLiteral("0,350,400,250")}, {duration, 0.0}}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeyboardLayoutGuide, AnimatesWithTheKeyboardsDurationAndHidesAtOnce)
{
    // Has to exist before the first notification, so that the animation follows advance() and not
    // real time.
    ManualAnimationDriver animations;
    Screen screen;
    // No duration given: a quarter of a second.
    screen.keyboard({{KeyboardLayoutGuide::frameEndUserInfoKey, QRect(0, 300, 400, 300)},
                     {KeyboardLayoutGuide::animationCurveUserInfoKey, 3u}});
    // Starts the animation without moving it. The keyboard covers 500 - 300 = 200 points, so 125
    // of 250 ms should give about 100.
    animations.advance(0ms);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 0);
    animations.advance(125ms);
    EXPECT_NEAR(screen.guide->bottomConstraintConstant(), 100, 1);
    animations.advance(125ms);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 200);
    EXPECT_EQ(screen.contentBottom(), 199);

    // A hide in the middle of a move ends it where the keyboard went.
    screen.keyboardAt(500, 1.0);
    animations.advance(100ms);
    screen.center.post(KeyboardLayoutGuide::keyboardWillHideNotification);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 0);
    // The interrupted move had 900 ms left; letting that time pass shows that it no longer changes
    // the constant.
    animations.advance(1000ms);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 0);
    EXPECT_EQ(screen.contentBottom(), 399);
}

TEST(KeyboardLayoutGuide, AViewOffScreenIgnoresTheKeyboardAndAGoneGuideStopsObserving)
{
    Screen screen;
    screen.window.hide();
    screen.keyboardAt(300);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 0);

    screen.window.show();
    screen.keyboardAt(300);
    EXPECT_EQ(screen.guide->bottomConstraintConstant(), 200);

    // Dropping the guide must also take its widget out of the view. The two posts after it only
    // have to pass without reaching the destroyed guide.
    screen.guide.reset();
    EXPECT_EQ(screen.view->findChild<QWidget *>(QStringLiteral("Keyboard Layout Guide")), nullptr);
    screen.keyboardAt(100);
    screen.center.post(KeyboardLayoutGuide::keyboardWillHideNotification);
}

TEST(KeyboardLayoutGuide, StaysOnTheBottomEdgeWhenTheViewIsResized)
{
    Screen screen;
    // Covers 500 - 400 = 100 points. The resize brings no notification, so those 100 points are
    // kept and measured from the new bottom edge, giving y = 199.
    screen.keyboardAt(400);
    screen.view->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(screen.guide->topGuide()->geometry(), QRect(0, 299 - 100, 400, 1));
    EXPECT_EQ(screen.contentBottom(), screen.guide->top());
}

} // namespace
