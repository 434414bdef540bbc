#include "TepoUIKit/ViewController/LoadingViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/ViewState.h"
#include "TepoKit/Model/Color.h"
#include "TepoUIKit/Helper/ErrorText.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/LoadingView.h"

#include <QAbstractAnimation>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto showDuration = 200ms;
constexpr auto hideDuration = 300ms;
constexpr double errorSeconds = 4.0;

qreal offEdge(const LoadingView *banner)
{
    const qreal h = banner->height();
    return banner->position() == LoadingPosition::top ? -h : h;
}

} // namespace

LoadingViewController::~LoadingViewController()
{
    if (m_pendingHideTask)
        m_pendingHideTask->cancel();
}

QObject *LoadingViewController::screenObject()
{
    return dynamic_cast<QObject *>(this);
}

QWidget *LoadingViewController::rootView()
{
    auto *screen = dynamic_cast<ViewController *>(this);
    Q_ASSERT_X(screen, "LoadingViewController", "only screens show message banners");
    return screen ? screen->view() : nullptr;
}

void LoadingViewController::showLoading(LoadingPosition position, LoadingIndicatorDismissalTime dismissalTime)
{
    const QString text = TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
    LoadingView *shown = m_currentBanner;
    if (shown && !m_hiding && shown->announcement() == LoadingView::Announcement::status && shown->text() == text &&
        shown->position() == position) {
        // Still loading: a screen reader heard it once, and the banner does
        // not slide in again.
        if (m_pendingHideTask) {
            m_pendingHideTask->cancel();
            m_pendingHideTask.reset();
        }
        scheduleHide(shown, dismissalTime);
        return;
    }
    presentBanner(text, Color::accent(), position, dismissalTime, LoadingView::Announcement::status);
}

void LoadingViewController::showError(const AnyError &error, LoadingPosition position)
{
    showMessage(Error::text(error), Color::main(), position, LoadingIndicatorDismissalTime::seconds(errorSeconds));
}

void LoadingViewController::showMessage(const QString &text, const QColor &color, LoadingPosition position,
                                        LoadingIndicatorDismissalTime dismissalTime)
{
    presentBanner(text, color, position, dismissalTime, LoadingView::Announcement::alert);
}

LoadingView *LoadingViewController::presentBanner(const QString &text, const QColor &color, LoadingPosition position,
                                                  LoadingIndicatorDismissalTime dismissalTime,
                                                  LoadingView::Announcement announcement)
{
    QWidget *root = rootView();
    if (!root)
        return nullptr;
    if (m_pendingHideTask) {
        m_pendingHideTask->cancel();
        m_pendingHideTask.reset();
    }
    if (m_bannerAnimation)
        m_bannerAnimation->stop();
    // The banner before goes at once, without animation.
    delete m_currentBanner;
    m_hiding = false;

    // Shown, it is announced once: as an alert, or as a status line.
    auto *banner = new LoadingView(text, color, position, announcement);
    banner->setAlpha(0);
    banner->attach(root, m_bannersTakeSpace);
    m_currentBanner = banner;

    banner->setAnchorConstant(offEdge(banner));
    const qreal from = banner->anchorConstant();
    m_bannerAnimation = Animation::animate(banner, showDuration, 0ms, AnimationCurve::easeIn, [banner, from](qreal t) {
        banner->setAlpha(t);
        banner->setAnchorConstant(from * (1 - t));
    });
    scheduleHide(banner, dismissalTime);
    return banner;
}

void LoadingViewController::scheduleHide(LoadingView *banner, LoadingIndicatorDismissalTime dismissalTime)
{
    const std::optional<double> seconds = dismissalTime.secondsValue();
    if (!seconds)
        return;
    // The timed hide is for this banner only: once another message has
    // replaced it, a hide left scheduled for it does nothing.
    QPointer<QObject> screen(screenObject());
    QPointer<LoadingView> madeFor(banner);
    auto hide = std::make_shared<DispatchWorkItem>([this, screen, madeFor] {
        if (screen && madeFor && m_currentBanner == madeFor)
            hideMessage();
    });
    m_pendingHideTask = hide;
    DispatchQueue::main().asyncAfter(std::chrono::milliseconds(qRound64(*seconds * 1000)), m_pendingHideTask);
}

void LoadingViewController::hideMessage()
{
    QPointer<QObject> screen(screenObject());
    // Replaces a stored task without cancelling it; the hide runs on a
    // later turn of the main queue, also when asked on the main thread.
    m_pendingHideTask = std::make_shared<DispatchWorkItem>([this, screen] {
        if (screen)
            runHideAnimation();
    });
    DispatchQueue::main().async(m_pendingHideTask);
}

void LoadingViewController::runHideAnimation()
{
    LoadingView *banner = m_currentBanner;
    if (!banner)
        return;
    // A newer animation takes over from where the running one left the banner.
    if (m_bannerAnimation)
        m_bannerAnimation->stop();
    m_hiding = true;
    const qreal alphaFrom = banner->alpha();
    const qreal anchorFrom = banner->anchorConstant();
    const qreal anchorTo = offEdge(banner);
    QPointer<QObject> screen(screenObject());
    QPointer<LoadingView> hidden(banner);
    m_bannerAnimation = Animation::animate(
        banner, hideDuration, 0ms, AnimationCurve::easeOut,
        [=](qreal t) {
            banner->setAlpha(alphaFrom * (1 - t));
            if (banner->hasAnchor())
                banner->setAnchorConstant(anchorFrom + (anchorTo - anchorFrom) * t);
        },
        // Only an animation that ran to its end removes the banner; a newer
        // banner shown meanwhile is not touched.
        [this, screen, hidden](bool finished) {
            if (!finished || !screen || !hidden)
                return;
            if (m_currentBanner == hidden)
                m_currentBanner = nullptr;
            // Off the root view now; deleted once its animation has returned.
            hidden->hide();
            hidden->setParent(nullptr);
            hidden->deleteLater();
        });
}
