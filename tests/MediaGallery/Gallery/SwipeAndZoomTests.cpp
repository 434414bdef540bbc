/*
 * Drives a presented picture gallery with a pointer and keys, and checks when a drag closes it and
 * how a page zooms. The usual path is to open the gallery through the fixture, settle, feed input
 * to its view, settle again, then read the page's scroll view, the current index or the alphas. A
 * few tests call the gallery's handlers directly and leave the gesture out. The flick tests count
 * calls of the swipe completion, which tells a gallery closed by the swipe from one that stayed
 * open and must be dismissed before the next round.
 */
#include "GalleryFixture.h"

#include "External/MediaGallery/GalleryImageView.h"
#include "External/MediaGallery/ItemBaseController.h"
#include "External/MediaGallery/ItemView.h"

#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ViewState.h"
#include "Platform/UI/ZoomingScrollView.h"

#include "tests/support/Screenshots.h"

#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Gives null when the current page is not an ItemBaseController. Callers use the result unchecked,
// so call it only with a page showing.
ItemBaseController *currentPage(GalleryViewController *gallery)
{
    return dynamic_cast<ItemBaseController *>(gallery->currentItemController());
}

// A vertical flick of `distance` points released at `speed` points per second:
// a slow drag there, then a last quick step that sets the release speed.
void flick(PointerDriver &pointer, QPointF from, QPointF direction, qreal distance, qreal speed)
{
    // With a distance of 100 the loop makes five moves of 16.7 points, 40 ms each, and stops at
    // 83.3. The last step then covers 20 points, in 13 ms for a speed of 1500 and in 48 ms for
    // 420, so the drag ends at 103.3.
    pointer.press(from);
    const int steps = 6;
    QPointF at = from;
    for (int i = 1; i < steps; ++i) {
        at = from + direction * (distance * i / steps);
        pointer.moveTo(at, 40);
    }
    // 20 points in the time the speed asks for.
    const qint64 ms = qint64(std::llround(20 * 1000 / speed));
    // The release has to be at the very point of this move: another position would add a step of
    // its own and change the release speed.
    pointer.moveTo(at + direction * 20, ms);
    pointer.release(at + direction * 20);
}

} // namespace

class SwipeToDismissTest : public GalleryTest {
protected:
    // Starts on the middle page by default, so there is a neighbour on both sides and a sideways
    // end does not come into play. The tests that need an end pass 0 or 2.
    GalleryViewController *openThree(int start = 1, GalleryConfiguration config = {})
    {
        auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>(3, QSize(900, 600))), start, config);
        settle();
        return gallery;
    }
};

TEST_F(SwipeToDismissTest, AFastDownwardFlickClosesASlowOneSpringsBack)
{
    // The two speeds lie well to either side of the limit, with the same path for both, so only
    // the speed of the last step can change the outcome.
    for (auto [speed, closes] : {std::pair{420.0, false}, std::pair{1500.0, true}}) {
        auto *gallery = openThree();
        QPointer<GalleryViewController> guard(gallery);
        int swiped = 0;
        gallery->swipedToDismissCompletion = [&] { ++swiped; };
        PointerDriver pointer(galleryView(gallery));
        flick(pointer, QPointF(187, 200), QPointF(0, 1), 100, speed);
        settle(2000ms);
        EXPECT_EQ(swiped, closes ? 1 : 0) << speed;
        // Only the slow case may look at the gallery again: after the fast flick it has been
        // closed, and its page with it. Springing back means the offset is at zero and both the
        // button and the backdrop are fully opaque again.
        if (!closes) {
            ItemBaseController *page = currentPage(gallery);
            EXPECT_EQ(page->scrollView()->contentOffset(), QPointF(0, 0));
            EXPECT_FALSE(page->swipingToDismiss());
            EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->closeButton()), 1.0);
            EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->overlayView()->colorView()), 1.0);
            gallery->dismiss(false);
        }
        // Lets queued work of the dismissal run before the root is asked what it presents and
        // before the next round opens its own gallery.
        QCoreApplication::processEvents();
        EXPECT_FALSE(root->presentedViewController());
    }
}

TEST_F(SwipeToDismissTest, ThresholdIsTheReleaseSpeed)
{
    // Just under and just over 500 points per second (mouse positions come in whole points).
    for (auto [speed, closes] : {std::pair{490.0, false}, std::pair{510.0, true}}) {
        auto *gallery = openThree();
        ItemBaseController *page = currentPage(gallery);
        page->scrollView()->setContentOffset(QPointF(0, 0));
        int swiped = 0;
        gallery->swipedToDismissCompletion = [&] { ++swiped; };
        // Straight to the end handler with the exact speed.
        PointerDriver pointer(galleryView(gallery));
        pointer.press(QPointF(187, 200));
        // This first step runs at 1000 points per second. Averaged over the whole drag, the slower
        // case would come to 79 points in 130 ms, about 607 per second, and would close; the test
        // therefore also shows that the last step decides.
        pointer.moveTo(QPointF(187, 230), 30);
        // A step of 100 ms makes both speeds land on whole points: 490 ends 49 points further, at
        // 279, and 510 ends at 281. A shorter step could round the two cases onto the wrong side
        // of the limit.
        const qint64 stepMs = 100;
        pointer.moveTo(QPointF(187, 230 + speed * stepMs / 1000.0), stepMs);
        pointer.release(QPointF(187, 230 + speed * stepMs / 1000.0));
        settle(3000ms);
        EXPECT_EQ(swiped, closes ? 1 : 0) << speed;
        if (!closes)
            gallery->dismiss(false);
        QCoreApplication::processEvents();
    }
}

TEST_F(SwipeToDismissTest, FadingFollowsTheDistanceAndStaysInRange)
{
    auto *gallery = openThree();
    ItemBaseController *page = currentPage(gallery);
    // The handler is given the distance as a fraction. The expected alphas fit a backdrop at 1 - d
    // and a button fading six times as fast, at 1 - 6d: 0.1 gives 0.9 and 0.4. At 0.2 the button
    // would reach -0.2 and is held at 0.
    gallery->itemControllerDidSwipeToDismiss(page, 0.1);
    EXPECT_NEAR(ViewState::alpha(gallery->closeButton()), 0.4, 1e-9);
    EXPECT_NEAR(ViewState::alpha(gallery->overlayView()->colorView()), 0.9, 1e-9);
    gallery->itemControllerDidSwipeToDismiss(page, 0.2);
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->closeButton()), 0.0);
    // Past the edge the alphas hold at their ends.
    gallery->itemControllerDidSwipeToDismiss(page, 1.4);
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->overlayView()->colorView()), 0.0);
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->overlayView()->blurringView()), 0.0);
}

TEST_F(SwipeToDismissTest, SidewaysOnlyPastTheEndsAndNotInACarousel)
{
    struct Case {
        int start;
        GalleryConfiguration config;
        QPointF direction;
        bool closes;
        // Read only when the gallery stays open; in rows that close it, the value is not checked.
        int indexAfter;
    };
    // The rows differ in whether there is a page to turn to. In the carousel, going right from
    // page 0 wraps round to the last of three, index 2. With the vertical mode a sideways flick
    // neither closes nor finds an earlier page, so the index stays at 0.
    const QList<Case> cases = {
        {0, {}, QPointF(1, 0), true, 0},   // first page, to the right: away
        {2, {}, QPointF(-1, 0), true, 2},  // last page, to the left: away
        {0, {}, QPointF(-1, 0), false, 1}, // first page, to the left: pages
        {0, {GalleryConfigurationItem::pagingMode(GalleryPagingMode::carousel)}, QPointF(1, 0), false, 2},
        {0,
         {GalleryConfigurationItem::swipeToDismissMode(GallerySwipeToDismissMode::vertical())},
         QPointF(1, 0),
         false,
         0},
    };
    for (const Case &c : cases) {
        auto *gallery = openThree(c.start, c.config);
        int swiped = 0;
        gallery->swipedToDismissCompletion = [&] { ++swiped; };
        PointerDriver pointer(galleryView(gallery));
        flick(pointer, QPointF(187, 300), c.direction, 120, 1500);
        settle(2000ms);
        EXPECT_EQ(swiped, c.closes ? 1 : 0) << c.start;
        if (!c.closes) {
            EXPECT_EQ(gallery->currentIndex, c.indexAfter) << c.start;
            gallery->dismiss(false);
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(SwipeToDismissTest, NeverModeHasNoRecogniserAndAOneItemGalleryGoesBothWays)
{
    // Without a recogniser there is nothing that could start a swipe, so no pointer input is
    // needed to prove this mode.
    auto *never = openThree(1, {GalleryConfigurationItem::swipeToDismissMode(GallerySwipeToDismissMode::never())});
    EXPECT_EQ(currentPage(never)->swipeToDismissRecognizer(), nullptr);
    never->dismiss(false);
    QCoreApplication::processEvents();

    // A single page is first and last at once, so each direction leads past an end. The flick
    // itself closes the gallery, which is why no dismiss call follows.
    for (QPointF direction : {QPointF(1, 0), QPointF(-1, 0)}) {
        auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{{900, 600}}));
        settle();
        int swiped = 0;
        gallery->swipedToDismissCompletion = [&] { ++swiped; };
        PointerDriver pointer(galleryView(gallery));
        flick(pointer, QPointF(187, 300), direction, 120, 1500);
        settle(2000ms);
        EXPECT_EQ(swiped, 1);
        QCoreApplication::processEvents();
    }
}

TEST_F(SwipeToDismissTest, ATurnBackOnTheFirstPageSnapsBackAndALostDragToo)
{
    auto *gallery = openThree(0);
    int swiped = 0;
    gallery->swipedToDismissCompletion = [&] { ++swiped; };
    ItemBaseController *page = currentPage(gallery);
    PointerDriver pointer(galleryView(gallery));
    // Dragging right from 100 to 220 pulls the first page off its place, which shows as a negative
    // x offset, since the offset falls as the content moves right.
    pointer.press(QPointF(100, 300));
    for (int x = 120; x <= 220; x += 20)
        pointer.moveTo(QPointF(x, 300), 40);
    EXPECT_TRUE(page->swipingToDismiss());
    EXPECT_LT(page->scrollView()->contentOffset().x(), 0);
    // The turn back covers 30 points in 10 ms, 3000 per second and far over the limit, but against
    // the drag. Speed alone must not close the gallery; it has to point the way the page is going.
    pointer.moveTo(QPointF(190, 300), 10);
    pointer.release(QPointF(190, 300));
    settle(250ms);
    EXPECT_EQ(swiped, 0);
    EXPECT_EQ(page->scrollView()->contentOffset(), QPointF(0, 0));

    // The window loses the drag halfway: the item goes back, nothing stays faded.
    pointer.press(QPointF(187, 200));
    for (int y = 220; y <= 320; y += 20)
        pointer.moveTo(QPointF(187, y), 30);
    EXPECT_LT(ViewState::alpha(gallery->overlayView()->colorView()), 1.0);
    // Cancelled while the button is still down, so the way back cannot come from a release. The
    // release at the end only completes the driver's press.
    page->swipeToDismissRecognizer()->cancel();
    settle(300ms);
    EXPECT_EQ(page->scrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->overlayView()->colorView()), 1.0);
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->closeButton()), 1.0);
    pointer.release(QPointF(187, 320));
}

TEST_F(SwipeToDismissTest, MidFlickScreenshot)
{
    auto *gallery = openThree(1);
    PointerDriver pointer(galleryView(gallery));
    pointer.press(QPointF(187, 200));
    for (int y = 220; y <= 300; y += 20)
        pointer.moveTo(QPointF(187, y), 30);
    // The button stays down here, which holds the page 100 points below its place with the fade
    // half done for the picture.
    settle(50ms);
    saveScreenshot(window.get(), QStringLiteral("gallery-mid-flick"));
    pointer.release(QPointF(187, 300), 400);
}

class ZoomTest : public GalleryTest {};

TEST_F(ZoomTest, DoubleClickZoomsWellBeyondTheFitAroundThePointAndBack)
{
    // In a page of 375 by 667 points: twice the fitted size at least, the
    // picture's own pixels when that is more, filling the page when that is
    // more still (a panorama).
    const struct {
        QSize picture;
        qreal zoom;
    } cases[] = {
        {{375, 667}, 2.0},                  // the page's own shape: filling it adds nothing
        {{400, 600}, 2.0},                  // fills at 1.19, own pixels at 1.07
        {{1200, 800}, 1200.0 / 375},        // own pixels beyond filling (2.67)
        {{2000, 500}, 667.0 / (375.0 / 4)}, // filling beyond own pixels (5.33)
        {{10000, 8000}, 10000.0 / 375},     // own pixels beyond the configured limit of 8
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{c.picture}));
        settle();
        ItemBaseController *page = currentPage(gallery);
        ZoomingScrollView *scroll = page->scrollView();
        PointerDriver pointer(galleryView(gallery));
        // Height 333 is the middle of the page, so the click lands on the picture even for the
        // panorama, whose fitted band is only about 94 points high.
        pointer.doubleClick(QPointF(100, 333));
        settle(300ms);
        EXPECT_NEAR(scroll->zoomScale(), c.zoom, 0.01);
        // No single click came with it: the decorations are still there.
        EXPECT_FALSE(gallery->decorationViewsHidden());
        pointer.doubleClick(QPointF(187, 333));
        // The wait comes before the check so that a single click reported late would still show up
        // as hidden decorations.
        settle(300ms);
        EXPECT_NEAR(scroll->zoomScale(), 1.0, 1e-6);
        gallery->dismiss(false);
        settle();
    }
}

TEST_F(ZoomTest, WhileZoomedADragPansAndNeverFlicks)
{
    auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{{2000, 500}}));
    settle();
    ItemBaseController *page = currentPage(gallery);
    ZoomingScrollView *scroll = page->scrollView();
    PointerDriver pointer(galleryView(gallery));
    pointer.doubleClick(QPointF(100, 333));
    settle(300ms);
    const QPointF before = scroll->contentOffset();
    // Mostly downward and fast, so at the fit it would be a flick that closes. The panorama is
    // zoomed until it just fills the height, which leaves the room to pan sideways.
    pointer.drag(QPointF(200, 300), QPointF(-60, 200), 100);
    settle(100ms);
    EXPECT_NE(scroll->contentOffset(), before);
    EXPECT_GE(scroll->contentOffset().y(), 0);
    EXPECT_FALSE(page->swipingToDismiss());
    EXPECT_TRUE(root->presentedViewController());
    saveScreenshot(window.get(), QStringLiteral("gallery-zoomed"));
}

TEST_F(ZoomTest, NoPictureNoZoom)
{
    auto source = std::make_shared<PictureItems>(QList<QSize>{{375, 667}});
    // Must be set before the gallery opens, or the picture would be fetched at once and the page
    // would never be without one.
    source->holdFetches = true;
    auto *gallery = open(source);
    settle();
    ItemBaseController *page = currentPage(gallery);
    PointerDriver pointer(galleryView(gallery));
    pointer.doubleClick(QPointF(187, 333));
    settle(300ms);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 1.0);
    QTest::keyClick(galleryView(gallery), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(page->scrollView()->zoomScale(), 1.0);
    EXPECT_TRUE(page->activityIndicatorView()->isVisible());
    // The picture arrives only now, and the activity indicator has to go with it.
    source->deliverHeld();
    settle(100ms);
    EXPECT_FALSE(page->activityIndicatorView()->isVisible());
}

TEST_F(ZoomTest, KeysZoomInStepsToTheLimitPanWhileZoomedAndPageAtTheFit)
{
    auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{{1200, 800}, {1200, 800}}));
    settle();
    QWidget *view = galleryView(gallery);
    ZoomingScrollView *scroll = currentPage(gallery)->scrollView();
    const qreal step = ItemBaseController::keyboardZoomStep;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        qreal zoom;
    } presses[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, step}, // "+" as most keyboards type it
        {Qt::Key_Equal, Qt::ControlModifier, step * step}, {Qt::Key_Minus, Qt::NoModifier, step},
        {Qt::Key_Minus, Qt::ControlModifier, 1},           {Qt::Key_Minus, Qt::NoModifier, 1}, // not below the fit
        {Qt::Key_Plus, Qt::KeypadModifier, step},          {Qt::Key_0, Qt::NoModifier, 1},
        {Qt::Key_Equal, Qt::ControlModifier, step},        {Qt::Key_0, Qt::ControlModifier, 1},
    };
    for (const auto &press : presses) {
        QTest::keyClick(view, Qt::Key(press.key), press.modifiers);
        EXPECT_NEAR(scroll->zoomScale(), press.zoom, 1e-6) << press.key;
    }
    // Twenty presses are enough only while the step is at least about 1.11, the twentieth root of
    // 8. The presses left over show that the limit holds.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(scroll->zoomScale(), scroll->maximumZoomScale(), 1e-6);
    EXPECT_NEAR(scroll->maximumZoomScale(), 8.0, 1e-6);

    // Zoomed in, the arrows move the picture within its edges and never page.
    QTest::keyClick(view, Qt::Key_0);
    // The fitted picture is 250 points high, so it outgrows the page at a zoom of 667 / 250 =
    // 2.67. Three presses get there only with a step above about 1.39; with less there would be no
    // room for Down to move.
    for (int i = 0; i < 3; ++i) // taller than the page from here on
        QTest::keyClick(view, Qt::Key_Plus);
    const QPointF middle = scroll->contentOffset();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_GT(scroll->contentOffset().x(), middle.x());
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_GT(scroll->contentOffset().y(), middle.y());
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(scroll->contentOffset().x(), 0);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    // The gallery is on its first page, so of the arrows above Right is the one that could have
    // turned it. Settling gives such a turn time to show in the index.
    settle();
    EXPECT_EQ(gallery->currentIndex, 0);
    // At the fit, Right goes to the next picture.
    QTest::keyClick(view, Qt::Key_0);
    QTest::keyClick(view, Qt::Key_Right);
    settle();
    EXPECT_EQ(gallery->currentIndex, 1);
}

TEST_F(ZoomTest, PinchAndControlWheelZoomAboutThePointerWithinLimits)
{
    auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{{1200, 800}}));
    settle();
    ZoomingScrollView *scroll = currentPage(gallery)->scrollView();
    PointerDriver pointer(galleryView(gallery));
    pointer.pinch(QPointF(187, 333), 0.5);
    // From the fit, a pinch of 0.5 adds half of the current zoom: 1 becomes 1.5.
    EXPECT_NEAR(scroll->zoomScale(), 1.5, 1e-6);
    pointer.ctrlWheel(QPointF(187, 333), 240);
    EXPECT_GT(scroll->zoomScale(), 1.5);
    // Far more pinches than the limit needs, and about an off-centre point, so the way back down
    // has an offset to undo.
    for (int i = 0; i < 20; ++i)
        pointer.pinch(QPointF(300, 200), 1.0);
    EXPECT_NEAR(scroll->zoomScale(), 8.0, 1e-6);
    for (int i = 0; i < 20; ++i)
        pointer.ctrlWheel(QPointF(187, 333), -480);
    EXPECT_NEAR(scroll->zoomScale(), 1.0, 1e-6);
    // Back at the fit the offset must be zero again, though zooming in and out went about
    // different points.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(ZoomTest, AHugePictureDrawsFromAReducedCopy)
{
    auto *gallery = open(std::make_shared<PictureItems>(QList<QSize>{{10000, 8000}}));
    settle();
    ItemBaseController *page = currentPage(gallery);
    auto *imageView = dynamic_cast<GalleryImageView *>(page->itemViewWidget());
    ASSERT_TRUE(imageView);
    // The source size is noted when the view paints, so the window has to be grabbed before each
    // reading; otherwise it would tell of an earlier paint.
    window->grab();
    // At rest the page draws from a copy near its own size, not the 80 megapixels.
    EXPECT_LT(imageView->lastSourceSize().width(), 1600);
    // Zoomed all the way in, from a source with at least a pixel per point.
    currentPage(gallery)->scrollView()->setZoomScale(8);
    window->grab();
    EXPECT_GE(imageView->lastSourceSize().width(), imageView->width());
}

TEST_F(ZoomTest, LongPressSharesOncePerPressAndNotBeforeThePicture)
{
    auto source = std::make_shared<PictureItems>(QList<QSize>{{900, 600}});
    source->holdFetches = true;
    auto *gallery = open(source);
    settle();
    ItemBaseController *page = currentPage(gallery);
    // No picture yet: nothing to share.
    gallery->itemControllerDidLongPress(page, page->itemView());
    EXPECT_FALSE(gallery->shareMenu());
    source->deliverHeld();
    settle(100ms);
    gallery->itemControllerDidLongPress(page, page->itemView());
    ASSERT_TRUE(gallery->shareMenu());
    QPointer<QMenu> first = gallery->shareMenu();
    EXPECT_FALSE(first->actions().isEmpty());
    // A second report while the menu is open offers nothing new.
    gallery->itemControllerDidLongPress(page, page->itemView());
    // Compares the menus themselves: a second menu with the same entries would fail here.
    EXPECT_EQ(gallery->shareMenu(), first.data());
    // Closed by hand so that the popup does not stay open past the test.
    first->close();
}
