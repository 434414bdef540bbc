#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <chrono>
#include <functional>

class PanGestureRecognizer;

// A viewport onto one zoomable view, in the manner of a zooming scroll view.
//
// The zoom view has an unscaled size (`zoomViewBoundsSize`) and a centre in
// content coordinates; at zoom scale s it covers the rectangle of s times that
// size around the centre, and the viewport shows content from
// `contentOffset` on. The zoom view is a child widget placed at that
// rectangle, so it paints only what is exposed. Pinching on a touchpad and
// Ctrl+wheel zoom about the pointer; while zoomed in, a drag or the wheel
// pans within the content, whose edges hold. After each change of the scale,
// `didZoom` runs (to centre the view again) and then the offset is kept in
// range around the point that stays put.
class ZoomingScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ZoomingScrollView(QWidget *parent = nullptr);
    ~ZoomingScrollView() override;

    QWidget *zoomView() const { return m_zoomView; }
    // Makes `view` a child and the view that zooms.
    void setZoomView(QWidget *view);
    QSizeF zoomViewBoundsSize() const { return m_zoomBounds; }
    void setZoomViewBoundsSize(QSizeF size);
    QPointF zoomViewCenter() const { return m_zoomCenter; }
    void setZoomViewCenter(QPointF center);
    // The zoom view's rectangle in content coordinates.
    QRectF zoomViewFrame() const;

    qreal zoomScale() const { return m_zoomScale; }
    // Zooms about the middle of the viewport, within the limits.
    void setZoomScale(qreal scale);
    qreal minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(qreal scale) { m_minimumZoomScale = scale; }
    qreal maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(qreal scale) { m_maximumZoomScale = scale; }
    bool isZoomed() const;
    // Zooms about `point` (viewport coordinates) by `factor`, within the limits.
    void zoom(qreal factor, QPointF point);
    // Shows `rect` of the zoom view (its unscaled coordinates) as large as
    // fits, within the limits; over `duration` when it is not zero.
    void zoomToRect(QRectF rect, std::chrono::milliseconds duration = std::chrono::milliseconds(0));
    // Back to `scale` over `duration`, about the middle of the viewport.
    void animateZoomScale(qreal scale, std::chrono::milliseconds duration);

    QPointF contentOffset() const { return m_contentOffset; }
    // Not clamped: whoever sets it may carry the content out of sight.
    void setContentOffset(QPointF offset);
    // Moves the content by `delta`, as far as its edges allow.
    void scrollBy(QPointF delta);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size) { m_contentSize = size; }
    QPointF boundsCenter() const { return QPointF(width() / 2.0, height() / 2.0); }

    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }

    std::function<void()> didZoom;

Q_SIGNALS:
    void contentOffsetChanged(QPointF offset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeZoomView();
    QPointF clampedOffset(QPointF offset) const;
    // The scale and offset that show `rect` of the zoom view.
    void applyScale(qreal scale);
    bool handleZoomInput(QEvent *event);

    QPointer<QWidget> m_zoomView;
    QSizeF m_zoomBounds;
    QPointF m_zoomCenter;
    QSizeF m_contentSize;
    QPointF m_contentOffset;
    qreal m_zoomScale = 1;
    qreal m_minimumZoomScale = 1;
    qreal m_maximumZoomScale = 1;
    PanGestureRecognizer *m_pan;
    QPointF m_panStartOffset;
};
