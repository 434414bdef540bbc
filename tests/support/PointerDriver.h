#pragma once

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointF>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

// Exported by Qt GUI for its test library: a mouse event as the window
// system hands it over, with the given timestamp.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

// Mouse, touchpad scroll and pinch input as the window system delivers it,
// with timestamps the test chooses, so speeds of drags are exact. Points are
// in the coordinates of `widget`; the events go through the widget's window.
class PointerDriver {
public:
    explicit PointerDriver(QWidget *widget) : m_widget(widget) {}

    qint64 now() const { return m_time; }
    void wait(qint64 ms) { m_time += ms; }

    void press(QPointF at) { send(at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress); }
    void moveTo(QPointF at, qint64 afterMs = 16)
    {
        m_time += afterMs;
        send(at, m_buttons, Qt::NoButton, QEvent::MouseMove);
    }
    void release(QPointF at, qint64 afterMs = 0)
    {
        m_time += afterMs;
        send(at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
    void click(QPointF at)
    {
        press(at);
        release(at, 30);
        m_time += 400;
    }
    void doubleClick(QPointF at)
    {
        press(at);
        release(at, 30);
        m_time += 60;
        press(at);
        release(at, 30);
        m_time += 400;
    }
    // A drag from `from` by `by` in `steps` moves over `durationMs`, released at the end.
    void drag(QPointF from, QPointF by, qint64 durationMs, int steps = 8)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + by * (qreal(i) / steps), durationMs / steps);
        release(from + by);
    }
    // Two fingers on a touchpad: a scroll with phases, `by` in pixels.
    void touchpadSwipe(QPointF at, QPointF by, qint64 durationMs, int steps = 8)
    {
        wheel(at, {}, Qt::ScrollBegin);
        for (int i = 0; i < steps; ++i) {
            m_time += durationMs / steps;
            wheel(at, (by / steps).toPoint(), Qt::ScrollUpdate);
        }
        wheel(at, {}, Qt::ScrollEnd);
    }
    void ctrlWheel(QPointF at, int angle)
    {
        m_time += 16;
        QWheelEvent event(at, m_widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        deliver(at, &event);
    }
    // A touchpad pinch: begin, one zoom step of `delta` (0.5 is 50% larger), end.
    void pinch(QPointF at, qreal delta)
    {
        for (auto [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, delta},
                                   std::pair{Qt::EndNativeGesture, 0.0}}) {
            m_time += 16;
            QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                      m_widget->mapToGlobal(at), value, QPointF());
            deliver(at, &event);
        }
    }

private:
    QWindow *window() const { return m_widget->window()->windowHandle(); }
    QPointF mapToWindow(QPointF at) const { return m_widget->mapTo(m_widget->window(), at); }
    // Wheel and gesture events go to the widget under the point, as Qt's own
    // delivery does, and travel outwards from there.
    void deliver(QPointF at, QInputEvent *event)
    {
        event->setTimestamp(ulong(m_time));
        QWidget *top = m_widget->window();
        const QPoint inTop = m_widget->mapTo(top, at.toPoint());
        QWidget *target = top->childAt(inTop);
        if (!target)
            target = top;
        const QPointF local = target->mapFrom(top, QPointF(inTop));
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            QWheelEvent moved(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
            moved.setTimestamp(ulong(m_time));
            QSpontaneKeyEvent::setSpontaneous(&moved);
            QApplication::sendEvent(target, &moved);
        } else {
            auto *gesture = static_cast<QNativeGestureEvent *>(event);
            QNativeGestureEvent moved(gesture->gestureType(), gesture->pointingDevice(), gesture->fingerCount(), local,
                                      local, gesture->globalPosition(), gesture->value(), gesture->delta());
            moved.setTimestamp(ulong(m_time));
            QSpontaneKeyEvent::setSpontaneous(&moved);
            QApplication::sendEvent(target, &moved);
        }
        QCoreApplication::processEvents();
    }
    void wheel(QPointF at, QPoint pixels, Qt::ScrollPhase phase)
    {
        QWheelEvent event(at, m_widget->mapToGlobal(at), pixels, pixels * 2, Qt::NoButton, Qt::NoModifier, phase,
                          false);
        deliver(at, &event);
    }
    void send(QPointF at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type)
    {
        m_buttons = buttons;
        qt_handleMouseEvent(window(), mapToWindow(at), m_widget->mapToGlobal(at), buttons, button, type, Qt::NoModifier,
                            int(m_time));
        QCoreApplication::processEvents();
    }

    QWidget *m_widget;
    qint64 m_time = 100000;
    Qt::MouseButtons m_buttons;
};
