#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

// A small picture made of filled or stroked paths, drawn at run time: the
// gallery ships no image files for its controls.
class ShapeLayer {
public:
    struct Shape {
        QPainterPath path;
        QColor fillColor;   // none when invalid
        QColor strokeColor; // none when invalid
        qreal lineWidth = 0;
        Qt::PenCapStyle lineCap = Qt::FlatCap;
        QPointF origin; // where the shape's own (0, 0) lies in the layer
    };

    explicit ShapeLayer(QSizeF size = {}) : m_size(size) {}

    QSizeF size() const { return m_size; }
    const QList<Shape> &shapes() const { return m_shapes; }
    void addShape(Shape shape) { m_shapes.append(std::move(shape)); }

    // A cross of edge e: a dark grey stroke of 2.5 under a white one of 2, in an (e + 4) square.
    static ShapeLayer closeCross(qreal edgeLength);
    // A disc of diameter d with a see-through play triangle (edge d / 2 at (d / 3, d / 4)).
    static ShapeLayer circlePlay(const QColor &fillColor, qreal diameter);
    static ShapeLayer circle(const QColor &fillColor, qreal radius);
    // A right-pointing triangle of edge e, e x sqrt(3) / 2 wide.
    static ShapeLayer playTriangle(const QColor &fillColor, qreal edgeLength);
    static ShapeLayer pauseBars(const QColor &fillColor, qreal barWidth, qreal height, qreal spacing);
    // Filled rectangle of the size (track images).
    static ShapeLayer rectangle(const QColor &fillColor, QSizeF size);

    // Down the left side from (x, y), to the tip at the right, and closed.
    static QPainterPath equilateralTriangle(qreal edgeLength, qreal originX, qreal originY);

    // The layer drawn into a transparent image of its size at `scale`
    // (device pixels per point), which the image carries as its ratio.
    QImage renderedImage(qreal scale = 0) const;

private:
    QSizeF m_size;
    QList<Shape> m_shapes;
};
