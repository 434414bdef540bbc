/*
 * Builds the gallery's control pictures from vector paths and rasterises them on demand. The
 * static builders size a layer and append shapes in the layer's own units; renderedImage then
 * paints those shapes in list order, so a later shape covers an earlier one. A builder leaves the
 * fill or stroke colour invalid to switch that pass off.
 */
#include "External/MediaGallery/ShapeLayer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Height of an equilateral triangle of edge 1; with the tip pointing sideways it becomes the
// width.
constexpr qreal sqrt3Half = 0.8660254037844386;

} // namespace

// The points run anticlockwise on screen, against the clockwise ellipse of QPainterPath.
// circlePlay needs that: if both turned the same way, the winding count inside the triangle would
// be 2 instead of 0 and the hole would fill.
QPainterPath ShapeLayer::equilateralTriangle(qreal edgeLength, qreal originX, qreal originY)
{
    QPainterPath path;
    path.moveTo(originX, originY);
    path.lineTo(originX, originY + edgeLength);
    path.lineTo(originX + edgeLength * sqrt3Half, originY + edgeLength / 2);
    path.closeSubpath();
    return path;
}

ShapeLayer ShapeLayer::closeCross(qreal edgeLength)
{
    const qreal e = edgeLength;
    // The extra 4 leaves 2 on each side, enough for the round caps, which reach 1.25 past the ends
    // of the 2.5 stroke.
    ShapeLayer layer(QSizeF(e + 4, e + 4));
    QPainterPath cross;
    cross.moveTo(0, 0);
    cross.lineTo(e, e);
    cross.moveTo(0, e);
    cross.lineTo(e, 0);
    // Each stroke sits centred in the container.
    const QPointF origin((layer.m_size.width() - e) / 2, (layer.m_size.height() - e) / 2);
    layer.addShape({cross, QColor(), QColor(Qt::darkGray), 2.5, Qt::RoundCap, origin});
    layer.addShape({cross, QColor(), QColor(Qt::white), 2, Qt::RoundCap, origin});
    return layer;
}

ShapeLayer ShapeLayer::circlePlay(const QColor &fillColor, qreal diameter)
{
    const qreal d = diameter;
    ShapeLayer layer(QSizeF(d, d));
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, d, d));
    // The oval and the triangle run opposite ways, so under the non-zero
    // rule the triangle stays clear.
    path.addPath(equilateralTriangle(d / 2, d / 3, d / 4));
    path.setFillRule(Qt::WindingFill);
    layer.addShape({path, fillColor, QColor(), 0, Qt::FlatCap, {}});
    return layer;
}

ShapeLayer ShapeLayer::circle(const QColor &fillColor, qreal radius)
{
    ShapeLayer layer(QSizeF(2 * radius, 2 * radius));
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    layer.addShape({path, fillColor, QColor(), 0, Qt::FlatCap, {}});
    return layer;
}

ShapeLayer ShapeLayer::playTriangle(const QColor &fillColor, qreal edgeLength)
{
    ShapeLayer layer(QSizeF(edgeLength * sqrt3Half, edgeLength));
    layer.addShape({equilateralTriangle(edgeLength, 0, 0), fillColor, QColor(), 0, Qt::FlatCap, {}});
    return layer;
}

ShapeLayer ShapeLayer::pauseBars(const QColor &fillColor, qreal barWidth, qreal height, qreal spacing)
{
    ShapeLayer layer(QSizeF(2 * barWidth + spacing, height));
    for (qreal x : {qreal(0), barWidth + spacing}) {
        QPainterPath bar;
        bar.addRect(QRectF(0, 0, barWidth, height));
        layer.addShape({bar, fillColor, QColor(), 0, Qt::FlatCap, QPointF(x, 0)});
    }
    return layer;
}

ShapeLayer ShapeLayer::rectangle(const QColor &fillColor, QSizeF size)
{
    ShapeLayer layer(size);
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), size));
    layer.addShape({path, fillColor, QColor(), 0, Qt::FlatCap, {}});
    return layer;
}

QImage ShapeLayer::renderedImage(qreal scale) const
{
    // Zero or less asks for the primary screen's ratio, or 1 when there is no screen.
    if (scale <= 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        scale = screen ? screen->devicePixelRatio() : 1;
    }
    // The sizes are the program's own and always positive.
    Q_ASSERT(m_size.width() > 0 && m_size.height() > 0);
    // Rounding up keeps a fractional edge from being cut: a 17.32 by 20 layer at scale 2 becomes
    // 35 by 40 pixels.
    QImage image(QSize(int(std::ceil(m_size.width() * scale)), int(std::ceil(m_size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that it draws in layer units and a 20-unit shape covers 40
    // pixels at scale 2.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape &shape : m_shapes) {
        // Saving and restoring keeps one shape's origin from adding to the next.
        painter.save();
        painter.translate(shape.origin);
        if (shape.fillColor.isValid())
            painter.fillPath(shape.path, shape.fillColor);
        if (shape.strokeColor.isValid()) {
            QPen pen(shape.strokeColor, shape.lineWidth);
            pen.setCapStyle(shape.lineCap);
            painter.strokePath(shape.path, pen);
        }
        painter.restore();
    }
    return image;
}
