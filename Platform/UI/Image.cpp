/*
 * Resolves a symbol to an icon once, when the image is made, and colours a fresh pixmap on each
 * request.
 */
#include "Platform/UI/Image.h"

#include <QFile>
#include <QPainter>

Image Image::systemName(const QString &name)
{
    Image image;
    image.m_name = name;
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    image.m_icon = QFile::exists(path) ? QIcon(path) : QIcon::fromTheme(name);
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
