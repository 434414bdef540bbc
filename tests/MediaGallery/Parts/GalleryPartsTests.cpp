/*
 * Checks the gallery's building blocks one at a time, without opening a gallery: button pictures,
 * blur overlay, device environment, paging order and page settings. Pictures are judged by reading
 * single pixels, and fades by stepping a manual animation clock and reading the alpha at known
 * moments. The paging tests share one item source between two paging objects, so a change of its
 * count reaches both. The environment is a process-wide singleton, so its test has to put back
 * what it sets before other tests run.
 */
#include "External/MediaGallery/BlurView.h"
#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/GalleryEnvironment.h"
#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/GalleryPagingDataSource.h"
#include "External/MediaGallery/ItemBaseController.h"
#include "External/MediaGallery/ShapeLayer.h"

#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/ViewState.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <numbers>

using namespace std::chrono_literals;

namespace {

// Takes a position in points and scales it to the image's own pixels: at a ratio of 2, {3, 10}
// reads pixel (6, 20). The fraction is cut off, so sample well away from edges.
QColor pixelAt(const QImage &image, QPointF points)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(points.x() * ratio), int(points.y() * ratio));
}

QSizeF pointSize(const QImage &image)
{
    return QSizeF(image.size()) / image.devicePixelRatio();
}

// The count can be changed after a paging object has been built on it. The fetch block never calls
// its completion, so pages made from these items stay without a picture; the paging tests need
// only their indexes.
class CountingItems : public GalleryItemsDataSource {
public:
    explicit CountingItems(int n) : count(n) {}
    int itemCount() const override { return count; }
    GalleryItem provideGalleryItem(int) const override
    {
        return GalleryItem::image([](GalleryItem::FetchImageCompletion) {});
    }
    int count;
};

// Gives -1 both for a null page and for a controller that is not an item page, so a missing page
// fails the index comparison instead of crashing the test.
int pageIndex(ViewController *page)
{
    auto *item = dynamic_cast<ItemController *>(page);
    return item ? item->index() : -1;
}

} // namespace

TEST(GalleryButtonIcons, SizesAndColoursOfThePictures)
{
    std::unique_ptr<GalleryButton> close(GalleryButton::closeButton());
    EXPECT_EQ(close->size(), QSize(50, 50));
    EXPECT_EQ(pointSize(close->normalImage()), QSizeF(19, 19));
    EXPECT_TRUE(close->highlightedImage().isNull());

    std::unique_ptr<GalleryButton> play(GalleryButton::playButton(50, 40));
    // An equilateral triangle with sides of 20 is 20 × √3 / 2 = 17.32 wide when it points
    // sideways. Its centroid lies a third of the way in and the middle of its box halfway, so
    // centring it by weight takes a shift of 17.32 / 6 = 2.89, the inset expected next.
    EXPECT_NEAR(pointSize(play->normalImage()).width(), 17.32, 0.7);
    EXPECT_NEAR(play->imageLeftInset(), 2.89, 0.01);
    EXPECT_EQ(pixelAt(play->normalImage(), {3, 10}), QColor(Qt::white));
    std::unique_ptr<GalleryButton> replay(GalleryButton::replayButton(50, 40));
    EXPECT_EQ(pixelAt(replay->normalImage(), {3, 10}), QColor(Qt::red));
    std::unique_ptr<GalleryButton> narrow(GalleryButton::smallPlayButton(Qt::white, 10, 40));
    EXPECT_NEAR(pointSize(narrow->normalImage()).height(), 10, 0.01);

    // The bars scale with the size only up to 20. Size 10 gives bars of 3 by 10 with a gap of 2, 8
    // wide in all; 40 and 100 both give 6 by 20 with a gap of 4, 16 wide.
    for (auto [size, barWidth, height, spacing] :
         {std::tuple{40.0, 6.0, 20.0, 4.0}, std::tuple{100.0, 6.0, 20.0, 4.0}, std::tuple{10.0, 3.0, 10.0, 2.0}}) {
        const ShapeLayer bars = ShapeLayer::pauseBars(Qt::white, 0.3 * std::min(size, 20.0), std::min(size, 20.0),
                                                      0.2 * std::min(size, 20.0));
        EXPECT_EQ(bars.size(), QSizeF(2 * barWidth + spacing, height)) << size;
        std::unique_ptr<GalleryButton> pause(GalleryButton::pauseButton(size));
        EXPECT_EQ(pointSize(pause->normalImage()), bars.size()) << size;
    }

    // The disc is white, its triangle clear; pressed, the disc is light grey.
    std::unique_ptr<GalleryButton> circle(GalleryButton::circlePlayButton(70));
    EXPECT_EQ(circle->geometry(), QRect(0, 0, 70, 70));
    const QImage disc = circle->normalImage();
    // At half height the triangle's left edge is at 70 / 3 = 23.33, so x = 12 falls on the disc
    // and x = 30 inside the cut-out.
    EXPECT_EQ(pixelAt(disc, {12, 35}), QColor(Qt::white));
    EXPECT_EQ(pixelAt(disc, {30, 35}).alpha(), 0);
    EXPECT_EQ(pixelAt(circle->highlightedImage(), {12, 35}), QColor(Qt::lightGray));
    EXPECT_EQ(ShapeLayer::circle(Qt::white, 8).size(), QSizeF(16, 16));

    // The path starts at the offset given: with sides of 35 and a top of 17.5 it ends at 52.5,
    // which leaves 17.5 below it in a disc of 70.
    const QPainterPath triangle = ShapeLayer::equilateralTriangle(35, 70.0 / 3, 17.5);
    EXPECT_NEAR(triangle.boundingRect().left(), 23.33, 0.01);
    EXPECT_NEAR(triangle.boundingRect().top(), 17.5, 0.01);
}

TEST(BlurOverlay, FadesEachLayerOnItsOwnClock)
{
    ManualAnimationDriver driver;
    QWidget host;
    host.resize(300, 300);
    auto *overlay = new BlurView(&host);
    overlay->setGeometry(host.rect());
    host.show();
    EXPECT_DOUBLE_EQ(ViewState::alpha(overlay->blurringViewContainer()), 0.0);
    EXPECT_DOUBLE_EQ(ViewState::alpha(overlay->colorView()), 0.0);

    overlay->present();
    // The two layers run for different times. After 300 ms the colour is complete while the blur
    // is at about 0.6; the further 300 ms below let the blur finish, so that dismissing starts
    // from a settled state.
    driver.advance(300ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(overlay->colorView()), 1.0);
    EXPECT_NEAR(ViewState::alpha(overlay->blurringViewContainer()), 0.6, 0.05);
    driver.advance(300ms);

    overlay->dismiss();
    // On the way out the colour is gone by 450 ms with the blur still about halfway. The blur
    // reaches zero within the next 100 ms.
    driver.advance(450ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(overlay->colorView()), 0.0);
    EXPECT_NEAR(ViewState::alpha(overlay->blurringViewContainer()), 0.5, 0.1);
    driver.advance(100ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(overlay->blurringViewContainer()), 0.0);

    // Set before present(), so that the fade heads for this value; the long advance then shows
    // that it stops at 0.5 and does not run on.
    overlay->blurTargetOpacity = 0.5;
    overlay->present();
    driver.advance(1000ms);
    EXPECT_NEAR(ViewState::alpha(overlay->blurringViewContainer()), 0.5, 1e-9);

    overlay->setOverlayColor(Qt::red);
    EXPECT_EQ(overlay->colorView()->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST(BlurOverlay, BlursWhatLiesBeneath)
{
    QWidget window;
    window.resize(240, 240);
    // Red covers only the left half, x from 0 to 120. The blur view sits in a sibling created
    // later, and therefore stacked above, so the red can enter the snapshot only as something
    // lying beneath.
    auto *below = new QWidget(&window);
    below->setGeometry(0, 0, 120, 240);
    below->setAutoFillBackground(true);
    QPalette red = below->palette();
    red.setColor(QPalette::Window, Qt::red);
    below->setPalette(red);
    auto *layer = new QWidget(&window);
    layer->setGeometry(window.rect());
    auto *blur = new BlurEffectView(BlurEffectView::Style::dark, layer);
    blur->setGeometry(layer->rect());
    window.show();
    blur->refreshSnapshot();
    const QImage snapshot = blur->blurredSnapshot();
    ASSERT_FALSE(snapshot.isNull());
    // Red on the left, none far right, and a soft edge in between.
    auto redness = [&](int x) {
        // Subtracting green from red cancels any grey, whose channels are equal, so the style's
        // dark shade does not count as red. Positions are taken from the snapshot's own size,
        // which need not equal the widget's.
        const QColor c = snapshot.pixelColor(x, snapshot.height() / 2);
        return c.red() - c.green();
    };
    const int left = redness(2);
    const int right = redness(snapshot.width() - 3);
    const int edge = redness(snapshot.width() / 2);
    EXPECT_GT(left, 60);
    EXPECT_LT(std::abs(right), 20);
    EXPECT_GT(edge, right + 10);
    EXPECT_LT(edge, left - 10);
}

TEST(GalleryEnvironment, OrientationAngleAndTurnedBounds)
{
    GalleryEnvironment &environment = GalleryEnvironment::shared();
    using O = GalleryEnvironment::DeviceOrientation;
    // The angles are compared in radians: landscapeLeft is 90 degrees, or π / 2, and
    // landscapeRight the same with a minus. Lying flat, face up or face down, counts as no turn.
    for (auto [orientation, degrees] : {std::pair{O::portraitUpsideDown, 180.0}, std::pair{O::landscapeLeft, 90.0},
                                        std::pair{O::landscapeRight, -90.0}, std::pair{O::portrait, 0.0},
                                        std::pair{O::faceUp, 0.0}, std::pair{O::faceDown, 0.0}}) {
        environment.setDeviceOrientation(orientation);
        EXPECT_NEAR(environment.deviceOrientationAngle(), degrees * std::numbers::pi / 180, 1e-12);
    }
    QWidget window;
    window.resize(375, 812);
    // Without landscape support the window keeps its upright 375 by 812 when the device is turned,
    // so the bounds must come back with width and height swapped. Upright, they come back as they
    // are.
    environment.setSupportsLandscape(false);
    environment.setDeviceOrientation(O::landscapeLeft);
    EXPECT_EQ(environment.rotationAdjustedBounds(&window), QRectF(0, 0, 812, 375));
    environment.setDeviceOrientation(O::portrait);
    EXPECT_EQ(environment.rotationAdjustedBounds(&window), QRectF(0, 0, 375, 812));
    environment.setSupportsLandscape(true);

    // The notch is recognised by the exact screen size: a single extra row, 2437 for 2436, already
    // gives false. The invalid QSize() at the end lifts the override, so later tests do not
    // inherit this screen.
    environment.setNativeScreenSizeOverride(QSize(1125, 2436));
    EXPECT_TRUE(environment.hasNotch());
    environment.setNativeScreenSizeOverride(QSize(1125, 2437));
    EXPECT_FALSE(environment.hasNotch());
    environment.setNativeScreenSizeOverride(QSize());
}

TEST(GalleryPagingDataSource, StandardStopsAndCarouselWraps)
{
    auto three = std::make_shared<CountingItems>(3);
    GalleryPagingDataSource standard(three, nullptr, nullptr, {});
    std::unique_ptr<ViewController> first(standard.createItemController(0, false));
    std::unique_ptr<ViewController> last(standard.createItemController(2, false));
    std::unique_ptr<ViewController> middle(standard.createItemController(1, false));
    // Neighbours are worked out from the page's index alone, so the first argument can be null
    // here. A neighbour that exists is a newly made page owned by the caller, hence the unique_ptr
    // further down.
    EXPECT_EQ(standard.viewControllerBefore(nullptr, first.get()), nullptr);
    EXPECT_EQ(standard.viewControllerAfter(nullptr, last.get()), nullptr);
    std::unique_ptr<ViewController> next(standard.viewControllerAfter(nullptr, middle.get()));
    EXPECT_EQ(pageIndex(next.get()), 2);

    // Two paging modes are given on purpose: the later one must win, or the wrapping checked below
    // would not happen.
    GalleryPagingDataSource carousel(three, nullptr, nullptr,
                                     {GalleryConfigurationItem::pagingMode(GalleryPagingMode::standard),
                                      GalleryConfigurationItem::pagingMode(GalleryPagingMode::carousel)});
    std::unique_ptr<ViewController> wrappedBack(carousel.viewControllerBefore(nullptr, first.get()));
    std::unique_ptr<ViewController> wrappedOn(carousel.viewControllerAfter(nullptr, last.get()));
    EXPECT_EQ(pageIndex(wrappedBack.get()), 2);
    EXPECT_EQ(pageIndex(wrappedOn.get()), 0);

    // After a deletion the count is read again.
    three->count = 2;
    // With two items left, index 1 is the last: standard paging stops there and the carousel goes
    // on to 0. Both paging objects were built when the count was 3, so a count stored at
    // construction would give a page 2 here.
    std::unique_ptr<ViewController> lastOfTwo(standard.createItemController(1, false));
    EXPECT_EQ(standard.viewControllerAfter(nullptr, lastOfTwo.get()), nullptr);
    std::unique_ptr<ViewController> wrapped(carousel.viewControllerAfter(nullptr, lastOfTwo.get()));
    EXPECT_EQ(pageIndex(wrapped.get()), 0);

    // One item: nothing to wrap to, though the page keeps the setting.
    auto one = std::make_shared<CountingItems>(1);
    GalleryPagingDataSource single(one, nullptr, nullptr,
                                   {GalleryConfigurationItem::pagingMode(GalleryPagingMode::carousel)});
    EXPECT_EQ(single.pagingMode, GalleryPagingMode::standard);
    std::unique_ptr<ViewController> only(single.createItemController(0, false));
    EXPECT_EQ(single.viewControllerBefore(nullptr, only.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ItemBaseController *>(only.get())->pagingMode, GalleryPagingMode::carousel);
}

TEST(GalleryPagingDataSource, CustomItemsThatAreNoPagesGiveAnEmptyPage)
{
    // Its factory returns a bare ViewController, which is not an ItemController and so has no
    // index to page by.
    class CustomItems : public GalleryItemsDataSource {
    public:
        int itemCount() const override { return 1; }
        GalleryItem provideGalleryItem(int) const override
        {
            return GalleryItem::custom({}, [](int, int, GalleryItem::FetchImageBlock, GalleryConfiguration, bool) {
                return new ViewController;
            });
        }
    };
    auto items = std::make_shared<CustomItems>();
    GalleryPagingDataSource paging(items, nullptr, nullptr, {});
    std::unique_ptr<ViewController> page(paging.createItemController(0, true));
    // Stops the test on null, because a dynamic_cast of null gives null too and the check below
    // would then pass without a page.
    ASSERT_TRUE(page);
    EXPECT_EQ(dynamic_cast<ItemController *>(page.get()), nullptr);
}

TEST(ItemPageSettings, ConfigurationLastItemWinsAndDefaultsStand)
{
    auto fetch = [](GalleryItem::FetchImageCompletion) {};
    // Supplies the one override needed to create the page class directly. The settings are read
    // straight after construction, so the null item view is never put to use.
    struct Page : ItemBaseController {
        using ItemBaseController::ItemBaseController;
        QWidget *makeItemView() override { return nullptr; }
    };
    Page defaults(0, 1, fetch, {}, false);
    EXPECT_DOUBLE_EQ(defaults.displacementSpringBounce, 0.7);
    EXPECT_DOUBLE_EQ(defaults.maximumZoomScale, 8);
    EXPECT_EQ(defaults.swipeToDismissMode, GallerySwipeToDismissMode::always());

    // Order matters for the two zoom scales: 3 comes first and 5 replaces it. The normal
    // displacement style changes the bounce from its default of 0.7 to 1.0.
    Page configured(0, 1, fetch,
                    {GalleryConfigurationItem::displacementTransitionStyle(GalleryDisplacementStyle::normal()),
                     GalleryConfigurationItem::decorationViewsPresentDelay(3),
                     GalleryConfigurationItem::maximumZoomScale(3), GalleryConfigurationItem::maximumZoomScale(5)},
                    false);
    EXPECT_DOUBLE_EQ(configured.displacementSpringBounce, 1.0);
    EXPECT_DOUBLE_EQ(configured.maximumZoomScale, 5);
}

// The fill scale counts from the size at which the item fits the page, not from its own size. An
// item of 200 by 100 on a page of 400 by 200 therefore gives 1, not 2. One of 400 by 100 on a
// square of 400 fits at a height of 100 and needs 400 / 100 = 4.
TEST(ItemPageGeometry, FillScaleAndSwipeDirection)
{
    // A side of zero has no usable ratio, so the result is an empty optional. Callers must test it
    // before reading the value.
    EXPECT_FALSE(ItemBaseController::fillScale({0, 10}, {100, 100}));
    // Same aspect as the page: already filling.
    EXPECT_DOUBLE_EQ(*ItemBaseController::fillScale({200, 100}, {400, 200}), 1.0);
    // A panorama fills the height.
    EXPECT_DOUBLE_EQ(*ItemBaseController::fillScale({400, 100}, {400, 400}), 4.0);

    struct Case {
        QPointF velocity;
        PanDirection direction;
    };
    // The larger component decides, and positive y points down. When both are equal the vertical
    // one wins, so {3, 3} is down and {-3, -3} is up; no movement at all has no direction.
    for (const Case &c :
         {Case{{0, 0}, PanDirection::none}, Case{{5, 1}, PanDirection::right}, Case{{-5, 1}, PanDirection::left},
          Case{{3, 3}, PanDirection::down}, Case{{-3, -3}, PanDirection::up}, Case{{1, -5}, PanDirection::up}})
        EXPECT_EQ(ItemBaseController::swipeDirection(c.velocity), c.direction)
            << c.velocity.x() << "," << c.velocity.y();

    // The modes behave as a set: horizontal and vertical together equal always, taking vertical
    // away leaves horizontal, and never is the empty set.
    GallerySwipeToDismissMode mode = GallerySwipeToDismissMode::horizontal() | GallerySwipeToDismissMode::vertical();
    EXPECT_EQ(mode, GallerySwipeToDismissMode::always());
    EXPECT_TRUE(GallerySwipeToDismissMode::vertical().isSubset(mode));
    EXPECT_EQ(mode.subtracting(GallerySwipeToDismissMode::vertical()), GallerySwipeToDismissMode::horizontal());
    EXPECT_TRUE(GallerySwipeToDismissMode::never().isEmpty());
}
