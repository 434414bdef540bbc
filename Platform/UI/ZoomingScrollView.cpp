/*
 * Keeps a child widget placed according to a scale, a centre and a scroll offset, and turns drags,
 * wheel turns and pinches into changes of these. Zooming goes through applyScale(), which limits
 * the scale, updates the content size and lets didZoom move the centre; the caller then sets an
 * offset that suits the result. User panning passes through clampedOffset(), while
 * setContentOffset() itself takes any value. Changes to the bounds, centre, scale or offset end in
 * placeZoomView(), which sets the child's geometry.
 */
#include "Platform/UI/ZoomingScrollView.h"

#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ViewState.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

// Rounding can leave the scale a hair above the minimum; without this margin the view would still
// count as zoomed and accept pans.
constexpr qreal scaleTolerance = 1e-6;

} // namespace

ZoomingScrollView::ZoomingScrollView(QWidget *parent) : QWidget(parent), m_pan(new PanGestureRecognizer(this))
{
    m_pan->shouldBegin = [this](PanGestureRecognizer *) { return isZoomed(); };
    connect(m_pan, &PanGestureRecognizer::action, this, [this](PanGestureRecognizer *pan) {
        switch (pan->state()) {
        case GestureState::began:
            // Every step is computed from the offset at the start, so movement cut off at an edge
            // does not add up. The fall-through applies any translation the first event already
            // carries.
            m_panStartOffset = m_contentOffset;
            [[fallthrough]];
        case GestureState::changed:
            setContentOffset(clampedOffset(m_panStartOffset - pan->translation()));
            break;
        default:
            break;
        }
    });
}

ZoomingScrollView::~ZoomingScrollView() = default;

void ZoomingScrollView::setZoomView(QWidget *view)
{
    if (m_zoomView)
        m_zoomView->removeEventFilter(this);
    m_zoomView = view;
    if (view) {
        view->setParent(this);
        view->installEventFilter(this);
        placeZoomView();
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
}

void ZoomingScrollView::setZoomViewBoundsSize(QSizeF size)
{
    m_zoomBounds = size;
    placeZoomView();
}

void ZoomingScrollView::setZoomViewCenter(QPointF center)
{
    m_zoomCenter = center;
    placeZoomView();
}

QRectF ZoomingScrollView::zoomViewFrame() const
{
    const QSizeF scaled = m_zoomBounds * m_zoomScale;
    // With bounds of 400 by 300, scale 2 and centre (400, 300), the frame is 800 by 600 with its
    // top left at (0, 0).
    return QRectF(m_zoomCenter - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}

bool ZoomingScrollView::isZoomed() const
{
    return m_zoomScale > m_minimumZoomScale + scaleTolerance;
}

void ZoomingScrollView::setContentOffset(QPointF offset)
{
    if (offset == m_contentOffset)
        return;
    m_contentOffset = offset;
    placeZoomView();
    Q_EMIT contentOffsetChanged(offset);
}

void ZoomingScrollView::scrollBy(QPointF delta)
{
    setContentOffset(clampedOffset(m_contentOffset + delta));
}

void ZoomingScrollView::placeZoomView()
{
    if (!m_zoomView)
        return;
    // Subtracting the offset turns content coordinates into viewport coordinates.
    const QRectF frame = zoomViewFrame().translated(-m_contentOffset);
    m_zoomView->setGeometry(frame.toAlignedRect().isEmpty() ? QRect() : frame.toRect());
}

QPointF ZoomingScrollView::clampedOffset(QPointF offset) const
{
    // Content 800 wide in a viewport 500 wide allows offsets from 0 to 300; content narrower than
    // the viewport allows only 0.
    const qreal maxX = std::max<qreal>(0, m_contentSize.width() - width());
    const qreal maxY = std::max<qreal>(0, m_contentSize.height() - height());
    return QPointF(std::clamp(offset.x(), 0.0, maxX), std::clamp(offset.y(), 0.0, maxY));
}

void ZoomingScrollView::applyScale(qreal scale)
{
    // std::clamp needs its lower limit not to exceed the upper one; if the maximum is set below
    // the minimum, the minimum wins.
    m_zoomScale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    m_contentSize = m_zoomBounds * m_zoomScale;
    // The content size is already the new one here, so the callback can work out a centre from it.
    // The offset is still the old one; callers set it afterwards.
    if (didZoom)
        didZoom();
    placeZoomView();
}

void ZoomingScrollView::zoom(qreal factor, QPointF point)
{
    // Written as a negation so that a NaN factor is refused along with zero and negative ones.
    if (m_zoomBounds.isEmpty() || !(factor > 0))
        return;
    const QRectF before = zoomViewFrame();
    // The spot under the pointer in unscaled coordinates, which must land under the pointer again.
    // With a 400 by 300 view and viewport, scale 1, offset 0 and point (100, 100), it is (100,
    // 100). After doubling, with the view recentred at (400, 300), it lies at (200, 200), so the
    // offset becomes (100, 100).
    const QPointF unscaled = (point + m_contentOffset - before.topLeft()) / m_zoomScale;
    applyScale(m_zoomScale * factor);
    const QRectF after = zoomViewFrame();
    setContentOffset(clampedOffset(after.topLeft() + unscaled * m_zoomScale - point));
}

void ZoomingScrollView::setZoomScale(qreal scale)
{
    if (m_zoomScale <= 0)
        return;
    zoom(scale / m_zoomScale, boundsCenter());
}

void ZoomingScrollView::zoomToRect(QRectF rect, std::chrono::milliseconds duration)
{
    if (m_zoomBounds.isEmpty() || rect.isEmpty())
        return;
    const qreal startScale = m_zoomScale;
    const QPointF startOffset = m_contentOffset;
    // The tighter side decides: a 200 by 100 rectangle in a 400 by 300 viewport gives min(2, 3) =
    // 2.
    const qreal target = std::min(width() / rect.width(), height() / rect.height());
    // The target is really applied, even for an animation, because the scale limits and didZoom
    // decide the final frame from which the offset follows. The start state is put back before the
    // animation runs.
    applyScale(target);
    const QPointF targetOffset =
        clampedOffset(zoomViewFrame().topLeft() + rect.center() * m_zoomScale - boundsCenter());
    const qreal endScale = m_zoomScale;
    if (duration.count() <= 0) {
        setContentOffset(targetOffset);
        return;
    }
    applyScale(startScale);
    setContentOffset(startOffset);
    QPointer<ZoomingScrollView> self(this);
    Animation::animate(this, duration, std::chrono::milliseconds(0), AnimationCurve::easeInOut,
                       [self, startScale, endScale, startOffset, targetOffset](qreal p) {
                           if (!self)
                               return;
                           // Scale first, since didZoom may move the centre or offset; the
                           // interpolated offset then has the last word.
                           self->applyScale(startScale + (endScale - startScale) * p);
                           self->setContentOffset(startOffset + (targetOffset - startOffset) * p);
                       });
}

void ZoomingScrollView::animateZoomScale(qreal scale, std::chrono::milliseconds duration)
{
    if (duration.count() <= 0) {
        setZoomScale(scale);
        return;
    }
    const qreal from = m_zoomScale;
    QPointer<ZoomingScrollView> self(this);
    Animation::animate(this, duration, std::chrono::milliseconds(0), AnimationCurve::easeInOut,
                       [self, from, scale](qreal p) {
                           // Going through setZoomScale() keeps the limits and the fixed middle on
                           // every frame.
                           if (self)
                               self->setZoomScale(from + (scale - from) * p);
                       });
}

bool ZoomingScrollView::handleZoomInput(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return false;
        // The gesture reports a change relative to the current scale: 0.1 means a factor of 1.1.
        // The position is mapped from global coordinates because a filtered event carries the
        // child's local ones.
        zoom(1.0 + gesture->value(), mapFromGlobal(gesture->globalPosition()));
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPointF at = mapFromGlobal(wheel->globalPosition());
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y();
            if (steps == 0)
                return false;
            // A power makes equal turns undo each other: a usual notch of 120 zooms by about 1.2,
            // and -120 by exactly the inverse.
            zoom(std::pow(1.0015, steps), at);
            event->accept();
            return true;
        }
        // Only wheels without scroll phases pan here; events with a phase stay unhandled.
        if (isZoomed() && wheel->phase() == Qt::NoScrollPhase) {
            // Exact pixel distances are preferred; otherwise a notch of 120 moves the content 60
            // pixels.
            const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2 : wheel->pixelDelta();
            setContentOffset(clampedOffset(m_contentOffset - QPointF(delta)));
            event->accept();
            return true;
        }
    }
    return false;
}

bool ZoomingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // The child gets events over it before this widget does, so they are caught here. A false
    // result lets the child handle them itself.
    if (watched == m_zoomView && (event->type() == QEvent::NativeGesture || event->type() == QEvent::Wheel))
        return handleZoomInput(event);
    return QWidget::eventFilter(watched, event);
}

void ZoomingScrollView::wheelEvent(QWheelEvent *event)
{
    if (!handleZoomInput(event))
        QWidget::wheelEvent(event);
}

bool ZoomingScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && handleZoomInput(event))
        return true;
    return QWidget::event(event);
}

void ZoomingScrollView::resizeEvent(QResizeEvent *event)
{
    // Scale and offset stay as they are; the next pan or zoom clamps to the new size.
    QWidget::resizeEvent(event);
    placeZoomView();
}
