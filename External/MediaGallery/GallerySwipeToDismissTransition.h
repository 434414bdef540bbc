#pragma once

#include "External/MediaGallery/SwipeToDismiss.h"

#include "Platform/UI/ZoomingScrollView.h"

#include <QPointer>

#include <functional>

// Moves a page's item during and after a swipe to dismiss by changing its
// scroll view's content offset; the scroll view itself stays put.
class GallerySwipeToDismissTransition {
public:
    explicit GallerySwipeToDismissTransition(ZoomingScrollView *scrollView) : m_scrollView(scrollView) {}

    ZoomingScrollView *scrollView() const { return m_scrollView; }

    void track(qreal offset, SwipeToDismiss axis);
    // Springs the offset to `targetOffset` along the axis at about the
    // release's speed; a release already at its target completes at once.
    void flyOut(SwipeToDismiss axis, qreal translation, qreal targetOffset, qreal velocity,
                std::function<void()> completion);
    // Back to rest over 0.2 s.
    void snapBack(std::function<void()> completion);

private:
    QPointer<ZoomingScrollView> m_scrollView;
};
