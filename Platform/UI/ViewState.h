#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QAbstractAnimation;

// View state kept on plain widgets.
namespace ViewState {

// Opacity through a QGraphicsOpacityEffect (none at 1, so an opaque widget
// costs nothing). A widget below 0.01 lets clicks through to what lies
// beneath, like a hidden one, and takes them again when it comes back;
// its own WA_TransparentForMouseEvents setting is kept apart and restored.
void setAlpha(QWidget *widget, qreal alpha);
qreal alpha(const QWidget *widget);

} // namespace ViewState

enum class AnimationCurve { easeInOut, easeIn, easeOut, linear };

// Animations in the manner "over 0.3 s, after 0.1 s, ease out: these
// changes". The changes are a function of the progress (0 to 1, already
// eased) that sets the values in between, called on every frame and
// with 1 at the end. The completion is told whether the animation ran to
// its end (true) or was stopped first (false); nothing is called once the
// context object is being deleted. Every Qt animation runs on the animation timer,
// which tests step exactly with a ManualAnimationDriver.
namespace Animation {

using Step = std::function<void(qreal progress)>;
using Completion = std::function<void(bool finished)>;

QEasingCurve easing(AnimationCurve curve);

// A zero duration and delay apply the end state at once and report
// completion on the next turn of the event loop. Returns the running
// animation (null in that case); stopping it ends it with finished false.
QPointer<QAbstractAnimation> animate(QObject *context, std::chrono::milliseconds duration,
                                     std::chrono::milliseconds delay, AnimationCurve curve, Step step,
                                     Completion completion = {});

// Fades a widget from its current opacity to `to`.
QPointer<QAbstractAnimation> animateAlpha(QWidget *widget, qreal to, std::chrono::milliseconds duration,
                                          std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                                          AnimationCurve curve = AnimationCurve::easeInOut, Completion completion = {});

} // namespace Animation
