/*
 * Turns keyboard notifications into a bottom margin on a view. A frame change is measured against
 * the view's rectangle in its window, and the overlap becomes a target that an animation
 * approaches step by step, while hiding goes straight to zero. Both end in setConstant(), which
 * stores the overlap, rewrites the margin and moves the strip, so the three agree. A resize of the
 * view only moves the strip, since the margin does not depend on the view's size.
 */
#include "TepoUIKit/View/KeyboardLayoutGuide.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLayout>
#include <QRect>
#include <QThread>
#include <QVariantAnimation>

namespace {

constexpr int guideHeight = 1;
constexpr double defaultDuration = 0.25;

QEasingCurve::Type easing(uint curve)
{
    switch (curve) {
    case 0:
        return QEasingCurve::InOutQuad;
    case 1:
        return QEasingCurve::InQuad;
    case 2:
        return QEasingCurve::OutQuad;
    case 3:
        return QEasingCurve::Linear;
    default:
        return QEasingCurve::OutCubic; // the keyboard's own curve
    }
}

// The stored type has to match exactly. An absent or foreign value gives none, which leaves the
// guide where it is, and not an empty rectangle, which would count as no overlap and drop the
// guide to the bottom.
std::optional<QRect> rectangle(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QRect>())
        return value.toRect();
    if (value.metaType() == QMetaType::fromType<QRectF>())
        return value.toRectF().toAlignedRect();
    return std::nullopt;
}

} // namespace

KeyboardLayoutGuide::KeyboardLayoutGuide(QWidget *view, NotificationCenter &notificationCenter, QObject *parent)
    : QObject(parent), m_notificationCenter(notificationCenter), m_view(view)
{
    auto *guide = new QWidget(view);
    guide->setObjectName(identifier);
    guide->setAttribute(Qt::WA_TransparentForMouseEvents);
    guide->setFocusPolicy(Qt::NoFocus);
    m_topGuide = guide;
    view->installEventFilter(this);
    // Gives the view its one-point margin from the start, before any notification comes.
    setConstant(0);
    guide->show();

    // Notifications are observed from any sender; ones posted off the main
    // thread are handled on it.
    const auto onMain = [this](void (KeyboardLayoutGuide::*handler)(const Notification &)) {
        // The guide may be destroyed between a post and its queued delivery, so it is looked up
        // again when the handler is about to run.
        QPointer<KeyboardLayoutGuide> self(this);
        return [self, handler](const Notification &notification) {
            if (!self)
                return;
            if (QThread::currentThread() == self->thread()) {
                (self.data()->*handler)(notification);
                return;
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, handler, notification] {
                    if (self)
                        (self.data()->*handler)(notification);
                },
                Qt::QueuedConnection);
        };
    };
    m_frameObserver = m_notificationCenter.addObserver(keyboardWillChangeFrameNotification, {},
                                                       onMain(&KeyboardLayoutGuide::keyboardWillChangeFrame));
    m_hideObserver = m_notificationCenter.addObserver(keyboardWillHideNotification, {},
                                                      onMain(&KeyboardLayoutGuide::keyboardWillHide));
}

KeyboardLayoutGuide::~KeyboardLayoutGuide()
{
    m_notificationCenter.removeObserver(m_frameObserver);
    m_notificationCenter.removeObserver(m_hideObserver);
    // A view destroyed first takes its child strip with it. Both pointers then read null, and the
    // delete below does nothing.
    if (m_view)
        m_view->removeEventFilter(this);
    delete m_topGuide;
}

int KeyboardLayoutGuide::top() const
{
    if (!m_view)
        return 0;
    // With a view 600 high and an overlap of 200 this is 600 - 200 - 1 = 399. The bottom margin is
    // then 201, so the content ends exactly where the strip begins.
    return m_view->height() - qRound(m_constant) - guideHeight;
}

bool KeyboardLayoutGuide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void KeyboardLayoutGuide::keyboardWillChangeFrame(const Notification &notification)
{
    QWidget *view = m_view;
    // A view that is not on screen has nothing to keep clear.
    if (!view || !view->window()->isVisible())
        return;
    const std::optional<QRect> keyboard = rectangle(notification.userInfo.value(frameEndUserInfoKey));
    if (!keyboard)
        return;
    const uint curve = notification.userInfo.value(animationCurveUserInfoKey, 0u).toUInt();
    bool hasDuration = false;
    double duration = notification.userInfo.value(animationDurationUserInfoKey).toDouble(&hasDuration);
    if (!hasDuration)
        duration = defaultDuration;

    // The view's frame in the window, met with the keyboard's.
    QWidget *window = view->window();
    // Both rectangles are in window coordinates. A view from y 50 to 600 and a keyboard from y 400
    // to 600 overlap by 200; a keyboard that misses the view gives 0.
    const QRect frameInWindow(view->mapTo(window, QPoint(0, 0)), view->size());
    const QRect overlap = frameInWindow.intersected(*keyboard);
    const qreal target = overlap.isEmpty() ? 0 : overlap.height();

    // Two running animations would both write the constant. The new one starts from the current
    // constant, so a change halfway goes on from where the strip stands.
    if (m_animation)
        m_animation->stop();
    const int ms = qMax(0, qRound(duration * 1000));
    if (ms == 0) {
        setConstant(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(ms);
    animation->setEasingCurve(easing(curve));
    animation->setStartValue(m_constant);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setConstant(value.toReal()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KeyboardLayoutGuide::keyboardWillHide(const Notification &)
{
    if (m_animation)
        m_animation->stop();
    setConstant(0);
}

void KeyboardLayoutGuide::setConstant(qreal constant)
{
    m_constant = constant;
    if (!m_view)
        return;
    QMargins margins = m_view->contentsMargins();
    // Rounded as in top(), so that margin and strip cannot differ by a point.
    margins.setBottom(qRound(constant) + guideHeight);
    m_view->setContentsMargins(margins);
    place();
    // Moves the content in the same step as the strip instead of at the next layout event.
    if (QLayout *layout = m_view->layout())
        layout->activate();
}

void KeyboardLayoutGuide::place()
{
    if (m_view && m_topGuide)
        m_topGuide->setGeometry(0, top(), m_view->width(), guideHeight);
}
