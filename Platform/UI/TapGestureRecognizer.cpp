/*
 * Filters the view's mouse events through a small state machine: a left press arms it, moving too
 * far disarms it, and a left release inside the view while armed stores the position and emits
 * recognized().
 */
#include "Platform/UI/TapGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>

TapGestureRecognizer::TapGestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
}

// Another widget's position goes through global coordinates, so it need not be related to the
// view.
QPointF TapGestureRecognizer::location(const QWidget *widget) const
{
    if (!widget || !m_view || widget == m_view)
        return m_location;
    return widget->mapFromGlobal(m_view->mapToGlobal(m_location));
}

// Forgets a press in progress, so its release cannot count as a tap after a quick off and on.
void TapGestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_pressed = false;
}

bool TapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click starts a tap of its own.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_pressAt = mouse->position();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Both axes add up: with a drag distance of 10, moving 6 across and 5 down gives 11 and
        // ends the tap.
        if (m_pressed && (mouse->position() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
            m_pressed = false;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        if (!m_view->rect().contains(mouse->position().toPoint()))
            return true;
        m_location = mouse->position();
        Q_EMIT recognized(this);
        return true;
    }
    default:
        return false;
    }
}
