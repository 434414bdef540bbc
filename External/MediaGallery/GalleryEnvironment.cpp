/*
 * Answers questions of orientation, screen size and window geometry for the gallery from one
 * shared object. The setter stores the new orientation before it signals, so a slot that reads it
 * back gets the new value. A stored pixel size takes the place of the primary screen's when one
 * has been set.
 */
#include "External/MediaGallery/GalleryEnvironment.h"

#include <QApplication>
#include <QScreen>

#include <numbers>

GalleryEnvironment &GalleryEnvironment::shared()
{
    // Allocated on first use and not deleted, so no QObject destructor runs at exit after the
    // application object has gone.
    static GalleryEnvironment *environment = new GalleryEnvironment;
    return *environment;
}

void GalleryEnvironment::setDeviceOrientation(DeviceOrientation orientation)
{
    m_orientation = orientation;
    Q_EMIT orientationDidChange();
}

qreal GalleryEnvironment::deviceOrientationAngle() const
{
    constexpr qreal degree = std::numbers::pi / 180;
    switch (m_orientation) {
    case DeviceOrientation::portraitUpsideDown:
        return 180 * degree;
    case DeviceOrientation::landscapeLeft:
        return 90 * degree;
    case DeviceOrientation::landscapeRight:
        return -90 * degree;
    default:
        return 0;
    }
}

QRectF GalleryEnvironment::rotationAdjustedBounds(const QWidget *window) const
{
    if (!window) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? QRectF(QPointF(0, 0), QSizeF(screen->size())) : QRectF();
    }
    const QRectF bounds(QPointF(0, 0), QSizeF(window->size()));
    const bool landscape =
        m_orientation == DeviceOrientation::landscapeLeft || m_orientation == DeviceOrientation::landscapeRight;
    // A 400 by 800 window gives 800 by 400 here.
    if (!m_supportsLandscape && landscape)
        return QRectF(0, 0, bounds.height(), bounds.width());
    return bounds;
}

bool GalleryEnvironment::hasNotch() const
{
    QSize pixels = m_nativeScreenSize;
    // An unset override is QSize(-1, -1), which counts as empty; the screen's logical size times
    // its ratio then gives pixels.
    if (pixels.isEmpty()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            pixels = screen->size() * screen->devicePixelRatio();
    }
    return pixels == QSize(1125, 2436);
}

QPointF GalleryEnvironment::boundsCenter(const QWidget *view)
{
    return view ? QPointF(view->width() / 2.0, view->height() / 2.0) : QPointF();
}

QWidget *GalleryEnvironment::foregroundSceneWindow()
{
    return QApplication::activeWindow();
}
