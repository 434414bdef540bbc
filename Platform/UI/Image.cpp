#include "Platform/UI/Image.h"

#include "Platform/Core/DrawingIconEngine.h"

#include <QPainter>

Image Image::systemName(const QString &name)
{
    Image image;
    image.m_name = name;
    // Shipped drawings are shared with every other place that shows them
    // (DrawingIconEngine::shipped), so none is parsed or drawn twice.
    image.m_icon = DrawingIconEngine::shipped(name);
    if (image.m_icon.isNull())
        image.m_icon = QIcon::fromTheme(name);
    return image;
}

QPixmap Image::pixmap(const QSize &size, const QColor &color, qreal devicePixelRatio) const
{
    QPixmap shape = m_icon.pixmap(size, devicePixelRatio);
    if (shape.isNull())
        return shape;
    // The icon may deliver another size than asked for, so the copy follows the delivered shape.
    QPixmap tinted(shape.size());
    tinted.setDevicePixelRatio(shape.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, shape);
    // Keeps the shape's transparency and replaces its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), shape.size()), color);
    return tinted;
}
