/*
 * Fades widgets and runs timed changes on Qt's animation timer. setAlpha() keeps a widget's
 * opacity in a graphics effect and its former mouse setting in a dynamic property, so the state
 * lives on the widget and alpha() can read the opacity back. animateAlpha() reads the starting
 * opacity once and hands animate() a step that calls setAlpha(). animate() covers delay and
 * duration with one animation parented to the context object, which removes itself once it stops.
 */
#include "Platform/UI/ViewState.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace {

constexpr qreal clickThroughBelow = 0.01;
const char *const ownTransparencyProperty = "tepoOwnMouseTransparency";

} // namespace

void ViewState::setAlpha(QWidget *widget, qreal alpha)
{
    if (!widget)
        return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    // A widget holds one graphics effect. An effect of another kind reads as null here: at full
    // opacity it stays, below that the new opacity effect replaces it.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr); // deletes it
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }

    const bool clickThrough = alpha < clickThroughBelow;
    const QVariant own = widget->property(ownTransparencyProperty);
    // The stored property doubles as the flag that click-through is on. Going from 0.005 to 0
    // finds it valid and saves nothing, so the attribute set here is not mistaken for the widget's
    // own setting.
    if (clickThrough && !own.isValid()) {
        widget->setProperty(ownTransparencyProperty, widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else if (!clickThrough && own.isValid()) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, own.toBool());
        // An invalid QVariant removes the dynamic property, so the next fade-out saves the setting
        // afresh.
        widget->setProperty(ownTransparencyProperty, QVariant());
    }
}

qreal ViewState::alpha(const QWidget *widget)
{
    if (!widget)
        return 1.0;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QEasingCurve Animation::easing(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::easeIn:
        return QEasingCurve(QEasingCurve::InQuad);
    case AnimationCurve::easeOut:
        return QEasingCurve(QEasingCurve::OutQuad);
    case AnimationCurve::linear:
        return QEasingCurve(QEasingCurve::Linear);
    case AnimationCurve::easeInOut:
        break;
    }
    return QEasingCurve(QEasingCurve::InOutQuad);
}

QPointer<QAbstractAnimation> Animation::animate(QObject *context, std::chrono::milliseconds duration,
                                                std::chrono::milliseconds delay, AnimationCurve curve, Step step,
                                                Completion completion)
{
    if (!context)
        return nullptr;
    if (duration.count() <= 0 && delay.count() <= 0) {
        if (step)
            step(1.0);
        // Queued, so the completion runs after animate() has returned, and is dropped if the
        // context is deleted first.
        if (completion)
            QMetaObject::invokeMethod(
                context, [completion] { completion(true); }, Qt::QueuedConnection);
        return nullptr;
    }
    // One animation over delay and duration together: a paused group
    // would run on a wall-clock timer of its own, out of reach of the
    // test driver.
    const qint64 delayMs = std::max<qint64>(0, delay.count());
    const qint64 durationMs = std::max<qint64>(0, duration.count());
    auto *animation = new QVariantAnimation(context);
    // These values only make valueChanged fire as time passes; the step works from currentTime()
    // instead.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(delayMs + durationMs));
    if (step) {
        QObject::connect(animation, &QVariantAnimation::valueChanged, context,
                         [animation, step, delayMs, durationMs, easingCurve = easing(curve)](const QVariant &) {
                             const qint64 time = animation->currentTime();
                             if (time < delayMs)
                                 return;
                             // With a delay of 100 ms and a duration of 300 ms, a time of 250 ms
                             // gives (250 - 100) / 300 = 0.5, which easeOut turns into 0.75. With
                             // no duration the step goes straight to 1 once the delay is over.
                             const qreal linear = durationMs > 0 ? qreal(time - delayMs) / qreal(durationMs) : 1.0;
                             step(easingCurve.valueForProgress(std::clamp(linear, 0.0, 1.0)));
                         });
    }
    // The total is kept here: an animation deleted while it runs (with its
    // context) reports its stop from its base destructor, where asking it
    // for its duration would call a pure virtual function.
    const qint64 totalMs = delayMs + durationMs;
    // A widget deletes its children before its connections go: a context
    // on its way out says so first, and its completion is not called.
    auto contextGoing = std::make_shared<bool>(false);
    QObject::connect(context, &QObject::destroyed, animation, [contextGoing] { *contextGoing = true; });
    QObject::connect(animation, &QAbstractAnimation::stateChanged, context,
                     [animation, completion, totalMs, contextGoing](QAbstractAnimation::State state) {
                         if (state != QAbstractAnimation::Stopped)
                             return;
                         if (*contextGoing)
                             return;
                         // stop() leaves the current time where it was: an animation stopped at
                         // 250 of 400 ms reports false, a full run reaches 400 and reports true.
                         const bool finished = animation->currentTime() >= totalMs;
                         if (completion)
                             completion(finished);
                         // Deferred because the animation is still emitting this signal.
                         animation->deleteLater();
                     });
    animation->start();
    return animation;
}

QPointer<QAbstractAnimation> Animation::animateAlpha(QWidget *widget, qreal to, std::chrono::milliseconds duration,
                                                     std::chrono::milliseconds delay, AnimationCurve curve,
                                                     Completion completion)
{
    if (!widget)
        return nullptr;
    // Read now, not after the delay. From 0.2 to 1.0, a progress of 0.5 sets 0.6.
    const qreal from = ViewState::alpha(widget);
    QPointer<QWidget> target = widget;
    return animate(
        widget, duration, delay, curve,
        [target, from, to](qreal progress) {
            if (target)
                ViewState::setAlpha(target, from + (to - from) * progress);
        },
        std::move(completion));
}
