/*
 * Turns left-button mouse events and phased wheel events, seen through an event filter, into one
 * sequence of press, move and release. Moves just gather samples until the drag distance is
 * reached and `shouldBegin` agrees; then the recogniser takes the shared `claim` and emits
 * `action` on each step. finish emits the closing state before reset clears it, so listeners must
 * read translation and velocity during the signal.
 */
#include "Platform/UI/PanGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// One drag is seen by every recogniser on the way from the innermost view
// out; the first to begin takes it for the rest of the drag.
struct DragClaim {
    // Compared to identify the press, never dereferenced.
    const QEvent *pressEvent = nullptr;
    qint64 pressTime = -1;
    PanGestureRecognizer *owner = nullptr;
};
DragClaim claim;

constexpr qint64 velocityWindowMs = 100;

bool isNewDrag(const QEvent *event, qint64 time)
{
    // The same press seen again keeps its owner; a different one clears it. The time is compared
    // too, since a later event can reuse the address.
    if (claim.pressEvent == event && claim.pressTime == time)
        return false;
    claim = {event, time, nullptr};
    return true;
}

} // namespace

PanGestureRecognizer::PanGestureRecognizer(QWidget *view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    m_wheelClock.start();
}

PanGestureRecognizer::~PanGestureRecognizer()
{
    // Keeps the shared claim from pointing at a destroyed recogniser.
    if (claim.owner == this)
        claim.owner = nullptr;
}

void PanGestureRecognizer::setTranslation(QPointF translation)
{
    // After a move of 30, setting the translation to 0 stores an offset of -30, so a further move
    // of 5 reports 5.
    m_translationOffset = translation - (m_current - m_start);
    m_translation = translation;
    // Velocity reads zero until two more samples arrive.
    m_samples.clear();
}

QPointF PanGestureRecognizer::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample &last = m_samples.last();
    const Sample *first = &m_samples.first();
    for (const Sample &sample : m_samples) {
        // Picks the oldest sample in the window: with times 0, 50, 120 and 140, it measures from
        // 50 to 140.
        if (last.time - sample.time <= velocityWindowMs) {
            first = &sample;
            break;
        }
    }
    // After a pause the last sample may be alone in the window. The one before it is used then, so
    // 10 points over 200 ms give 50 per second.
    if (first == &last)
        first = &m_samples[m_samples.size() - 2];
    // At least 1 ms, so equal timestamps do not divide by zero.
    const qint64 dt = std::max<qint64>(1, last.time - first->time);
    return (last.position - first->position) * (1000.0 / qreal(dt));
}

QPointF PanGestureRecognizer::location(const QWidget *widget) const
{
    const QWidget *in = widget ? widget : m_view.data();
    if (!in)
        return m_current;
    return in->mapFromGlobal(m_current);
}

void PanGestureRecognizer::setEnabled(bool enabled)
{
    if (!enabled)
        cancel();
    m_enabled = enabled;
}

void PanGestureRecognizer::cancel()
{
    if (m_state == GestureState::began || m_state == GestureState::changed)
        finish(GestureState::cancelled);
    else
        reset();
}

void PanGestureRecognizer::addSample(QPointF global, qint64 time)
{
    m_samples.append({time, global});
    // Keeps about 400 ms of history, but at least two samples, as velocity needs a pair.
    while (m_samples.size() > 2 && time - m_samples.first().time > 4 * velocityWindowMs)
        m_samples.removeFirst();
}

void PanGestureRecognizer::press(QPointF global, qint64 time)
{
    reset();
    m_tracking = true;
    m_start = global;
    m_current = global;
    addSample(global, time);
}

// Returns true when the event is consumed, which keeps it from the view.
bool PanGestureRecognizer::move(QPointF global, qint64 time)
{
    if (!m_tracking || m_refused)
        return false;
    m_current = global;
    addSample(global, time);
    if (m_state == GestureState::possible) {
        if (claim.owner && claim.owner != this) {
            // A refusal lasts until reset, so later moves of this drag are ignored.
            m_refused = true;
            return false;
        }
        // Too short is not a refusal; the next move is tested again from the same start.
        if ((global - m_start).manhattanLength() < QApplication::startDragDistance())
            return false;
        if (shouldBegin && !shouldBegin(this)) {
            m_refused = true;
            return false;
        }
        claim.owner = this;
        m_translation = global - m_start;
        m_state = GestureState::began;
        Q_EMIT action(this);
        return true;
    }
    m_translation = (global - m_start) + m_translationOffset;
    m_state = GestureState::changed;
    Q_EMIT action(this);
    return true;
}

bool PanGestureRecognizer::release(QPointF global, qint64 time)
{
    if (!m_tracking)
        return false;
    const bool active = m_state == GestureState::began || m_state == GestureState::changed;
    // A press that never became a drag is not consumed, so an ordinary click still reaches the
    // view.
    if (!active) {
        reset();
        return false;
    }
    // Releasing in place adds no sample, leaving the velocity as the last moves made it.
    if (global != m_current) {
        m_current = global;
        addSample(global, time);
        m_translation = (global - m_start) + m_translationOffset;
    }
    finish(GestureState::ended);
    return true;
}

void PanGestureRecognizer::finish(GestureState state)
{
    m_state = state;
    QPointer<PanGestureRecognizer> self(this);
    Q_EMIT action(this);
    // A listener may delete the recogniser during the signal.
    if (self)
        reset();
}

void PanGestureRecognizer::reset()
{
    m_state = GestureState::possible;
    m_tracking = false;
    m_refused = false;
    m_fromWheel = false;
    m_translation = {};
    m_translationOffset = {};
    m_samples.clear();
    if (claim.owner == this)
        claim.owner = nullptr;
}

bool PanGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        isNewDrag(event, qint64(mouse->timestamp()));
        press(mouse->globalPosition(), qint64(mouse->timestamp()));
        // The press passes through, so the view and outer recognisers see it as well.
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_tracking || m_fromWheel)
            return false;
        if (!(mouse->buttons() & Qt::LeftButton)) {
            // The release went elsewhere.
            cancel();
            return false;
        }
        return move(mouse->globalPosition(), qint64(mouse->timestamp()));
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_fromWheel)
            return false;
        return release(mouse->globalPosition(), qint64(mouse->timestamp()));
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier)
            return false;
        const qint64 time = qint64(wheel->timestamp());
        const QPointF delta = QPointF(wheel->pixelDelta());
        switch (wheel->phase()) {
        case Qt::ScrollBegin:
            isNewDrag(event, time);
            press(wheel->globalPosition(), time);
            // Must follow press, whose reset clears this flag.
            m_fromWheel = true;
            return false;
        case Qt::ScrollUpdate:
            if (!m_tracking || !m_fromWheel)
                return false;
            // The scroll deltas move an imagined pointer on from the last position.
            return move(m_current + delta, time);
        case Qt::ScrollEnd:
            if (!m_tracking || !m_fromWheel)
                return false;
            return release(m_current + delta, time);
        // Wheel events in other phases, such as those of a plain mouse wheel, start no drag.
        default:
            return false;
        }
    }
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        cancel();
        return false;
    default:
        return false;
    }
}
