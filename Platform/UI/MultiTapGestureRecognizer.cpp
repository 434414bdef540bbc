/*
 * Recognises taps by watching a view's mouse events through an event filter that always lets them
 * pass on. A press arms the recogniser, too much movement disarms it, and a release inside the
 * view completes the tap. A single tap that waits for another recogniser is held as a delayed work
 * item, which a second press, the other's recognition, disabling or destruction cancels.
 */
#include "Platform/UI/MultiTapGestureRecognizer.h"

#include "Platform/Core/DispatchQueue.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

// Tap counts outside the range are pulled in: 0 becomes 1 and 3 becomes 2.
MultiTapGestureRecognizer::MultiTapGestureRecognizer(QWidget *view, int taps)
    : QObject(view), m_view(view), m_taps(std::clamp(taps, 1, 2))
{
    view->installEventFilter(this);
}

MultiTapGestureRecognizer::~MultiTapGestureRecognizer()
{
    cancelPending();
}

QPointF MultiTapGestureRecognizer::location(const QWidget *widget) const
{
    if (!widget || !m_view || widget == m_view)
        return m_location;
    // Going through global coordinates works even when the two widgets are not parent and child.
    return widget->mapFromGlobal(m_view->mapToGlobal(m_location));
}

void MultiTapGestureRecognizer::requireToFail(MultiTapGestureRecognizer *other)
{
    // The old connection is dropped first, so an earlier recogniser can no longer cancel taps
    // here. Passing null ends the waiting.
    if (m_waitsFor)
        disconnect(m_waitsFor, nullptr, this, nullptr);
    m_waitsFor = other;
    if (other)
        connect(other, &MultiTapGestureRecognizer::recognized, this, [this] { cancelPending(); });
}

void MultiTapGestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A press begun before the switch must not complete a tap after it.
    m_pressed = false;
    m_secondPress = false;
    cancelPending();
}

void MultiTapGestureRecognizer::cancelPending()
{
    if (m_pending) {
        m_pending->cancel();
        m_pending.reset();
    }
}

bool MultiTapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        // Qt delivers the second press of a double click as MouseButtonDblClick instead of a
        // further press.
        m_secondPress = event->type() == QEvent::MouseButtonDblClick;
        m_pressAt = mouse->position();
        // A second press means the first tap was not a single one.
        if (m_secondPress && m_waitsFor)
            cancelPending();
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The distance is the sum of both axes: with a limit of 10, a move by 6 and 5 gives 11 and
        // ends the tap.
        if (m_pressed && (mouse->position() - m_pressAt).manhattanLength() > QApplication::startDragDistance()) {
            m_pressed = false;
            m_secondPress = false;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        const bool second = m_secondPress;
        m_pressed = false;
        m_secondPress = false;
        if (!m_view->rect().contains(mouse->position().toPoint()))
            return false;
        if (m_taps == 2) {
            if (second) {
                m_location = mouse->position();
                Q_EMIT recognized(this);
            }
            return false;
        }
        // The second release of a double click is no new single tap, so a double click reports
        // once.
        if (second)
            return false;
        m_location = mouse->position();
        if (!m_waitsFor) {
            Q_EMIT recognized(this);
            return false;
        }
        cancelPending();
        // The work item may outlive the recogniser, so it holds a guarded pointer.
        QPointer<MultiTapGestureRecognizer> self(this);
        m_pending = std::make_shared<DispatchWorkItem>([self] {
            if (self) {
                // Cleared before the signal, so that handlers find no tap pending.
                self->m_pending.reset();
                Q_EMIT self->recognized(self);
            }
        });
        DispatchQueue::main().asyncAfter(
            std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()), m_pending);
        return false;
    }
    default:
        return false;
    }
}
