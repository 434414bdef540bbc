#include "Platform/UI/Image.h"

#include "Platform/UI/DrawingIconEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QThread>

Image Image::systemName(const QString &name)
{
    Image image;
    image.m_name = name;
    // One icon a name on the interface thread: the sidebar, the tab bar and
    // the toolbar ask for the same pictograms, and each new icon would parse
    // its drawing again and draw its pixmaps again (DrawingIconEngine says
    // what one icon keeps).
    const bool shared = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    static QHash<QString, QIcon> icons;
    if (shared) {
        if (const auto found = icons.constFind(name); found != icons.constEnd()) {
            image.m_icon = *found;
            return image;
        }
    }
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    image.m_icon = QFile::exists(path) ? QIcon(new DrawingIconEngine(path)) : QIcon::fromTheme(name);
    if (shared)
        icons.insert(name, image.m_icon);
    return image;
}

QPixmap Image::pixmap(const QSize &size, const QColor &color, qreal devicePixelRatio) const
{
    QPixmap shape = m_icon.pixmap(size, devicePixelRatio);
    if (shape.isNull())
        return shape;
    QPixmap tinted(shape.size());
    tinted.setDevicePixelRatio(shape.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), shape.size()), color);
    return tinted;
}
