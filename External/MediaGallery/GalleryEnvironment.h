#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// What the gallery asks of its surroundings: the device's orientation, the
// orientations the application supports, the window it shows in.
//
// A desktop reports no device orientation: it stays `portrait` and no change
// is ever announced, and the application supports every orientation, so the
// gallery never turns itself; the window's own resize lays it out again.
// Tests set both to see the turning rules at work.
class GalleryEnvironment : public QObject {
    Q_OBJECT
public:
    enum class DeviceOrientation {
        unknown,
        portrait,
        portraitUpsideDown,
        landscapeLeft,
        landscapeRight,
        faceUp,
        faceDown
    };

    static GalleryEnvironment &shared();

    DeviceOrientation deviceOrientation() const { return m_orientation; }
    // Announces the change (test hook).
    void setDeviceOrientation(DeviceOrientation orientation);
    bool supportsLandscape() const { return m_supportsLandscape; }
    void setSupportsLandscape(bool supports) { m_supportsLandscape = supports; }
    // The screen's native size in pixels, for the notch rule; by default the primary screen's.
    void setNativeScreenSizeOverride(QSize pixels) { m_nativeScreenSize = pixels; }

    // 180 degrees upside down, 90 landscape left, -90 landscape right, else 0; in radians.
    qreal deviceOrientationAngle() const;
    // The bounds the gallery's views take when they turn themselves.
    QRectF rotationAdjustedBounds(const QWidget *window) const;
    bool hasNotch() const;
    static QPointF boundsCenter(const QWidget *view);
    // The application's active window, or null.
    static QWidget *foregroundSceneWindow();

Q_SIGNALS:
    void orientationDidChange();

private:
    GalleryEnvironment() = default;
    DeviceOrientation m_orientation = DeviceOrientation::portrait;
    bool m_supportsLandscape = true;
    QSize m_nativeScreenSize;
};
