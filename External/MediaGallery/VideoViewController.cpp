/*
 * Runs one video page around a MediaPlayer that it creates and owns. viewDidLoad() hands the
 * player to the VideoView, viewWillAppear() starts listening to the player and the media keys,
 * viewDidAppear() may start playback, and the two disappearing steps end the listening and then
 * pause. The large play button is touched by many paths: presentItem() fades it in, playback fades
 * it out, a dismissing swipe moves it and a failed player replaces it with a label.
 */
#include "External/MediaGallery/VideoViewController.h"

#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/GalleryEnvironment.h"
#include "External/MediaGallery/VideoScrubber.h"
#include "External/MediaGallery/VideoView.h"

#include "Platform/UI/MediaPlayer.h"
#include "Platform/UI/ViewState.h"
#include "Platform/UI/ZoomingScrollView.h"

#include <QEvent>
#include <QLabel>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds ms(double seconds)
{
    return std::chrono::milliseconds(qint64(std::llround(std::max(0.0, seconds) * 1000)));
}

} // namespace

// m_videoURL is declared before m_player and so is filled first. The player has to be given the
// member, because the videoURL parameter has been moved from.
VideoViewController::VideoViewController(int index, int itemCount, GalleryItem::FetchImageBlock fetchImageBlock,
                                         QUrl videoURL, VideoScrubber *scrubber,
                                         const GalleryConfiguration &configuration, bool isInitialController,
                                         QObject *parent)
    : ItemBaseController(index, itemCount, std::move(fetchImageBlock), configuration, isInitialController, parent),
      m_videoURL(std::move(videoURL)), m_player(new MediaPlayer(m_videoURL, this)), m_scrubber(scrubber)
{
    for (const GalleryConfigurationItem &item : configuration) {
        if (item.itemCase() == GalleryConfigurationItem::Case::videoAutoPlay)
            autoPlayEnabled = item.value<bool>();
    }
}

VideoViewController::~VideoViewController()
{
    RemoteControlCenter::shared().endReceivingRemoteControlEvents(this);
}

// The cast is unchecked; it relies on makeItemView() creating a VideoView.
VideoView *VideoViewController::videoView() const
{
    return static_cast<VideoView *>(itemViewWidget());
}

QWidget *VideoViewController::makeItemView()
{
    return new VideoView;
}

void VideoViewController::viewDidLoad()
{
    ItemBaseController::viewDidLoad();
    m_embeddedPlayButton = GalleryButton::circlePlayButton(70);
    m_embeddedPlayButton->setParent(view());
    // The first page starts with the button invisible; presentItem() fades it in along with the
    // opening animation.
    if (isInitialController())
        ViewState::setAlpha(m_embeddedPlayButton, 0);
    m_embeddedPlayButton->show();
    m_embeddedPlayButton->raise();
    centrePlayButton();
    connect(m_embeddedPlayButton, &QAbstractButton::clicked, this, &VideoViewController::playVideoInitially);
    videoView()->setPlayer(m_player);
    connect(m_player, &MediaPlayer::statusChanged, this, &VideoViewController::showFailureIfFailed);
    // The player has existed since the constructor and may have failed before the signal was
    // connected, so the present status is checked once by hand.
    showFailureIfFailed();
}

void VideoViewController::showFailureIfFailed()
{
    // An existing label means the failure is already shown, so repeated status changes add no
    // second one.
    if (m_player->status() != MediaPlayer::Status::failed || m_failureLabel || !viewIfLoaded())
        return;
    // Only an error that leaves nothing to play gets here (see MediaPlayer).
    m_embeddedPlayButton->hide();
    auto *label = new QLabel(QStringLiteral("This video cannot be played."), viewIfLoaded());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // White on a dark panel, readable over any still.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 190));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setMargin(12);
    // Stored before centrePlayButton(), which sizes and places the label through this member.
    m_failureLabel = label;
    centrePlayButton();
    label->show();
    label->raise();
}

void VideoViewController::centrePlayButton()
{
    if (!m_embeddedPlayButton || !viewIfLoaded())
        return;
    // QRect::center() rounds down: in a view 400 wide it gives 199, and the added 1 makes 200, so
    // a button 70 wide starts at 165.
    const QPoint centre = viewIfLoaded()->rect().center() + QPoint(1, 1);
    m_embeddedPlayButton->move(centre - QPoint(m_embeddedPlayButton->width() / 2, m_embeddedPlayButton->height() / 2));
    if (m_failureLabel) {
        // At most the view's width less 40, otherwise the text on one line with both margins and 4
        // to spare. In a view 300 wide, a text of 180 gets 180 + 24 + 4 = 208, while a text of 400
        // gets 260 and wraps.
        const int width = std::min(std::max(0, viewIfLoaded()->width() - 40),
                                   m_failureLabel->fontMetrics().horizontalAdvance(m_failureLabel->text()) +
                                       2 * m_failureLabel->margin() + 4);
        m_failureLabel->resize(width, m_failureLabel->heightForWidth(width));
        m_failureLabel->move(centre - QPoint(m_failureLabel->width() / 2, m_failureLabel->height() / 2));
    }
}

// Gives one of two fixed shapes, not the still's own ratio: a still of 1080 by 1350 counts as 1080
// by 1920, a square one as landscape.
QSizeF VideoViewController::videoAspect() const
{
    const std::optional<QImage> still = itemView() ? itemView()->image() : std::nullopt;
    const QSizeF bounds = still && !still->isNull() ? QSizeF(still->size()) : QSizeF();
    // Before the still arrives the area counts as landscape.
    return bounds.width() >= bounds.height() ? fullHDScreenSizeLandscape : fullHDScreenSizePortrait;
}

void VideoViewController::viewDidLayoutSubviews()
{
    ItemBaseController::viewDidLayoutSubviews();
    if (!viewIfLoaded())
        return;
    ZoomingScrollView *scroll = scrollView();
    const QSizeF fitted = aspectFit(videoAspect(), QSizeF(scroll->size()));
    scroll->setZoomViewBoundsSize(fitted);
    // The content grows with the zoom: a fitted size of 800 by 450 at scale 2 needs 1600 by 900.
    // The centre is reset below just when there is no zoom and no swipe, or a layout pass would
    // pull the picture away from either.
    scroll->setContentSize(fitted * scroll->zoomScale());
    if (!scroll->isZoomed() && !swipingToDismiss())
        scroll->setZoomViewCenter(QPointF(scroll->width() / 2.0, scroll->height() / 2.0));
    if (!swipingToDismiss())
        centrePlayButton();
}

void VideoViewController::observePlayer(bool on)
{
    // A repeated connect() would make the slot run twice per signal, so the flag lets just one set
    // through. The disconnects name their slot and leave the failure connection from viewDidLoad()
    // in place.
    if (on == m_observing)
        return;
    m_observing = on;
    if (on) {
        connect(m_player, &MediaPlayer::statusChanged, this, &VideoViewController::updateEmbeddedPlayButton);
        connect(m_player, &MediaPlayer::rateChanged, this, &VideoViewController::updateEmbeddedPlayButton);
    } else {
        disconnect(m_player, &MediaPlayer::statusChanged, this, &VideoViewController::updateEmbeddedPlayButton);
        disconnect(m_player, &MediaPlayer::rateChanged, this, &VideoViewController::updateEmbeddedPlayButton);
    }
}

void VideoViewController::viewWillAppear(bool animated)
{
    // Connected once, however often the appearance is reported.
    observePlayer(true);
    QPointer<VideoViewController> self(this);
    RemoteControlCenter::shared().beginReceivingRemoteControlEvents(
        this,
        [self](RemoteControlEvent event) {
            if (self)
                self->remoteControlReceived(event);
        },
        [self] {
            if (!self)
                return RemoteControlCenter::PlaybackStatus::stopped;
            return self->m_player->rate() != 0 ? RemoteControlCenter::PlaybackStatus::playing
                                               : RemoteControlCenter::PlaybackStatus::paused;
        });
    ItemBaseController::viewWillAppear(animated);
}

void VideoViewController::viewDidAppear(bool animated)
{
    ItemBaseController::viewDidAppear(animated);
    performAutoPlay();
}

void VideoViewController::viewWillDisappear(bool animated)
{
    observePlayer(false);
    RemoteControlCenter::shared().endReceivingRemoteControlEvents(this);
    ItemBaseController::viewWillDisappear(animated);
}

void VideoViewController::viewDidDisappear(bool animated)
{
    ItemBaseController::viewDidDisappear(animated);
    m_player->pause();
}

void VideoViewController::playVideoInitially()
{
    m_player->play();
    QPointer<GalleryButton> button = m_embeddedPlayButton;
    Animation::animateAlpha(m_embeddedPlayButton, 0, 250ms, 0ms, AnimationCurve::easeInOut, [button](bool) {
        if (button)
            button->hide();
    });
}

void VideoViewController::updateEmbeddedPlayButton()
{
    // The alpha test keeps later status and rate changes from starting another fade once the
    // button is invisible.
    if (m_player->rate() != 0 && m_player->status() == MediaPlayer::Status::readyToPlay &&
        ViewState::alpha(m_embeddedPlayButton) != 0) {
        // Faded out, it leaves the focus chain and the accessibility tree
        // too; nothing brings it back.
        QPointer<GalleryButton> button = m_embeddedPlayButton;
        Animation::animateAlpha(m_embeddedPlayButton, 0, 300ms, 0ms, AnimationCurve::easeInOut, [button](bool) {
            // presentItem() may have raised the alpha again while this fade ran; the button then
            // stays.
            if (button && ViewState::alpha(button) == 0)
                button->hide();
        });
    }
}

void VideoViewController::performAutoPlay()
{
    if (!autoPlayEnabled || m_autoPlayStarted)
        return;
    // Not reset anywhere in this class, so coming back to the page does not start the video again.
    m_autoPlayStarted = true;
    m_embeddedPlayButton->hide();
    if (m_scrubber && m_scrubber->player())
        m_scrubber->player()->play();
}

void VideoViewController::remoteControlReceived(RemoteControlEvent event)
{
    switch (event) {
    case RemoteControlEvent::play:
        m_player->play();
        break;
    case RemoteControlEvent::pause:
        m_player->pause();
        break;
    case RemoteControlEvent::togglePlayPause:
        // A rate without a ready item counts as not playing, so the key then asks for play.
        if (m_player->rate() != 0 && m_player->status() == MediaPlayer::Status::readyToPlay)
            m_player->pause();
        else
            m_player->play();
        break;
    case RemoteControlEvent::previousTrack:
        // This page starts its own clip again from the beginning and does not move to another
        // item.
        m_player->pause();
        m_player->seek(0);
        m_player->play();
        break;
    default:
        break;
    }
}

void VideoViewController::contentOffsetDidChange(QPointF offset)
{
    if (swipingToDismiss() && m_embeddedPlayButton && viewIfLoaded()) {
        // The button moves against the offset: in a view 600 high an offset of 100 puts its centre
        // at 300 - 100 = 200. Its x stays as centrePlayButton() left it.
        const int centreY = viewIfLoaded()->height() / 2 - int(std::lround(scrollView()->contentOffset().y()));
        m_embeddedPlayButton->move(m_embeddedPlayButton->x(), centreY - m_embeddedPlayButton->height() / 2);
    }
    ItemBaseController::contentOffsetDidChange(offset);
}

void VideoViewController::presentItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion)
{
    QPointer<GalleryButton> button = m_embeddedPlayButton;
    // The block is captured by value, since the reference may not outlive this call, and it is
    // tested first because calling an empty std::function throws.
    ItemBaseController::presentItem(
        [alongsideAnimation, button] {
            if (alongsideAnimation)
                alongsideAnimation();
            if (button)
                Animation::animateAlpha(button, 1, 150ms);
        },
        std::move(completion));
}

QSizeF VideoViewController::displacementTargetSize(QSizeF) const
{
    // The size passed in is ignored. The target has the same fixed shape that
    // viewDidLayoutSubviews() uses, fitted here to the adjusted bounds instead of the scroll view.
    const QRectF bounds =
        GalleryEnvironment::shared().rotationAdjustedBounds(viewIfLoaded() ? viewIfLoaded()->window() : nullptr);
    return aspectFit(videoAspect(), bounds.size());
}

void VideoViewController::closeDecorationViews(double duration)
{
    if (m_embeddedPlayButton)
        Animation::animateAlpha(m_embeddedPlayButton, 0, ms(duration));
    // The still comes back above the video frames while the button fades, so the page closes on
    // the preview picture.
    if (VideoView *video = videoView())
        Animation::animateAlpha(video->previewImageView(), 1, ms(duration));
}
