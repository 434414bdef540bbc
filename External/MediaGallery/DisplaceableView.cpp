/*
 * Answers geometry and visibility questions through the widget that a subclass supplies, asking
 * for it anew in each call. Without a widget the bounds are empty, the view counts as hidden and
 * points come back unconverted.
 */
#include "External/MediaGallery/DisplaceableView.h"

QRectF DisplaceableView::bounds() const
{
    return widget() ? QRectF(widget()->rect()) : QRectF();
}

QPointF DisplaceableView::boundsCenter() const
{
    const QRectF b = bounds();
    return QPointF(b.width() / 2, b.height() / 2);
}

bool DisplaceableView::isHidden() const
{
    return !widget() || widget()->isHidden();
}

void DisplaceableView::setHidden(bool hidden)
{
    if (widget())
        widget()->setVisible(!hidden);
}

QPointF DisplaceableView::convert(QPointF point, const QWidget *target) const
{
    if (!widget())
        return point;
    const QPointF global = widget()->mapToGlobal(point);
    return target ? target->mapFromGlobal(global) : global;
}

QRectF DisplaceableView::frameInScreenCoordinates() const
{
    if (!widget())
        return {};
    // Only the origin is mapped; the size is taken over unchanged.
    return QRectF(widget()->mapToGlobal(QPointF(0, 0)), QSizeF(widget()->size()));
}
