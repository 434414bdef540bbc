#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// A view on the presenter's screen that shows an item, for a page to fly
// from and back to. The widget is what the page converts points through.
class DisplaceableView {
public:
    virtual ~DisplaceableView() = default;
    virtual QWidget *widget() const = 0;
    virtual QImage image() const = 0;
    // Whether the image fills its bounds (cropping) rather than fitting in them.
    virtual bool fillsBounds() const { return true; }

    QRectF bounds() const;
    QPointF boundsCenter() const;
    bool isHidden() const;
    void setHidden(bool hidden);
    // The point (in this view) in `target`'s coordinates, or global ones when null.
    QPointF convert(QPointF point, const QWidget *target) const;
    // Bounds in global (screen) coordinates.
    QRectF frameInScreenCoordinates() const;
};
