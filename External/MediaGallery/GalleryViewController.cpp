/*
 * Runs a full-screen, paged media gallery: it builds the pages, lays buttons, header, footer and
 * video scrubber over them, and drives opening, paging, deleting and closing. The constructor
 * applies the configuration and creates the first page, viewDidLoad attaches the controls while
 * still invisible, and the first viewDidAppear plays the opening animation and fades them in.
 * Pages report back through the itemController... callbacks, which keep the current index, the
 * scrubber's player and the controls' opacity in step with what is on screen. Closing runs in
 * stages: controls fade, the page dismisses its item, then the gallery itself is dismissed. One
 * animating flag is shared by opening, rotating and closing, so that a rotation or a close request
 * arriving during one of them is ignored.
 */
#include "External/MediaGallery/GalleryViewController.h"

#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/GalleryEnvironment.h"
#include "External/MediaGallery/GalleryImageView.h"
#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/GalleryItemsDelegate.h"
#include "External/MediaGallery/ItemBaseController.h"
#include "External/MediaGallery/ItemView.h"
#include "External/MediaGallery/ThumbnailsViewController.h"
#include "External/MediaGallery/VideoScrubber.h"
#include "External/MediaGallery/VideoView.h"
#include "External/MediaGallery/VideoViewController.h"

#include "Platform/UI/MediaPlayer.h"
#include "Platform/UI/RemoteControlCenter.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/UI/ViewState.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Converts seconds to whole milliseconds, rounding to the nearest: 0.2 gives 200. A negative
// duration counts as zero.
std::chrono::milliseconds ms(double seconds)
{
    return std::chrono::milliseconds(qint64(std::llround(std::max(0.0, seconds) * 1000)));
}

// Falls back to a fixed size when there is no primary screen, so the overlay geometry can still be
// computed.
QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

// Distances computed from a swipe can leave [0, 1]; an alpha may not.
qreal clampedAlpha(qreal alpha)
{
    return std::clamp(alpha, 0.0, 1.0);
}

} // namespace

// Works from its argument alone, because the constructor calls it to build the base class, before
// any member of the gallery exists. If the configuration names the width more than once, the last
// entry wins; without one it is 10.
qreal GalleryViewController::dividerWidth(const GalleryConfiguration &configuration)
{
    float width = 10;
    for (const GalleryConfigurationItem &item : configuration) {
        if (item.itemCase() == GalleryConfigurationItem::Case::imageDividerWidth)
            width = float(item.value<qreal>());
    }
    return width;
}

// The overlay and the scrubber are created in the initializer list because applyConfiguration
// writes to both. The scrubber is also handed to the paging data source, so it must exist before
// the first page is made.
GalleryViewController::GalleryViewController(int startIndex, std::shared_ptr<GalleryItemsDataSource> itemsDataSource,
                                             std::shared_ptr<GalleryItemsDelegate> itemsDelegate,
                                             GalleryDisplacedViewsDataSource *displacedViewsDataSource,
                                             const GalleryConfiguration &configuration, QObject *parent)
    : PageViewController(dividerWidth(configuration), parent), currentIndex(startIndex),
      m_itemsDataSource(std::move(itemsDataSource)), m_itemsDelegate(std::move(itemsDelegate)),
      m_overlayView(new BlurView), m_scrubber(new VideoScrubber)
{
    // The built-in buttons come first and the configuration second: a builtIn mode then simply
    // keeps what is here, while none and custom replace it.
    m_closeButton = GalleryButton::closeButton();
    m_thumbnailsButton = GalleryButton::titledButton(QStringLiteral("See All"), QSize(80, 50));
    m_deleteButton = GalleryButton::titledButton(QStringLiteral("Delete"), QSize(80, 50));
    applyConfiguration(configuration);

    m_pagingDataSource = std::make_unique<GalleryPagingDataSource>(m_itemsDataSource, displacedViewsDataSource,
                                                                   m_scrubber, configuration);
    // Set before the first page is created, so that the page factory already has its delegate when
    // it runs.
    m_pagingDataSource->itemControllerDelegate = this;
    setDataSource(m_pagingDataSource.get());
    ViewController *first = m_pagingDataSource->createItemController(startIndex, true);
    // A first page that is no ItemController is still shown, but it is not remembered here, and
    // presentInitially then skips the item's opening animation.
    if (dynamic_cast<ItemController *>(first))
        m_initialItemController = first;
    setViewControllers(first, NavigationDirection::forward, false);
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);

    connect(&GalleryEnvironment::shared(), &GalleryEnvironment::orientationDidChange, this,
            &GalleryViewController::rotate);
}

GalleryViewController::~GalleryViewController()
{
    // The buttons that never made it into the view are ours to delete.
    for (QAbstractButton *button :
         {m_closeButton.data(), m_thumbnailsButton.data(), m_deleteButton.data(), m_seeAllCloseButton.data()}) {
        // A button that has a parent is deleted by that parent, so deleting it here as well would
        // free it twice.
        if (button && !button->parent())
            delete button;
    }
    // The overlay gets its parent in configureOverlayView, on the first appearance. A gallery that
    // never appeared still has to delete it.
    if (m_overlayView && !m_overlayView->parent())
        delete m_overlayView;
}

// Entries are applied in order, so a later one overrides an earlier one of the same case. Button
// entries work on buttons that have no parent yet, which is why this runs before the view takes
// them over.
void GalleryViewController::applyConfiguration(const GalleryConfiguration &configuration)
{
    using Case = GalleryConfigurationItem::Case;
    // Swaps one button field according to its mode. The button being replaced is deleted only
    // while it has no parent, since otherwise its parent owns it. Comparing with mode.button keeps
    // a custom button that is configured twice from being deleted and then stored. The builtIn
    // mode leaves the field as it stands.
    auto applyButton = [](QPointer<QAbstractButton> &field, const ButtonMode &mode) {
        switch (mode.kind) {
        case ButtonMode::Kind::none:
            if (field && !field->parent())
                delete field;
            field = nullptr;
            break;
        case ButtonMode::Kind::builtIn:
            break;
        case ButtonMode::Kind::custom:
            if (field && !field->parent() && field != mode.button)
                delete field;
            field = mode.button;
            break;
        }
    };
    for (const GalleryConfigurationItem &item : configuration) {
        switch (item.itemCase()) {
        case Case::closeButtonMode:
            applyButton(m_closeButton, item.value<ButtonMode>());
            break;
        case Case::seeAllCloseButtonMode: {
            const ButtonMode mode = item.value<ButtonMode>();
            // Built in, the See-All close button is no button at all.
            if (mode.kind == ButtonMode::Kind::builtIn)
                applyButton(m_seeAllCloseButton, ButtonMode::none());
            else
                applyButton(m_seeAllCloseButton, mode);
            break;
        }
        case Case::thumbnailsButtonMode:
            applyButton(m_thumbnailsButton, item.value<ButtonMode>());
            break;
        case Case::deleteButtonMode:
            applyButton(m_deleteButton, item.value<ButtonMode>());
            break;
        case Case::closeLayout:
            closeLayout = item.value<ButtonLayout>();
            break;
        case Case::seeAllCloseLayout:
            seeAllCloseLayout = item.value<ButtonLayout>();
            break;
        case Case::thumbnailsLayout:
            thumbnailsLayout = item.value<ButtonLayout>();
            break;
        case Case::deleteLayout:
            deleteLayout = item.value<ButtonLayout>();
            break;
        case Case::headerViewLayout:
            headerLayout = item.value<HeaderLayout>();
            break;
        case Case::footerViewLayout:
            footerLayout = item.value<FooterLayout>();
            break;
        case Case::statusBarHidden:
            statusBarHidden = item.value<bool>();
            break;
        // Only the starting state: presentInitially reads it to decide whether to fade the
        // controls in, and a single tap flips it later.
        case Case::hideDecorationViewsOnLaunch:
            m_decorationViewsHidden = item.value<bool>();
            break;
        case Case::decorationViewsFadeDuration:
            decorationViewsFadeDuration = item.value<qreal>();
            break;
        case Case::rotationDuration:
            rotationDuration = item.value<qreal>();
            break;
        case Case::rotationMode:
            rotationMode = item.value<GalleryRotationMode>();
            break;
        case Case::blurPresentDuration:
            m_overlayView->blurPresentDuration = item.value<qreal>();
            break;
        case Case::blurPresentDelay:
            m_overlayView->blurPresentDelay = item.value<qreal>();
            break;
        case Case::colorPresentDuration:
            m_overlayView->colorPresentDuration = item.value<qreal>();
            break;
        case Case::colorPresentDelay:
            m_overlayView->colorPresentDelay = item.value<qreal>();
            break;
        case Case::blurDismissDuration:
            m_overlayView->blurDismissDuration = item.value<qreal>();
            break;
        case Case::blurDismissDelay:
            m_overlayView->blurDismissDelay = item.value<qreal>();
            break;
        case Case::colorDismissDuration:
            m_overlayView->colorDismissDuration = item.value<qreal>();
            break;
        case Case::colorDismissDelay:
            m_overlayView->colorDismissDelay = item.value<qreal>();
            break;
        case Case::overlayColor:
            m_overlayView->setOverlayColor(item.value<QColor>());
            break;
        case Case::overlayBlurStyle:
            // The style crosses from one enum to the other by number, so both must keep the same
            // values for the same styles.
            m_overlayView->blurringView()->setStyle(BlurEffectView::Style(int(item.value<BlurStyle>())));
            break;
        case Case::overlayBlurOpacity:
            m_overlayView->blurTargetOpacity = item.value<qreal>();
            break;
        case Case::overlayColorOpacity:
            m_overlayView->colorTargetOpacity = item.value<qreal>();
            break;
        case Case::continuePlayVideoOnEnd:
            m_continuePlayVideoOnEnd = item.value<bool>();
            break;
        case Case::videoControlsColor:
            m_scrubber->setTintColor(item.value<QColor>());
            break;
        // Entries without a case here are passed over, among them imageDividerWidth, which
        // dividerWidth has already read.
        default:
            break;
        }
    }
}

// Null when the first page was no ItemController; presentInitially relies on that to choose its
// short path.
ItemController *GalleryViewController::initialItemController() const
{
    return dynamic_cast<ItemController *>(m_initialItemController.data());
}

// Null when there is no page, or when the page on screen is not an ItemController, so callers have
// to check.
ItemController *GalleryViewController::currentItemController() const
{
    const QList<ViewController *> pages = viewControllers();
    return pages.isEmpty() ? nullptr : dynamic_cast<ItemController *>(pages.first());
}

VideoViewController *GalleryViewController::currentVideoPage() const
{
    const QList<ViewController *> pages = viewControllers();
    return pages.isEmpty() ? nullptr : qobject_cast<VideoViewController *>(pages.first());
}

bool GalleryViewController::currentPageIsVideo() const
{
    return currentVideoPage() != nullptr;
}

// Takes 20 off the top inset when the status bar is hidden or the device has a notch. A base inset
// of 44 becomes 24, while a base of 0 would become -20 and is raised back to 0 below.
QMargins GalleryViewController::safeAreaInsets() const
{
    QMargins insets = m_baseSafeAreaInsets;
    if (statusBarHidden || GalleryEnvironment::shared().hasNotch())
        insets.setTop(insets.top() - 20);
    // An inset never reaches into the window: on a desktop, with no status
    // bar to give back, the buttons keep their distance from the edge.
    return QMargins(std::max(0, insets.left()), std::max(0, insets.top()), std::max(0, insets.right()),
                    std::max(0, insets.bottom()));
}

// Accepts null, since a button configured as none leaves its field empty. The button starts at
// alpha 0 and hidden; animateDecorationViews brings it in once the opening animation is done.
void GalleryViewController::configureButton(QAbstractButton *button, void (GalleryViewController::*action)())
{
    if (!button)
        return;
    connect(button, &QAbstractButton::clicked, this, action);
    button->setParent(view());
    setControlAlpha(button, 0);
}

void GalleryViewController::viewDidLoad()
{
    PageViewController::viewDidLoad();
    QWidget *root = view();
    root->setAccessibleName(QStringLiteral("Gallery"));
    root->setFocusPolicy(Qt::StrongFocus);
    // The filter is how the gallery sees its root view's resizes, shows and key presses;
    // eventFilter handles them.
    root->installEventFilter(this);
    for (QWidget *edge : {headerView.data(), footerView.data()}) {
        if (edge) {
            edge->setParent(root);
            setControlAlpha(edge, 0);
        }
    }
    // Parenting order is also stacking order: a later child lies above an earlier one, so the
    // buttons cover the header and footer where they overlap, and the scrubber lies on top of them
    // all.
    configureButton(m_closeButton, &GalleryViewController::closeInteractively);
    configureButton(m_thumbnailsButton, &GalleryViewController::showThumbnails);
    configureButton(m_deleteButton, &GalleryViewController::deleteItem);
    if (m_scrubber) {
        m_scrubber->setParent(root);
        setControlAlpha(m_scrubber, 0);
    }
}

// Can run before the view is loaded, and then does nothing rather than force it to load. It is
// called for resizes and shows, after a page lands, after a rotation and when the overlay is
// attached.
void GalleryViewController::viewDidLayoutSubviews()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    const QSize screen = screenSize();
    // The overlay reaches two screen sizes past the view on every side. With a view 1000 wide on a
    // screen 1920 wide it starts at -3840 and is 8680 wide. Before configureOverlayView has
    // parented it to the root, it is left alone.
    if (m_overlayView && m_overlayView->parent() == root)
        m_overlayView->setGeometry(
            root->rect().adjusted(-2 * screen.width(), -2 * screen.height(), 2 * screen.width(), 2 * screen.height()));
    layoutButton(m_closeButton, closeLayout);
    layoutButton(m_thumbnailsButton, thumbnailsLayout);
    layoutButton(m_deleteButton, deleteLayout);
    layoutHeaderView();
    layoutFooterView();
    // Has to follow layoutFooterView, because the scrubber is placed by the footer's new y.
    layoutScrubber();
}

namespace {

// Where a header or footer view goes across a gallery of the given width;
// a view pinned to both sides is first stretched between them.
template <typename Layout>
int placeHorizontally(QWidget *view, const Layout &l, int W)
{
    switch (l.kind) {
    case EdgeViewLayout::Kind::pinLeft:
        return int(l.left);
    case EdgeViewLayout::Kind::pinRight:
        return W - int(l.right) - view->width();
    case EdgeViewLayout::Kind::pinBoth:
        // The width is what remains between the two margins: in a gallery 800 wide, with left 10
        // and right 20, the view becomes 770. The height comes from the size hint when that is
        // positive, otherwise the view keeps the height it has.
        view->resize(W - int(l.left) - int(l.right),
                     view->sizeHint().height() > 0 ? view->sizeHint().height() : view->height());
        return int(l.left);
    case EdgeViewLayout::Kind::center:
        return (W - view->width()) / 2;
    }
    return 0;
}

} // namespace

// Any kind other than pinLeft is measured from the right edge: in a gallery 800 wide, a button 80
// wide with a side margin of 10 goes to x 710. The button's current width is used, so it must have
// its size before this runs.
void GalleryViewController::layoutButton(QAbstractButton *button, const ButtonLayout &layout)
{
    QWidget *root = viewIfLoaded();
    if (!button || !root)
        return;
    const int T = safeAreaInsets().top();
    const int W = root->width();
    const int x =
        layout.kind == ButtonLayout::Kind::pinLeft ? int(layout.side) : W - int(layout.side) - button->width();
    button->move(x, T + int(layout.top));
}

void GalleryViewController::layoutHeaderView()
{
    QWidget *root = viewIfLoaded();
    if (!headerView || !root)
        return;
    const int T = safeAreaInsets().top();
    const int W = root->width();
    QWidget *view = headerView;
    const HeaderLayout &l = headerLayout;
    const int x = placeHorizontally(view, l, W);
    view->move(x, T + int(l.margin));
}

// The margin is counted up from the bottom edge: in a gallery 600 high without a bottom inset, a
// footer 50 high with a margin of 10 goes to y 540.
void GalleryViewController::layoutFooterView()
{
    QWidget *root = viewIfLoaded();
    if (!footerView || !root)
        return;
    const int B = safeAreaInsets().bottom();
    const int W = root->width();
    const int H = root->height();
    QWidget *view = footerView;
    const FooterLayout &l = footerLayout;
    const int x = placeHorizontally(view, l, W);
    view->move(x, H - view->height() - int(l.margin) - B);
}

// The scrubber is a strip 40 high across the full width, resting on the footer's top edge, or on
// the bottom of the view when there is no footer. With a footer at y 540 and no bottom inset it
// starts at 500. The footer's position counts even while it is faded out, so the scrubber does not
// jump when the controls are toggled.
void GalleryViewController::layoutScrubber()
{
    QWidget *root = viewIfLoaded();
    if (!m_scrubber || !root)
        return;
    const int B = safeAreaInsets().bottom();
    const int bottom = footerView ? footerView->y() : root->height();
    m_scrubber->setGeometry(0, bottom - 40 - B, root->width(), 40);
}

bool GalleryViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The base class handles the event first, so the controls are placed after its own
            // reaction to the new size. Its result is passed on unchanged.
            const bool result = PageViewController::eventFilter(watched, event);
            viewDidLayoutSubviews();
            return result;
        }
        // A key that keyPressed does not use goes on to the base class.
        if (event->type() == QEvent::KeyPress && keyPressed(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return PageViewController::eventFilter(watched, event);
}

// Returns true when the key has been used up, which stops eventFilter from passing it on. What a
// key does depends on the page: zoom keys need an ItemBaseController, media keys and Space need a
// video, and the arrows depend on whether the picture is zoomed in.
bool GalleryViewController::keyPressed(const QKeyEvent &event)
{
    const int key = event.key();
    // "+" needs Shift on many keyboards, and the keypad's keys say so.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Control is let through for the zoom keys, so both "+" and Ctrl and "+" zoom. The arrow keys
    // accept no modifier beyond the two stripped above.
    const bool plainOrControl = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    auto *page = dynamic_cast<ItemBaseController *>(currentItemController());
    const bool zoomedIn = page && page->scrollView()->isZoomed();
    switch (key) {
    case Qt::Key_Escape:
        closeInteractively();
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0:
        if (!plainOrControl || !page)
            return false;
        if (key == Qt::Key_Minus)
            page->zoomOut();
        else if (key == Qt::Key_0)
            page->zoomToFit();
        else
            page->zoomIn();
        return true;
    // Zoomed in, the arrows move the picture; at its fitted size Left and
    // Right go to the neighbouring items.
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!zoomedIn || modifiers != Qt::NoModifier)
            return false;
        page->pan(key == Qt::Key_Up ? PanDirection::up : PanDirection::down);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (modifiers != Qt::NoModifier)
            return false;
        // At the first or last item the new index is out of range and page() ignores it, but the
        // key still counts as used. The call needs this-> because the local variable hides the
        // method's name.
        if (zoomedIn)
            page->pan(key == Qt::Key_Left ? PanDirection::left : PanDirection::right);
        else
            this->page(currentIndex + (key == Qt::Key_Left ? -1 : 1));
        return true;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPrevious:
    case Qt::Key_Space: {
        if (!currentPageIsVideo())
            return false;
        // Space and the toggle key both end in the last branch. The command goes through the
        // remote control center rather than straight to the player.
        const RemoteControlEvent event = key == Qt::Key_MediaPlay       ? RemoteControlEvent::play
                                         : key == Qt::Key_MediaPause    ? RemoteControlEvent::pause
                                         : key == Qt::Key_MediaPrevious ? RemoteControlEvent::previousTrack
                                                                        : RemoteControlEvent::togglePlayPause;
        RemoteControlCenter::shared().send(event);
        return true;
    }
    default:
        return false;
    }
}

void GalleryViewController::viewDidAppear(bool animated)
{
    PageViewController::viewDidAppear(animated);
    // Only the first appearance plays the opening; when the gallery appears again, for example
    // after a screen shown over it is closed, it must not be presented a second time.
    if (m_initialPresentationDone)
        return;
    // Key presses reach the event filter through the root view, so it takes the focus as soon as
    // the gallery appears.
    view()->setFocus(Qt::OtherFocusReason);
    configureOverlayView();
    presentInitially();
    m_initialPresentationDone = true;
}

void GalleryViewController::configureOverlayView()
{
    QWidget *root = view();
    // The order matters: viewDidLayoutSubviews sizes the overlay only once it is a child of the
    // root, and setParent hides a widget, so it has to be shown afterwards. Lowering it last puts
    // it behind the pages and the controls.
    m_overlayView->setParent(root);
    viewDidLayoutSubviews();
    m_overlayView->show();
    m_overlayView->lower();
}

// Holds the animating flag until the item has arrived, which keeps a close or a rotation from
// starting in the middle of the opening. Both paths clear it before calling launchedCompletion, so
// that callback may already close the gallery.
void GalleryViewController::presentInitially()
{
    m_isAnimating = true;
    ItemController *initial = initialItemController();
    if (!initial) {
        // Nothing to present: the gallery is ready at once.
        m_overlayView->present();
        if (!m_decorationViewsHidden)
            animateDecorationViews(true);
        m_isAnimating = false;
        if (launchedCompletion)
            launchedCompletion();
        return;
    }
    // The callbacks can run after the gallery or its overlay has been destroyed, so they hold
    // guarded pointers and check them instead of capturing this.
    QPointer<GalleryViewController> self(this);
    QPointer<BlurView> overlay = m_overlayView;
    initial->presentItem(
        [overlay] {
            if (overlay)
                overlay->present();
        },
        [self] {
            if (!self)
                return;
            if (!self->m_decorationViewsHidden)
                self->animateDecorationViews(true);
            self->m_isAnimating = false;
            if (self->launchedCompletion)
                self->launchedCompletion();
        });
}

// Lists the controls that every kind of page shares, without the fields that are empty. The
// scrubber is left out because it depends on the page being a video; callers deal with it
// separately.
QList<QWidget *> GalleryViewController::decorationViews() const
{
    QList<QWidget *> views;
    for (QWidget *view :
         {headerView.data(), footerView.data(), static_cast<QWidget *>(m_closeButton.data()),
          static_cast<QWidget *>(m_thumbnailsButton.data()), static_cast<QWidget *>(m_deleteButton.data())}) {
        if (view)
            views.append(view);
    }
    return views;
}

void GalleryViewController::animateDecorationViews(bool visible)
{
    const qreal alpha = visible ? 1 : 0;
    for (QWidget *view : decorationViews())
        fadeControl(view, alpha, ms(decorationViewsFadeDuration));
    // The scrubber is faded only on a video page, so a tap on a picture does not bring it up. Its
    // duration is fixed and does not follow the configured one.
    if (m_scrubber && currentPageIsVideo())
        fadeControl(m_scrubber, alpha, 300ms);
}

// A control is shown before it fades in and hidden after it has faded out, so an invisible control
// cannot take clicks. deleteItem counts on this when it checks that its button is visible.
void GalleryViewController::fadeControl(QWidget *control, qreal alpha, std::chrono::milliseconds duration)
{
    if (!control)
        return;
    if (alpha > 0)
        control->show();
    QPointer<QWidget> guard = control;
    Animation::animateAlpha(control, alpha, duration, 0ms, AnimationCurve::easeInOut, [guard](bool) {
        // The alpha is read again at the end: if the control has been made visible in the
        // meantime, the finished fade must not hide it.
        if (guard && ViewState::alpha(guard) == 0)
            guard->hide();
    });
}

// The immediate counterpart of fadeControl, for starting states and for following a finger. It
// keeps the same rule that a control at alpha 0 is hidden.
void GalleryViewController::setControlAlpha(QWidget *control, qreal alpha)
{
    if (!control)
        return;
    ViewState::setAlpha(control, alpha);
    control->setVisible(alpha > 0);
}

void GalleryViewController::itemControllerWillAppear(ItemController *controller)
{
    if (auto *video = dynamic_cast<VideoViewController *>(controller)) {
        m_scrubber->setPlayer(video->player());
        // The same page can announce itself more than once, for example when a swipe is begun
        // again. The unique connection keeps the end of the video from calling didEndPlaying twice
        // and so asking for two page turns.
        if (m_continuePlayVideoOnEnd)
            connect(video->player(), &MediaPlayer::didPlayToEndTime, this, &GalleryViewController::didEndPlaying,
                    Qt::UniqueConnection);
    }
}

void GalleryViewController::itemControllerWillDisappear(ItemController *controller)
{
    if (dynamic_cast<VideoViewController *>(controller)) {
        // Detaches the scrubber from the player of the page that is leaving;
        // itemControllerDidAppear attaches it to the video that lands.
        m_scrubber->setPlayer(nullptr);
        fadeControl(m_scrubber, 0, 300ms);
    }
}

void GalleryViewController::itemControllerDidAppear(ItemController *controller)
{
    // Paging, deleting and the arrow keys all count from this index, so it follows the page that
    // has really landed and not the one that was asked for.
    currentIndex = controller->index();
    // Runs before the header and footer are measured, so a callback that changes their contents
    // gets them resized and laid out right below.
    if (landedPageAtIndexCompletion)
        landedPageAtIndexCompletion(currentIndex);
    for (QWidget *edge : {headerView.data(), footerView.data()}) {
        if (edge)
            edge->adjustSize();
    }
    viewDidLayoutSubviews();
    if (auto *video = dynamic_cast<VideoViewController *>(controller)) {
        m_scrubber->setPlayer(video->player());
        // Fades in only from an invisible state, and not while the user has the controls hidden.
        // Going from one video to the next leaves a visible scrubber alone.
        if ((ViewState::alpha(m_scrubber) == 0 || m_scrubber->isHidden()) && !m_decorationViewsHidden)
            fadeControl(m_scrubber, 1, 300ms);
    }
}

// The flag is flipped first and then passed on negated: when the controls were visible it becomes
// true, and the call fades them out.
void GalleryViewController::itemControllerDidSingleTap(ItemController *)
{
    m_decorationViewsHidden = !m_decorationViewsHidden;
    animateDecorationViews(!m_decorationViewsHidden);
}

// Follows the swipe directly, without animation. With a factor of 2, a distance of 0.25 gives the
// controls an alpha of 0.5 and the overlay 0.75; a distance of 0 brings both back to 1. Controls
// hidden by a tap stay hidden throughout.
void GalleryViewController::itemControllerDidSwipeToDismiss(ItemController *, double distanceToEdge)
{
    if (!m_decorationViewsHidden) {
        const qreal alpha = clampedAlpha(1 - swipeToDismissFadeOutAccelerationFactor * distanceToEdge);
        for (QWidget *view : decorationViews())
            setControlAlpha(view, alpha);
        if (m_scrubber && currentPageIsVideo())
            setControlAlpha(m_scrubber, alpha);
    }
    const qreal overlayAlpha = clampedAlpha(1 - distanceToEdge);
    if (m_overlayView) {
        ViewState::setAlpha(m_overlayView->blurringView(), overlayAlpha);
        ViewState::setAlpha(m_overlayView->colorView(), overlayAlpha);
    }
}

void GalleryViewController::itemControllerDidFinishSwipeToDismissSuccessfully()
{
    if (swipedToDismissCompletion)
        swipedToDismissCompletion();
    if (m_overlayView)
        m_overlayView->hide();
    // Stays set, so neither a close request nor a rotation can start while the gallery is being
    // dismissed. The item has already left the screen, so the dismissal needs no animation.
    m_isAnimating = true;
    dismiss(false);
}

void GalleryViewController::itemControllerDidLongPress(ItemController *controller, ItemView *itemView)
{
    Q_UNUSED(controller);
    // One share menu at a time, and none over another screen.
    if (presentedViewController() || (m_shareMenu && m_shareMenu->isVisible()) || !itemView)
        return;
    auto *menu = new QMenu(view());
    // The menu is opened with popup(), which returns at once, so the menu has to delete itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Share"));
    if (auto *video = dynamic_cast<VideoView *>(itemView)) {
        const QUrl url = video->player() ? video->player()->url() : QUrl();
        const QString scheme = url.scheme().toLower();
        // Only web addresses are offered. A video without a player has an empty URL and ends here
        // too, and so does a local file: no menu appears.
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            delete menu;
            return;
        }
        // The actions keep their own copy of the URL, because they run after this method has
        // returned.
        menu->addAction(QStringLiteral("Copy Link"), menu,
                        [url] { QApplication::clipboard()->setText(url.toString()); });
        menu->addAction(QStringLiteral("Open in Browser"), menu, [url] { QDesktopServices::openUrl(url); });
    } else {
        // A page without a picture, such as one still loading, gets no menu.
        const std::optional<QImage> image = itemView->image();
        if (!image || image->isNull()) {
            delete menu;
            return;
        }
        // Capturing the QImage by value is cheap, since copies share their pixels, and it keeps
        // the picture alive as long as the menu even if the page goes away.
        menu->addAction(QStringLiteral("Copy Image"), menu,
                        [shared = *image] { QApplication::clipboard()->setImage(shared); });
    }
    m_shareMenu = menu;
    // ItemView is not itself known to be a widget, hence the cast. If it is none, or is not
    // visible, the menu opens at the middle of the gallery.
    QWidget *anchor = dynamic_cast<QWidget *>(itemView);
    const QPoint at = anchor && anchor->isVisible() ? anchor->mapToGlobal(anchor->rect().center())
                                                    : view()->mapToGlobal(view()->rect().center());
    menu->popup(at);
}

void GalleryViewController::showThumbnails()
{
    auto *thumbnails = new ThumbnailsViewController(m_itemsDataSource);
    // A dedicated close button is handed over as it is. Otherwise the thumbnails get a look-alike
    // of the gallery's own, because a widget has only one parent and the original must stay where
    // it is. With neither button, none is set here.
    if (m_seeAllCloseButton) {
        thumbnails->closeButton = m_seeAllCloseButton;
        thumbnails->closeLayout = seeAllCloseLayout;
    } else if (m_closeButton) {
        auto *copy = new GalleryButton;
        copy->resize(m_closeButton->size());
        // A GalleryButton carries its look in two images, so those are copied; a custom button is
        // reproduced by its icon and text.
        if (auto *builtIn = qobject_cast<GalleryButton *>(m_closeButton.data())) {
            copy->setNormalImage(builtIn->normalImage());
            copy->setHighlightedImage(builtIn->highlightedImage());
        } else {
            copy->setIcon(m_closeButton->icon());
            copy->setText(m_closeButton->text());
        }
        copy->setAccessibleName(m_closeButton->accessibleName());
        thumbnails->closeButton = copy;
        thumbnails->closeLayout = closeLayout;
    }
    QPointer<GalleryViewController> self(this);
    // A choice is made while the thumbnails are on screen, so the gallery is checked again at that
    // moment. page() ignores the item that is already shown.
    thumbnails->onItemSelected = [self](int index) {
        if (self)
            self->page(index);
    };
    present(thumbnails, true);
}

// Jumps to an item in two steps: it slides in a page for the item just before the target, seen
// from the current one, and then swaps in the target without animation. Going from 2 to 7 slides
// in 6 and then shows 7; going from 7 to 2 slides in 3 and then shows 2. An index out of range,
// the current index or a call during a transition is ignored.
void GalleryViewController::page(int toIndex)
{
    const int count = m_itemsDataSource ? m_itemsDataSource->itemCount() : 0;
    if (toIndex < 0 || toIndex == currentIndex || toIndex >= count || isTransitioning())
        return;
    ViewController *target = m_pagingDataSource->createItemController(toIndex, false);
    const bool forward = toIndex > currentIndex;
    ViewController *neighbour = m_pagingDataSource->createItemController(forward ? toIndex - 1 : toIndex + 1, false);
    const NavigationDirection direction = forward ? NavigationDirection::forward : NavigationDirection::reverse;
    QPointer<GalleryViewController> self(this);
    QPointer<ViewController> targetPage = target;
    // The target waits with the gallery until it is shown.
    target->setParent(this);
    setViewControllers(neighbour, direction, true, [self, targetPage, direction](bool) {
        // Waits for the next turn of the main queue, so the second change of pages starts after
        // the first one's completion handler has returned.
        DispatchQueue::main().async([self, targetPage, direction] {
            if (self && targetPage)
                self->setViewControllers(targetPage, direction, false);
            else if (targetPage)
                targetPage->deleteLater();
        });
    });
}

void GalleryViewController::reload(int atIndex)
{
    const int count = m_itemsDataSource ? m_itemsDataSource->itemCount() : 0;
    if (atIndex < 0 || atIndex >= count)
        return;
    // Fetching happens on the page already on screen; no new page is made.
    if (ItemController *page = currentItemController())
        page->fetchImage();
}

void GalleryViewController::deleteItem()
{
    // A Delete that cannot be seen or clicked never deletes, also when a
    // screen reader presses it: its press does not go through the pointer.
    if (!m_deleteButton || !m_deleteButton->isVisible() || !m_deleteButton->isEnabled() ||
        m_deleteButton->testAttribute(Qt::WA_TransparentForMouseEvents))
        return;
    // The button and all pointer input are blocked until the next page is in place, so a quick
    // second click cannot delete the item that follows.
    m_deleteButton->setEnabled(false);
    view()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Has to come before removePage, which works out the page to show from the number of items
    // that are left.
    if (m_itemsDelegate)
        m_itemsDelegate->removeGalleryItem(currentIndex);
    QPointer<GalleryViewController> self(this);
    removePage(currentIndex, [self] {
        if (!self)
            return;
        if (self->m_deleteButton)
            self->m_deleteButton->setEnabled(true);
        self->view()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

// Expects the item to be gone from the data source already. Of five items, deleting index 1 leaves
// four, and index 1 now holds the following item, which slides in forward. Deleting index 4 leaves
// no item there, so index 3 slides in backward.
void GalleryViewController::removePage(int atIndex, std::function<void()> completion)
{
    const int n = m_itemsDataSource ? m_itemsDataSource->itemCount() : 0;
    const int j = atIndex >= n ? atIndex - 1 : atIndex;
    // Reached when the last remaining item is gone: 0 items and index 0 give -1. The completion is
    // not called on this path, so the pointer input that deleteItem blocked is restored here
    // before closing.
    if (j < 0) {
        view()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        close();
        return;
    }
    ViewController *page = m_pagingDataSource->createItemController(j, false);
    const NavigationDirection direction = atIndex >= n ? NavigationDirection::reverse : NavigationDirection::forward;
    setViewControllers(page, direction, true, [completion](bool) {
        if (completion)
            completion();
    });
}

void GalleryViewController::rotate()
{
    GalleryEnvironment &environment = GalleryEnvironment::shared();
    using Orientation = GalleryEnvironment::DeviceOrientation;
    const Orientation orientation = environment.deviceOrientation();
    // Lying flat says nothing about which way is up, so those two orientations keep the angle as
    // it was. Nothing is done either when landscape is supported, or while another animation holds
    // the flag.
    if (environment.supportsLandscape() || orientation == Orientation::faceUp || orientation == Orientation::faceDown ||
        m_isAnimating)
        return;
    m_isAnimating = true;
    // Widgets cannot be turned: the angle is kept, and the gallery lays
    // itself out in the turned bounds.
    const qreal from = m_rotationAngle;
    const qreal to = environment.deviceOrientationAngle();
    QPointer<GalleryViewController> self(this);
    Animation::animate(
        view(), ms(rotationDuration), 0ms, AnimationCurve::linear,
        [self, from, to](qreal p) {
            // Blends linearly: turning from 0 to 90, the angle is 45 at p 0.5 and exactly 90 at p
            // 1.
            if (self)
                self->m_rotationAngle = from + (to - from) * p;
        },
        [self](bool) {
            if (!self)
                return;
            self->viewDidLayoutSubviews();
            self->m_isAnimating = false;
        });
}

// Connected only when playing on is configured. After the last item the index is out of range, and
// page() leaves the finished video where it is.
void GalleryViewController::didEndPlaying()
{
    page(currentIndex + 1);
}

// For the close button and Escape. It differs from close() only in the callback it hands on, which
// lets the owner tell the user's closing from the program's.
void GalleryViewController::closeInteractively()
{
    closeDecorationViews(closedCompletion);
}

void GalleryViewController::close()
{
    closeDecorationViews(programmaticallyClosedCompletion);
}

// The first stage of closing, shared by both ways in. Setting the flag makes a second request
// return at once, so the dismissal cannot run twice, and that request's completion is not called.
void GalleryViewController::closeDecorationViews(std::function<void()> completion)
{
    if (m_isAnimating)
        return;
    m_isAnimating = true;
    if (ItemController *page = currentItemController())
        page->closeDecorationViews(decorationViewsFadeDuration);
    QList<QWidget *> views = decorationViews();
    // decorationViews leaves the scrubber out, so it is added here to fade with the rest, whatever
    // the page.
    if (m_scrubber)
        views.append(m_scrubber);
    for (QWidget *view : views)
        Animation::animateAlpha(view, 0, ms(decorationViewsFadeDuration));
    QPointer<GalleryViewController> self(this);
    // Has no step to perform: it lasts as long as the fades above, and its completion starts the
    // next stage when they are over.
    Animation::animate(view(), ms(decorationViewsFadeDuration), 0ms, AnimationCurve::easeInOut, {},
                       [self, completion](bool) {
                           if (!self)
                               return;
                           ItemController *page = self->currentItemController();
                           auto *base = dynamic_cast<ItemBaseController *>(page);
                           // A page that cannot dismiss (none, or one busy with
                           // its own animation) must not keep the gallery open.
                           if (!page || (base && base->isAnimating())) {
                               self->closeGallery(false, completion);
                               return;
                           }
                           QPointer<BlurView> overlay = self->m_overlayView;
                           // The overlay fades out along with the item's own animation, and the
                           // gallery goes only once the item has finished.
                           page->dismissItem(
                               [overlay] {
                                   if (overlay)
                                       overlay->dismiss();
                               },
                               [self, completion] {
                                   if (!self)
                                       return;
                                   self->m_isAnimating = true;
                                   self->closeGallery(false, completion);
                               });
                       });
}

// The last stage. The overlay is hidden first, so that it does not linger over the screen
// underneath, and the completion, which may be empty, is left to dismiss() to run.
void GalleryViewController::closeGallery(bool animated, std::function<void()> completion)
{
    if (m_overlayView)
        m_overlayView->hide();
    dismiss(animated, [completion] {
        if (completion)
            completion();
    });
}

// Presented without animation, because the gallery plays its own opening from viewDidAppear. With
// a null presenter or gallery nothing happens, and the completion is not called.
void presentImageGallery(ViewController *presenter, GalleryViewController *gallery, std::function<void()> completion)
{
    if (!presenter || !gallery)
        return;
    gallery->setModalPresentationStyle(ViewController::ModalPresentationStyle::overFullScreen);
    presenter->present(gallery, false, std::move(completion));
}
