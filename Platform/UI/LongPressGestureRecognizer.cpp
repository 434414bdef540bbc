/*
 * Turns a view's mouse events into a long press. A press starts a delayed work item on the main
 * queue; if the button is still held close by when it runs, the state moves to began, and later
 * moves, the release or an interruption report through action(). The event filter returns false
 * throughout, so the view still handles its own mouse events.
 */
#include "Platform/UI/LongPressGestureRecognizer.h"

#include "Platform/Core/DispatchQueue.h"

#include <QLineF>
#include <QMouseEvent>

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
}

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    // Cancels the work item of a press still waiting.
    reset();
}

QPointF LongPressGestureRecognizer::location(const QWidget *widget) const
{
    if (!widget || !m_view || widget == m_view)
        return m_location;
    return widget->mapFromGlobal(m_view->mapToGlobal(m_location));
}

// Back to the idle state from any point. Clearing m_pressed makes later moves and the release do
// nothing until the next press.
void LongPressGestureRecognizer::reset()
{
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    m_pressed = false;
    m_state = GestureState::possible;
}

bool LongPressGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A new press drops whatever is left of the one before, so two timers never run for one
        // recognizer.
        reset();
        m_pressed = true;
        m_pressAt = mouse->position();
        m_location = m_pressAt;
        // The queue may hold the block longer than the recognizer lives, so it checks a guarded
        // pointer.
        QPointer<LongPressGestureRecognizer> self(this);
        m_timer = std::make_shared<DispatchWorkItem>([self] {
            if (!self || !self->m_pressed)
                return;
            self->m_timer.reset();
            self->m_state = GestureState::began;
            Q_EMIT self->action(self);
        });
        DispatchQueue::main().asyncAfter(minimumPressDuration, m_timer);
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_location = mouse->position();
        if (m_state == GestureState::possible) {
            // Measured in a straight line from the press, not along the path. With the limit at
            // 10, a move by (6, 8) is exactly 10 and still counts; (9, 9) is about 12.7 and fails.
            if (QLineF(m_pressAt, m_location).length() > allowableMovement)
                reset();
            return false;
        }
        m_state = GestureState::changed;
        Q_EMIT action(this);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        const bool active = m_state == GestureState::began || m_state == GestureState::changed;
        m_location = mouse->position();
        if (active) {
            m_state = GestureState::ended;
            // A handler may delete the recognizer while it is being told of the end, so members
            // are touched again only if it survived.
            QPointer<LongPressGestureRecognizer> self(this);
            Q_EMIT action(this);
            if (!self)
                return false;
        }
        reset();
        return false;
    }
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // Losing the mouse, the window's activation or visibility ends an active press as
        // cancelled; one that had not begun ends silently.
        if (m_state == GestureState::began || m_state == GestureState::changed) {
            m_state = GestureState::cancelled;
            Q_EMIT action(this);
        }
        reset();
        return false;
    default:
        return false;
    }
}
