/*
 * Runs one page of the gallery, from loading its picture to dismissing it. loadView() builds a
 * scroll view around the widget from makeItemView(), viewDidLoad() wires up zooming and gestures
 * and starts the fetch, and a picture that arrives is handed to the item view and laid out. Taps,
 * long presses, swipes and appearance changes are passed on through delegate(). Two states keep
 * these paths apart: m_isAnimating is set while the page is presented or dismissed, and
 * m_swipingToDismiss holds the axis of a dismissing drag until its closing animation ends. Zooming
 * from the keyboard waits for both.
 */
#include "External/MediaGallery/ItemBaseController.h"

#include "External/MediaGallery/DisplaceableView.h"
#include "External/MediaGallery/GalleryDisplacedViewsDataSource.h"
#include "External/MediaGallery/GalleryEnvironment.h"
#include "External/MediaGallery/ItemControllerDelegate.h"
#include "External/MediaGallery/ItemView.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "Platform/UI/MultiTapGestureRecognizer.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/SpringAnimation.h"
#include "Platform/UI/ViewState.h"
#include "Platform/UI/ZoomingScrollView.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Zoom scales are floating-point results, so a double click takes any scale this close to 1 as
// unzoomed instead of testing for equality.
constexpr qreal scaleTolerance = 1e-6;

// Turns the configuration's seconds into whole milliseconds, rounded to the nearest: 0.15 gives
// 150. A negative duration counts as 0, so an animation never gets a negative time.
std::chrono::milliseconds ms(double seconds)
{
    return std::chrono::milliseconds(qint64(std::llround(std::max(0.0, seconds) * 1000)));
}

// The picture that flies between the presenter's view and the page.
class FlyingImageView : public QWidget {
public:
    // With `fills` the picture covers the whole widget and loses what sticks out; without it the
    // whole picture shows, with bands left free. Taken from the displaced view, so that the flight
    // looks like the view it starts from or ends at.
    FlyingImageView(const QImage &image, bool fills, QWidget *parent) : QWidget(parent), m_image(image), m_fills(fills)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // In radians; paintEvent() converts it to the degrees QPainter expects. Changing it does not
    // repaint, so the caller has to call update().
    qreal rotation = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Needed for the filling mode, where the picture is larger than the widget. A 400x200
        // picture in a 100x100 box is drawn at 200x100 and loses 50 on the left and right; in the
        // fitting mode it is drawn at 100x50 and nothing is cut.
        painter.setClipRect(rect());
        // The origin moves to the middle first, so that the rotation turns the picture about its
        // centre; the picture is then drawn from minus half its size.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(rotation * 180 / M_PI);
        const QSizeF box(width(), height());
        QSizeF size =
            QSizeF(m_image.size()).scaled(box, m_fills ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), m_image);
    }

private:
    QImage m_image;
    bool m_fills;
};

} // namespace

ItemBaseController::ItemBaseController(int index, int itemCount, GalleryItem::FetchImageBlock fetchImageBlock,
                                       const GalleryConfiguration &configuration, bool isInitialController,
                                       QObject *parent)
    : ViewController(parent), m_index(index), m_itemCount(itemCount), m_fetchImageBlock(std::move(fetchImageBlock)),
      m_isInitialController(isInitialController)
{
    using Case = GalleryConfigurationItem::Case;
    // Items are applied in order, so of two with the same case the later one wins, and a setting
    // that does not occur keeps its default. A case that is not handled here is passed over. The
    // values are read later, by loadView() and the gesture setup among others, so the
    // configuration has to be complete at construction.
    for (const GalleryConfigurationItem &item : configuration) {
        switch (item.itemCase()) {
        case Case::pagingMode:
            pagingMode = item.value<GalleryPagingMode>();
            break;
        case Case::spinnerStyle:
            m_spinnerStyle = item.value<SpinnerStyle>();
            break;
        case Case::spinnerColor:
            m_spinnerColor = item.value<QColor>();
            break;
        case Case::toggleDecorationViewsBySingleTap:
            toggleDecorationViewBySingleTap = item.value<bool>();
            break;
        case Case::activityViewByLongPress:
            activityViewByLongPress = item.value<bool>();
            break;
        case Case::presentationStyle:
            presentationStyle = item.value<GalleryPresentationStyle>();
            break;
        case Case::maximumZoomScale:
            maximumZoomScale = item.value<qreal>();
            break;
        case Case::doubleTapToZoomDuration:
            doubleTapToZoomDuration = item.value<qreal>();
            break;
        case Case::itemFadeDuration:
            itemFadeDuration = item.value<qreal>();
            break;
        case Case::displacementDuration:
            displacementDuration = item.value<qreal>();
            break;
        case Case::reverseDisplacementDuration:
            reverseDisplacementDuration = item.value<qreal>();
            break;
        case Case::displacementKeepOriginalInPlace:
            displacementKeepOriginalInPlace = item.value<bool>();
            break;
        case Case::displacementTimingCurve:
            displacementTimingCurve = item.value<AnimationCurve>();
            break;
        case Case::displacementTransitionStyle:
            // Of the whole transition style just the damping is kept; presentItem() hands it to
            // the spring that moves the flying picture.
            displacementSpringBounce = item.value<GalleryDisplacementStyle>().springDamping();
            break;
        case Case::displacementInsetMargin:
            displacementInsetMargin = item.value<qreal>();
            break;
        case Case::swipeToDismissThresholdVelocity:
            thresholdVelocity = item.value<qreal>();
            break;
        case Case::swipeToDismissMode:
            swipeToDismissMode = item.value<GallerySwipeToDismissMode>();
            break;
        default:
            break;
        }
    }
}

ItemBaseController::~ItemBaseController()
{
    *m_alive = false;
}

ItemControllerDelegate *ItemBaseController::delegate() const
{
    // A delegate that is a QObject is held weakly; others must outlive the page.
    if (m_delegate && dynamic_cast<QObject *>(m_delegate) && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void ItemBaseController::setDelegate(ItemControllerDelegate *delegate)
{
    m_delegate = delegate;
    // Stays null for a delegate that is not a QObject; delegate() tells the two kinds apart by
    // this.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

// The factor by which content already fitted into `bounds` must grow until it covers them. A
// 400x200 picture in 100x100 fits at 100x50; its width already matches, so the result is 100 / 50
// = 2. Content with the proportions of the bounds gives 1. An empty size on either side gives no
// value, which also keeps the divisions below from meeting a zero.
std::optional<qreal> ItemBaseController::fillScale(QSizeF content, QSizeF bounds)
{
    if (content.width() <= 0 || content.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return std::nullopt;
    const QSizeF fit = aspectFit(content, bounds);
    // Compared in whole points, as the fitted width is a computed fraction and may miss the bounds
    // by a rounding error.
    if (std::floor(fit.width()) == std::floor(bounds.width()))
        return bounds.height() / fit.height();
    return bounds.width() / fit.width();
}

// Enlarges as well as shrinks: 20x10 inside 100x100 becomes 100x50. An empty size gives 0x0, so
// callers can test the result with isEmpty().
QSizeF ItemBaseController::aspectFit(QSizeF size, QSizeF inside)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QSizeF(0, 0);
    return size.scaled(inside, Qt::KeepAspectRatio);
}

// The larger component decides, with y growing downwards. A tie counts as vertical: (5, 5) is down
// and (5, -5) is up, so an exact diagonal is never taken for a horizontal swipe.
PanDirection ItemBaseController::swipeDirection(QPointF velocity)
{
    const qreal x = velocity.x();
    const qreal y = velocity.y();
    if (x == 0 && y == 0)
        return PanDirection::none;
    if (x > 0 && std::abs(x) > std::abs(y))
        return PanDirection::right;
    if (x <= 0 && std::abs(x) > std::abs(y))
        return PanDirection::left;
    if (y > 0 && std::abs(y) >= std::abs(x))
        return PanDirection::down;
    return PanDirection::up;
}

void ItemBaseController::loadView()
{
    auto *root = new QWidget;
    // Says which of the items is on screen, as the picture itself has no words.
    root->setAccessibleName(QStringLiteral("Page %1 of %2").arg(m_index + 1).arg(m_itemCount));
    m_scrollView = new ZoomingScrollView(root);
    m_itemViewWidget = makeItemView();
    // The widget from makeItemView() has to implement ItemView as well. Both pointers name the
    // same object: the widget one serves geometry and visibility, the other the picture, and later
    // methods use m_itemView without testing it.
    m_itemView = dynamic_cast<ItemView *>(m_itemViewWidget);
    Q_ASSERT(m_itemView);
    m_itemViewWidget->setVisible(!m_isInitialController);
    // The style is carried over by its number, so the values of SpinnerStyle must stay in step
    // with those of ActivityIndicatorView::Style.
    m_activityIndicatorView = new ActivityIndicatorView(ActivityIndicatorView::Style(int(m_spinnerStyle)), root);
    if (m_spinnerColor.isValid())
        m_activityIndicatorView->setColor(m_spinnerColor);
    // The root is a plain QWidget, so its resize and show events are caught in eventFilter(),
    // which lays the page out again.
    root->installEventFilter(this);
    setView(root);
}

// The order matters: the item view must be inside the scroll view before its bounds are read for
// the zoom limit, and the gestures attach to views that loadView() made. The fetch comes last,
// when everything its answer touches is in place.
void ItemBaseController::viewDidLoad()
{
    createViewHierarchy();
    // Hidden for the initial page until its presentation shows it.
    if (m_isInitialController)
        m_itemViewWidget->hide();
    configureScrollView();
    configureGestureRecognizers();
    m_activityIndicatorView->setHidesWhenStopped(true);
    fetchImage();
}

void ItemBaseController::createViewHierarchy()
{
    m_scrollView->setZoomView(m_itemViewWidget);
    m_activityIndicatorView->startAnimating();
    m_activityIndicatorView->raise();
}

void ItemBaseController::configureScrollView()
{
    m_scrollView->setContentOffset(QPointF(0, 0));
    m_scrollView->setMinimumZoomScale(minimumZoomScale);
    const std::optional<qreal> fill = fillScale(QSizeF(m_scrollView->zoomViewBoundsSize()), QSizeF(view()->size()));
    // A first limit only, as the picture is usually still to come; without a fill scale the
    // configured maximum stands. viewDidLayoutSubviews() sets it anew once the picture's size is
    // known.
    m_scrollView->setMaximumZoomScale(std::max(maximumZoomScale, fill.value_or(0)));
    m_scrollView->didZoom = [this] { scrollViewDidZoom(); };
    // Reports each move of the content; contentOffsetDidChange() ignores those that are not part
    // of a dismissing swipe.
    connect(m_scrollView, &ZoomingScrollView::contentOffsetChanged, this, &ItemBaseController::contentOffsetDidChange);
}

void ItemBaseController::configureGestureRecognizers()
{
    m_doubleTapRecognizer = new MultiTapGestureRecognizer(m_scrollView, 2);
    connect(m_doubleTapRecognizer, &MultiTapGestureRecognizer::recognized, this,
            &ItemBaseController::scrollViewDidDoubleTap);
    if (toggleDecorationViewBySingleTap) {
        m_singleTapRecognizer = new MultiTapGestureRecognizer(m_scrollView, 1);
        // The single click waits until a double click is ruled out. Without this, each double
        // click to zoom would also toggle the buttons.
        m_singleTapRecognizer->requireToFail(m_doubleTapRecognizer);
        connect(m_singleTapRecognizer, &MultiTapGestureRecognizer::recognized, this,
                [this] { scrollViewDidSingleTap(); });
    }
    if (activityViewByLongPress) {
        m_longPressRecognizer = new LongPressGestureRecognizer(m_scrollView);
        connect(m_longPressRecognizer, &LongPressGestureRecognizer::action, this, [this] { scrollViewDidLongPress(); });
    }
    // With no swipe mode configured there is no recognizer at all, so other methods have to test
    // the pointer before using it.
    if (!swipeToDismissMode.isEmpty()) {
        m_swipeToDismissRecognizer = new PanGestureRecognizer(view());
        // Asked before a drag is taken up, which leaves the drags it refuses to scrolling and
        // paging.
        m_swipeToDismissRecognizer->shouldBegin = [this](PanGestureRecognizer *pan) {
            return gestureRecognizerShouldBegin(pan);
        };
        connect(m_swipeToDismissRecognizer, &PanGestureRecognizer::action, this,
                &ItemBaseController::scrollViewDidSwipeToDismiss);
    }
}

// Asks for the picture and shows it on the main queue. A missing or null picture is dropped, so
// showFetchedImage(), which stops the spinner, does not run for it.
void ItemBaseController::fetchImage()
{
    if (!m_fetchImageBlock)
        return;
    std::weak_ptr<bool> alive = m_alive;
    QPointer<ItemBaseController> self(this);
    // The block may answer on any thread: only the test for an image runs
    // there; the rest waits for the main queue.
    m_fetchImageBlock([alive, self](std::optional<QImage> image) {
        if (!image || image->isNull())
            return;
        // The picture is captured by value, so it outlives the block's own argument; QImage shares
        // its pixels, which makes the copy cheap.
        DispatchQueue::main().async([alive, self, image = *image] {
            // Tested here, on the main queue, and not when the block answers: the page may go in
            // the time between the two.
            if (alive.expired() || !self)
                return;
            self->showFetchedImage(image);
        });
    });
}

void ItemBaseController::showFetchedImage(const QImage &image)
{
    m_activityIndicatorView->stopAnimating();
    m_itemView->setImage(image);
    // A page whose view has a name of its own (a video's) keeps it; a
    // picture is named once it is there to see, by what its post says it
    // shows.
    if (m_itemViewWidget->accessibleName().isEmpty())
        m_itemViewWidget->setAccessibleName(m_itemAccessibleName.isEmpty()
                                                ? QStringLiteral("Image %1 of %2").arg(m_index + 1).arg(m_itemCount)
                                                : m_itemAccessibleName);
    // Called by hand, since no resize follows the arrival of a picture. It must come after
    // setImage(), as the layout takes its sizes from the item view's picture.
    viewDidLayoutSubviews();
}

bool ItemBaseController::eventFilter(QObject *watched, QEvent *event)
{
    // Show is handled besides Resize, so the page is also laid out when it comes on screen without
    // a change of size. The event itself is passed on, not consumed.
    if (watched == viewIfLoaded() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        viewDidLayoutSubviews();
    return ViewController::eventFilter(watched, event);
}

// Fits the scroll view, the spinner and the picture to the page's current size. It can run at any
// time: without a view it does nothing, and without a picture it places just the scroll view and
// the spinner.
void ItemBaseController::viewDidLayoutSubviews()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    m_scrollView->setGeometry(root->rect());
    m_activityIndicatorView->move(QPoint(root->width() / 2, root->height() / 2) -
                                  QPoint(m_activityIndicatorView->width() / 2, m_activityIndicatorView->height() / 2));
    const std::optional<QImage> image = m_itemView->image();
    if (!image || image->isNull() || image->size().isEmpty())
        return;
    const QSizeF fitted = aspectFit(QSizeF(image->size()), QSizeF(m_scrollView->size()));
    // The zoom view's bounds are the unscaled, fitted size, while the content size includes the
    // zoom. A picture fitted to 600x400 and zoomed to 2 has bounds of 600x400 and a content size
    // of 1200x800, so a resize keeps the zoom.
    m_scrollView->setZoomViewBoundsSize(fitted);
    m_scrollView->setContentSize(fitted * m_scrollView->zoomScale());
    // The limit lets the picture be seen at its own pixels and filling the
    // page, however small the configured one.
    const qreal own = image->width() / m_scrollView->devicePixelRatioF() / std::max<qreal>(1, fitted.width());
    const qreal fill = fillScale(fitted, QSizeF(m_scrollView->size())).value_or(0);
    m_scrollView->setMaximumZoomScale(std::max({maximumZoomScale, fill, own}));
    // At rest the picture sits in the middle of the visible bounds. When it is zoomed or being
    // dragged, its centre follows from the content size instead, so that a layout in between does
    // not pull it back under the pointer.
    if (!m_scrollView->isZoomed() && !m_swipingToDismiss)
        m_scrollView->setZoomViewCenter(m_scrollView->boundsCenter());
    else
        scrollViewDidZoom();
}

// The largest of 2, the scale that fills the page and the scale of the picture's own pixels, held
// to the scroll view's limit. With fill 1.6 and own pixels 3 the result is 3. The layout raises
// the limit to those two scales, so it is mainly the 2 that gets cut: with a configured maximum of
// 1.5, fill 1.2 and own pixels 1, the result is 1.5. Without a laid-out picture it is 1.
qreal ItemBaseController::doubleClickZoomScale() const
{
    const QSizeF fitted = m_scrollView->zoomViewBoundsSize();
    if (fitted.isEmpty())
        return 1;
    qreal target = 2;
    if (const std::optional<qreal> fill = fillScale(fitted, QSizeF(m_scrollView->size())))
        target = std::max(target, *fill);
    if (const std::optional<QImage> image = m_itemView->image(); image && !image->isNull())
        target = std::max(target, image->width() / m_scrollView->devicePixelRatioF() / fitted.width());
    return std::min(target, m_scrollView->maximumZoomScale());
}

// Steps multiply, so one zoomOut() takes back one zoomIn() within the limits. Ignored during an
// animation or a dismissing swipe, as the swipe works out its distances from the current scale,
// and ignored before a picture has been laid out.
void ItemBaseController::zoomIn()
{
    if (!m_isAnimating && !m_swipingToDismiss && !m_scrollView->zoomViewBoundsSize().isEmpty())
        m_scrollView->setZoomScale(m_scrollView->zoomScale() * keyboardZoomStep);
}

void ItemBaseController::zoomOut()
{
    if (!m_isAnimating && !m_swipingToDismiss)
        m_scrollView->setZoomScale(m_scrollView->zoomScale() / keyboardZoomStep);
}

void ItemBaseController::zoomToFit()
{
    if (!m_isAnimating && !m_swipingToDismiss)
        m_scrollView->setZoomScale(minimumZoomScale);
}

// Moves by an eighth of the page, but at least 40: a page 1200 wide moves by 150, one 200 wide by
// 40 instead of 25. The direction is that of the view over the picture, so right adds to the
// horizontal offset.
void ItemBaseController::pan(PanDirection direction)
{
    const qreal x = std::max(40, m_scrollView->width() / 8);
    const qreal y = std::max(40, m_scrollView->height() / 8);
    switch (direction) {
    case PanDirection::left:
        m_scrollView->scrollBy(QPointF(-x, 0));
        break;
    case PanDirection::right:
        m_scrollView->scrollBy(QPointF(x, 0));
        break;
    case PanDirection::up:
        m_scrollView->scrollBy(QPointF(0, -y));
        break;
    case PanDirection::down:
        m_scrollView->scrollBy(QPointF(0, y));
        break;
    case PanDirection::none:
        break;
    }
}

// Places the picture's centre after a change of scale, for each axis on its own. Content of
// 300x900 in a page of 500x600 gets x = 150 + 100 = 250, the middle of the page, and y = 450, the
// middle of the content. Without the added half gap, a picture smaller than the page would stick
// to the top left corner.
void ItemBaseController::scrollViewDidZoom()
{
    const QSizeF content = m_scrollView->contentSize();
    const QSizeF bounds(m_scrollView->size());
    qreal x = content.width() / 2;
    qreal y = content.height() / 2;
    if (content.width() < bounds.width())
        x += (bounds.width() - content.width()) / 2;
    if (content.height() < bounds.height())
        y += (bounds.height() - content.height()) / 2;
    m_scrollView->setZoomViewCenter(QPointF(x, y));
}

void ItemBaseController::scrollViewDidSingleTap()
{
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerDidSingleTap(this);
}

void ItemBaseController::scrollViewDidLongPress()
{
    // Once per press: when it is recognised.
    if (m_longPressRecognizer && m_longPressRecognizer->state() != GestureState::began)
        return;
    // The item view goes along, so that the delegate can reach the picture that was pressed.
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerDidLongPress(this, m_itemView);
}

// Switches between the fitted picture and a close view of the clicked point. Any scale other than
// 1 goes back to 1, also one reached by other means than a double click. Nothing happens before a
// picture is there or while the page is being presented or dismissed.
void ItemBaseController::scrollViewDidDoubleTap(MultiTapGestureRecognizer *recognizer)
{
    const std::optional<QImage> image = m_itemView->image();
    if (!image || image->isNull() || m_isAnimating)
        return;
    if (m_scrollView->zoomViewBoundsSize().isEmpty())
        return;
    const qreal scale = m_scrollView->zoomScale();
    const auto duration = ms(doubleTapToZoomDuration);
    // Filling the page is hardly larger for most pictures than fitting it:
    // a double click goes well beyond, about the clicked point, and back.
    if (std::abs(scale - 1) < scaleTolerance) {
        const qreal target = doubleClickZoomScale();
        // The clicked point in the item's own (unscaled) coordinates.
        const QPointF p = recognizer->location(m_itemViewWidget) / scale;
        // The part of the picture that fills the page at the target scale: a page of 1000x800 at
        // 2.5 shows 400x320, placed with the clicked point in its middle.
        const QSizeF size = QSizeF(m_scrollView->size()) / target;
        m_scrollView->zoomToRect(QRectF(p - QPointF(size.width() / 2, size.height() / 2), size), duration);
    } else {
        m_scrollView->animateZoomScale(1, duration);
    }
}

// Decides whether a drag may dismiss the page. Vertical drags need only their mode. A horizontal
// one must also lead out of the gallery, to the right on the first page or to the left on the
// last; elsewhere it belongs to paging. With a single item both directions qualify.
bool ItemBaseController::gestureRecognizerShouldBegin(PanGestureRecognizer *recognizer)
{
    if (recognizer != m_swipeToDismissRecognizer || !recognizer)
        return false;
    // On a zoomed picture a drag moves the picture about.
    if (m_scrollView->isZoomed())
        return false;
    // A slow drag may report no velocity when it begins; the way covered so far then gives the
    // direction.
    QPointF velocity = recognizer->velocity();
    if (velocity.isNull())
        velocity = recognizer->translation();
    const PanDirection direction = swipeDirection(velocity);
    switch (direction) {
    case PanDirection::none:
        return false;
    case PanDirection::up:
    case PanDirection::down:
        return swipeToDismissMode.contains(GallerySwipeToDismissMode::vertical());
    case PanDirection::right:
        if (m_index != 0)
            return false;
        break;
    case PanDirection::left:
        if (m_index != m_itemCount - 1)
            return false;
        break;
    }
    // A carousel has no outer page to leave by, so horizontal drags there always turn the page.
    if (pagingMode == GalleryPagingMode::carousel)
        return false;
    return swipeToDismissMode.contains(GallerySwipeToDismissMode::horizontal());
}

void ItemBaseController::scrollViewDidSwipeToDismiss(PanGestureRecognizer *recognizer)
{
    if (m_scrollView->isZoomed())
        return;
    const QPointF velocity = recognizer->velocity();
    const QPointF translation = recognizer->translation();
    // The axis is chosen once, at the first event of the drag, and kept until the closing
    // animation resets it. A drag that bends on its way therefore does not change direction. When
    // there is no velocity, the way covered decides; a tie gives the vertical axis.
    if (!m_swipingToDismiss) {
        m_swipingToDismiss =
            std::abs(velocity.x()) > std::abs(velocity.y()) ? SwipeToDismiss::horizontal : SwipeToDismiss::vertical;
        if (velocity.isNull())
            m_swipingToDismiss = std::abs(translation.x()) > std::abs(translation.y()) ? SwipeToDismiss::horizontal
                                                                                       : SwipeToDismiss::vertical;
    }
    const SwipeToDismiss axis = *m_swipingToDismiss;
    switch (recognizer->state()) {
    case GestureState::began:
        m_swipeToDismissTransition = std::make_unique<GallerySwipeToDismissTransition>(m_scrollView);
        handleSwipeToDismissInProgress(axis, translation);
        break;
    case GestureState::changed:
        handleSwipeToDismissInProgress(axis, translation);
        break;
    case GestureState::ended:
        handleSwipeToDismissEnded(axis, velocity, translation);
        break;
    case GestureState::cancelled:
    case GestureState::failed:
        // A drag that was lost goes back as a slow release would.
        handleSwipeToDismissEnded(axis, QPointF(0, 0), translation);
        break;
    default:
        break;
    }
}

// Turns the drag into a content offset, which runs against the pointer: 30 to the right becomes
// -30. On the first page a horizontal drag to the left is held at 0, on the last one a drag to the
// right, since the neighbouring page lies there. A single page follows both ways.
void ItemBaseController::handleSwipeToDismissInProgress(SwipeToDismiss axis, QPointF translation)
{
    if (!m_swipeToDismissTransition)
        return;
    qreal offset;
    if (axis == SwipeToDismiss::vertical) {
        offset = -translation.y();
    } else if (m_index == 0 && m_itemCount != 1) {
        offset = std::min(-translation.x(), 0.0);
    } else if (m_index == m_itemCount - 1 && m_itemCount != 1) {
        offset = translation.x() <= 0 ? -translation.x() : 0;
    } else {
        offset = -translation.x();
    }
    m_swipeToDismissTransition->track(offset, axis);
}

// Decides by the speed at release alone: above the threshold along the drag's axis the page flies
// out, otherwise it returns, however far it was dragged. `finalTouchPoint` is the total
// translation of the drag, not a place on the page.
void ItemBaseController::handleSwipeToDismissEnded(SwipeToDismiss axis, QPointF finalVelocity, QPointF finalTouchPoint)
{
    if (!m_swipeToDismissTransition)
        return;
    QWidget *root = view();
    const qreal W = root->width();
    const qreal H = root->height();
    const QSizeF item = m_scrollView->zoomViewBoundsSize() * m_scrollView->zoomScale();
    const qreal w = item.width();
    const qreal h = item.height();
    const QPointF v = finalVelocity;
    const QPointF t = finalTouchPoint;
    QPointer<ItemBaseController> self(this);
    // The axis is reset before the delegate is told, so offset changes that its answer causes are
    // no longer reported as a swipe. The page may be gone by the time the flight ends, hence the
    // test.
    auto flownOut = [self] {
        if (!self)
            return;
        self->m_swipingToDismiss.reset();
        if (ItemControllerDelegate *d = self->delegate())
            d->itemControllerDidFinishSwipeToDismissSuccessfully();
    };
    // The axis is kept until the page is back in place, so offset changes on the way back still
    // reach the delegate and it can undo its fading.
    auto snappedBack = [self] {
        if (self)
            self->m_swipingToDismiss.reset();
    };
    GallerySwipeToDismissTransition *transition = m_swipeToDismissTransition.get();
    // The flight ends where the picture has just left the page: half the page plus half the
    // picture. With a page 1000 wide and a picture 600 wide that is an offset of 800, negative for
    // a flight to the right or down. The horizontal cases repeat the first and last page rule, as
    // a drag can turn round before its release.
    if (axis == SwipeToDismiss::horizontal && m_index == 0 && v.x() > thresholdVelocity)
        transition->flyOut(axis, t.x(), -(W / 2 + w / 2), v.x(), flownOut);
    else if (axis == SwipeToDismiss::horizontal && m_index == m_itemCount - 1 && v.x() < -thresholdVelocity)
        transition->flyOut(axis, t.x(), W / 2 + w / 2, v.x(), flownOut);
    else if (axis == SwipeToDismiss::vertical && v.y() < -thresholdVelocity)
        transition->flyOut(axis, t.y(), H / 2 + h / 2, v.y(), flownOut);
    else if (axis == SwipeToDismiss::vertical && v.y() > thresholdVelocity)
        transition->flyOut(axis, t.y(), -(H / 2 + h / 2), v.y(), flownOut);
    else
        transition->snapBack(snappedBack);
}

// Reports a dismissing swipe to the delegate as a share of the way out: 0 at rest, 1 when the
// picture has just left the page. The extent is the same sum that handleSwipeToDismissEnded()
// flies to, so an offset of -200 with an extent of 800 gives 0.25. The two must change together.
void ItemBaseController::contentOffsetDidChange(QPointF offset)
{
    if (!m_swipingToDismiss)
        return;
    const bool horizontal = *m_swipingToDismiss == SwipeToDismiss::horizontal;
    const qreal along = horizontal ? offset.x() : offset.y();
    const QSizeF item = m_scrollView->zoomViewBoundsSize() * m_scrollView->zoomScale();
    const qreal extent = horizontal ? (m_scrollView->width() / 2.0 + item.width() / 2)
                                    : (m_scrollView->height() / 2.0 + item.height() / 2);
    // A page without extent has nowhere to go: it counts as at rest.
    const qreal distance = extent > 0 ? std::abs(along / extent) : 0;
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerDidSwipeToDismiss(this, distance);
}

void ItemBaseController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerWillAppear(this);
}

void ItemBaseController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerDidAppear(this);
}

void ItemBaseController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A page that leaves in the middle of a drag must not go on following the pointer.
    if (m_swipeToDismissRecognizer)
        m_swipeToDismissRecognizer->cancel();
    if (ItemControllerDelegate *d = delegate())
        d->itemControllerWillDisappear(this);
}

// The size the picture will have on the page, worked out from the window's bounds, as the flight
// starts before the page has shown a picture of its own.
QSizeF ItemBaseController::displacementTargetSize(QSizeF size) const
{
    const QRectF bounds =
        GalleryEnvironment::shared().rotationAdjustedBounds(viewIfLoaded() ? viewIfLoaded()->window() : nullptr);
    return aspectFit(size, bounds.size());
}

void ItemBaseController::runFadePresent(std::function<void()> completion)
{
    // Made transparent before it is shown; the other way round the picture could flash up in full
    // before the fade.
    ViewState::setAlpha(m_itemViewWidget, 0);
    m_itemViewWidget->show();
    QPointer<ItemBaseController> self(this);
    Animation::animateAlpha(m_itemViewWidget, 1, ms(itemFadeDuration), 0ms, AnimationCurve::easeInOut,
                            [self, completion](bool) {
                                // The completion may delete the page, so the pointer is tested
                                // after that call and not before it.
                                if (completion)
                                    completion();
                                if (self)
                                    self->m_isAnimating = false;
                            });
}

// Brings the page in, either by a picture flying from the presenter's view or by a fade. A call
// during a running animation is dropped whole: neither the accompanying animation nor the
// completion runs.
void ItemBaseController::presentItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion)
{
    if (m_isAnimating)
        return;
    m_isAnimating = true;
    if (alongsideAnimation)
        alongsideAnimation();
    DisplaceableView *displaced =
        m_displacedViewsDataSource ? m_displacedViewsDataSource->provideDisplacedView(m_index) : nullptr;
    // The flight needs a source view with a picture and a widget; if anything is missing, the page
    // fades in, so the presentation still finishes.
    if (presentationStyle != GalleryPresentationStyle::displacement || !displaced || displaced->image().isNull() ||
        !displaced->widget()) {
        runFadePresent(std::move(completion));
        return;
    }
    QWidget *root = view();
    const QImage image = displaced->image();
    auto *flying = new FlyingImageView(image, displaced->fillsBounds(), root);
    const QRectF bounds = displaced->bounds();
    // In an application fixed to portrait, the flight starts turned against the device's
    // orientation and straightens to 0 on its way; one that supports landscape needs no turn.
    const qreal angle =
        GalleryEnvironment::shared().supportsLandscape() ? 0 : -GalleryEnvironment::shared().deviceOrientationAngle();
    flying->rotation = angle;
    const QPointF startCenter = displaced->convert(displaced->boundsCenter(), root);
    const QSizeF startSize = bounds.size();
    const QSizeF endSize = displacementTargetSize(QSizeF(image.size()));
    const QPointF endCenter = GalleryEnvironment::boundsCenter(root);
    auto place = [flying](QPointF center, QSizeF size) {
        flying->setGeometry(QRectF(center - QPointF(size.width() / 2, size.height() / 2), size).toRect());
    };
    place(startCenter, startSize);
    flying->show();
    flying->raise();
    // The source is hidden while its picture flies, so the picture seems to leave its place
    // instead of being doubled. The end of the animation shows it again.
    if (!displacementKeepOriginalInPlace)
        displaced->setHidden(true);
    QPointer<ItemBaseController> self(this);
    QPointer<QWidget> displacedWidget = displaced->widget();
    QPointer<QWidget> flyingGuard = flying;
    SpringAnimation::animate(
        root, ms(displacementDuration), 0ms, displacementSpringBounce, 1,
        [flyingGuard, place, startCenter, endCenter, startSize, endSize, angle](qreal p) {
            // The flying picture is a child of the root and goes with it. `place` holds a plain
            // pointer to it, so this test has to come before the call.
            if (!flyingGuard)
                return;
            static_cast<FlyingImageView *>(flyingGuard.data())->rotation = angle * (1 - p);
            // Centre and size move in step with the progress: from (100, 100) to (500, 300), half
            // way is (300, 200).
            place(startCenter + (endCenter - startCenter) * p, startSize + (endSize - startSize) * p);
            flyingGuard->update();
        },
        [self, displacedWidget, flyingGuard, completion](bool) {
            // The real item view appears before the flying picture goes, which leaves no moment
            // without a picture. The completion comes last, when the flag is cleared and the page
            // can take a new animation.
            if (self)
                self->m_itemViewWidget->show();
            if (displacedWidget)
                displacedWidget->show();
            if (flyingGuard)
                flyingGuard->deleteLater();
            if (self)
                self->m_isAnimating = false;
            if (completion)
                completion();
        });
}

// Gives the presenter's view only if it overlaps the page on screen, since a picture should not
// fly to a place nobody sees. The frame is first drawn in by the margin: with a page of 1000x800
// and a margin of 30, the view must reach into the inner 940x740. Both rectangles are in screen
// coordinates, as the views may lie in different parents.
DisplaceableView *ItemBaseController::findVisibleDisplacedView() const
{
    if (!m_displacedViewsDataSource)
        return nullptr;
    DisplaceableView *displaced = m_displacedViewsDataSource->provideDisplacedView(m_index);
    if (!displaced || !viewIfLoaded())
        return nullptr;
    QWidget *root = viewIfLoaded();
    const QRectF frame(root->mapToGlobal(QPointF(0, 0)), QSizeF(root->size()));
    const qreal m = displacementInsetMargin;
    const QRectF inset = frame.adjusted(m, m, -m, -m);
    return displaced->frameInScreenCoordinates().intersects(inset) ? displaced : nullptr;
}

// Takes the page out, by a flight back to the presenter's view or, when there is none in sight, by
// a fade. As in presentItem(), a call during a running animation is dropped together with its
// completion.
void ItemBaseController::dismissItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion)
{
    if (m_isAnimating)
        return;
    m_isAnimating = true;
    if (alongsideAnimation)
        alongsideAnimation();
    QPointer<ItemBaseController> self(this);
    DisplaceableView *displaced =
        presentationStyle == GalleryPresentationStyle::displacement ? findVisibleDisplacedView() : nullptr;
    if (!displaced) {
        Animation::animateAlpha(m_itemViewWidget, 0, ms(itemFadeDuration), 0ms, AnimationCurve::easeInOut,
                                [self, completion](bool) {
                                    if (self)
                                        self->m_isAnimating = false;
                                    if (completion)
                                        completion();
                                });
        return;
    }
    if (!displacementKeepOriginalInPlace)
        displaced->setHidden(true);
    QWidget *root = view();
    // Taken from the item view's present geometry, moved from the scroll view's coordinates to the
    // root's, so a zoomed picture flies off from where it is and at the size it has.
    const QRectF startFrame = QRectF(m_itemViewWidget->geometry()).translated(m_scrollView->pos());
    const QPointF endCenter = displaced->convert(displaced->boundsCenter(), root);
    const QSizeF endSize = displaced->bounds().size();
    auto *flying = new FlyingImageView(m_itemView->image().value_or(QImage()), displaced->fillsBounds(), root);
    flying->setGeometry(startFrame.toRect());
    flying->show();
    flying->raise();
    // Hidden only once the flying copy lies over it. It is not shown again at the end, as the page
    // is on its way out.
    m_itemViewWidget->hide();
    QPointer<QWidget> flyingGuard = flying;
    QPointer<QWidget> displacedWidget = displaced->widget();
    const QPointF startCenter = startFrame.center();
    const QSizeF startSize = startFrame.size();
    Animation::animate(
        root, ms(reverseDisplacementDuration), 0ms, AnimationCurve::easeInOut,
        [flyingGuard, startCenter, endCenter, startSize, endSize](qreal p) {
            if (!flyingGuard)
                return;
            const QSizeF size = startSize + (endSize - startSize) * p;
            const QPointF center = startCenter + (endCenter - startCenter) * p;
            flyingGuard->setGeometry(QRectF(center - QPointF(size.width() / 2, size.height() / 2), size).toRect());
        },
        [self, displacedWidget, flyingGuard, completion](bool) {
            // The page may be gone before the flight ends, so each object is tested on its own;
            // the presenter's view is shown again even then. The completion comes last because it
            // may delete the page.
            if (self)
                self->m_isAnimating = false;
            if (displacedWidget)
                displacedWidget->show();
            if (flyingGuard)
                flyingGuard->deleteLater();
            if (completion)
                completion();
        });
}

// Does nothing for a page without controls of its own, whatever the duration.
void ItemBaseController::closeDecorationViews(double duration)
{
    Q_UNUSED(duration);
}
