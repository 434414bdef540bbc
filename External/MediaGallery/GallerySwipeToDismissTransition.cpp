/*
 * Shifts a scroll view's content offset along one axis: directly while the finger moves, then by
 * animation either out to a target or back to zero. The view is held through a QPointer, and the
 * animation steps test it again, so its deletion midway is harmless to them. Both animated moves
 * still call their completion when there is no view.
 */
#include "External/MediaGallery/GallerySwipeToDismissTransition.h"

#include "Platform/UI/SpringAnimation.h"

#include <cmath>

using namespace std::chrono_literals;

namespace {

QPointF along(SwipeToDismiss axis, qreal offset)
{
    return axis == SwipeToDismiss::horizontal ? QPointF(offset, 0) : QPointF(0, offset);
}

} // namespace

void GallerySwipeToDismissTransition::track(qreal offset, SwipeToDismiss axis)
{
    if (m_scrollView)
        m_scrollView->setContentOffset(along(axis, offset));
}

void GallerySwipeToDismissTransition::flyOut(SwipeToDismiss axis, qreal translation, qreal targetOffset, qreal velocity,
                                             std::function<void()> completion)
{
    const qreal distance = targetOffset - translation;
    // A zero distance or velocity would end up as a divisor below, so the offset jumps to its
    // target instead.
    if (!m_scrollView || std::abs(distance) < 1e-9 || std::abs(velocity) < 1e-9) {
        if (m_scrollView)
            m_scrollView->setContentOffset(along(axis, targetOffset));
        if (completion)
            completion();
        return;
    }
    // A distance of 300 at a velocity of 1000 takes 195 ms.
    const auto duration =
        std::chrono::milliseconds(qint64(std::llround(650.0 * std::abs(distance) / std::abs(velocity))));
    // Speed relative to the distance left: 1000 over 300 gives about 3.3.
    const qreal initialVelocity = std::abs(velocity / distance);
    const QPointF from = m_scrollView->contentOffset();
    const QPointF to = along(axis, targetOffset);
    QPointer<ZoomingScrollView> view = m_scrollView;
    SpringAnimation::animate(
        m_scrollView, duration, 0ms, 1.0, initialVelocity,
        [view, from, to](qreal p) {
            if (view)
                view->setContentOffset(from + (to - from) * p);
        },
        [completion](bool) {
            // The flag is ignored, so the completion runs however the animation ended.
            if (completion)
                completion();
        });
}

void GallerySwipeToDismissTransition::snapBack(std::function<void()> completion)
{
    if (!m_scrollView) {
        if (completion)
            completion();
        return;
    }
    const QPointF from = m_scrollView->contentOffset();
    QPointer<ZoomingScrollView> view = m_scrollView;
    Animation::animate(
        m_scrollView, 200ms, 0ms, AnimationCurve::linear,
        [view, from](qreal p) {
            if (view)
                view->setContentOffset(from * (1 - p));
        },
        [completion](bool) {
            if (completion)
                completion();
        });
}
