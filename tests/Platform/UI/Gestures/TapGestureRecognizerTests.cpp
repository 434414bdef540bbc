/*
 * Sends mouse events to a view with a TapGestureRecognizer and checks which of them count as a
 * tap. A tap is reported through the recognized signal, and a parent widget behind the view counts
 * the presses that get past it.
 */
#include "Platform/UI/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace {

// Counts the presses that reach it, as a table row would.
class Parent : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

TEST(TapGestureRecognizer, RecognisesAPressAndReleaseInPlaceOnly)
{
    Parent parent;
    parent.resize(200, 200);
    auto *view = new QWidget(&parent);
    view->setGeometry(50, 50, 100, 100);
    auto *recognizer = new TapGestureRecognizer(view);
    std::vector<QPointF> taps;
    QObject::connect(recognizer, &TapGestureRecognizer::recognized, [&](TapGestureRecognizer *r) {
        EXPECT_EQ(r, recognizer);
        // Asks for the position in the parent's coordinates: the view lies at 50,50, so 10,20
        // becomes 60,70.
        taps.push_back(r->location(&parent));
    });
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 20));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], QPointF(60, 70));
    EXPECT_EQ(parent.presses, 0) << "a recognised press went on to the parent";

    // Dragged away, released outside, or another button: no tap.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // Moves 50 pixels but stays inside the view, which is 100 wide, so the distance alone must
    // rule out the tap.
    QTest::mouseMove(view, QPoint(60, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 140 is outside the view, and no move came before it: here the place of the release
    // decides.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(140, 10));
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(10, 10));
    // Still the one tap from before, after all three attempts.
    EXPECT_EQ(taps.size(), 1u);

    recognizer->setEnabled(false);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(taps.size(), 1u);
}
