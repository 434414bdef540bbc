#pragma once

#include "Platform/Core/AnyError.h"
#include "TepoUIKit/Helper/LoadingPosition.h"
#include "TepoUIKit/View/LoadingView.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <memory>

class DispatchWorkItem;
class QAbstractAnimation;
class QObject;
class QWidget;

// What a screen that shows message banners can do. A ViewController
// subclass that also derives from this gets the whole behaviour: a banner
// slides in (0.2 s, ease-in) at the top or bottom edge of its root view's
// safe area, and slides out (0.3 s, ease-out) when hidden. Only screens
// (ViewController subclasses) may derive from it.
class LoadingViewController {
public:
    virtual ~LoadingViewController();

    // The loading text on the accent colour, a status line for screen
    // readers. Asked again while that banner still shows, it stays as it is
    // and is not announced again.
    virtual void showLoading(LoadingPosition position, LoadingIndicatorDismissalTime dismissalTime);
    // The error's text on the main colour, hidden after 4 seconds.
    virtual void showError(const AnyError &error, LoadingPosition position);
    // Hides the banner on a later turn of the main queue.
    virtual void hideMessage();

    // Replaces any banner at once with a new one for `text` on `color`,
    // an alert for screen readers.
    void showMessage(const QString &text, const QColor &color, LoadingPosition position,
                     LoadingIndicatorDismissalTime dismissalTime);

    // The banner now shown or fading out, if any.
    LoadingView *currentLoadingView() const { return m_currentBanner; }

protected:
    LoadingViewController() = default;

    // Banners shown from now on take a row of their own in the root view's
    // layout instead of lying over it: for screens whose content must not
    // be hidden (a text being written).
    void setBannersTakeSpace(bool takeSpace) { m_bannersTakeSpace = takeSpace; }
    LoadingView *presentBanner(const QString &text, const QColor &color, LoadingPosition position,
                               LoadingIndicatorDismissalTime dismissalTime, LoadingView::Announcement announcement);

private:
    QObject *screenObject();
    QWidget *rootView();
    void scheduleHide(LoadingView *banner, LoadingIndicatorDismissalTime dismissalTime);
    void runHideAnimation();

    QPointer<LoadingView> m_currentBanner;
    QPointer<QAbstractAnimation> m_bannerAnimation;
    std::shared_ptr<DispatchWorkItem> m_pendingHideTask;
    bool m_bannersTakeSpace = false;
    // The current banner is sliding out.
    bool m_hiding = false;
};
