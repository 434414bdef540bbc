#pragma once

#include "Platform/UI/ViewState.h"

#include <chrono>

// Animations that settle like a damped spring, in the manner of
// Animation::animate: the step gets the spring's position (0 at the start,
// 1 at rest; below 1 damping overshoots), and 1 exactly at the end.
namespace SpringAnimation {

// The position at `t` (0 to 1 of the duration) of a spring with damping
// ratio `damping` (1: no bounce) and `initialVelocity` (in distances per
// duration), tuned to have settled by t = 1.
qreal position(qreal t, qreal damping, qreal initialVelocity);

QPointer<QAbstractAnimation> animate(QObject *context, std::chrono::milliseconds duration,
                                     std::chrono::milliseconds delay, qreal damping, qreal initialVelocity,
                                     Animation::Step step, Animation::Completion completion = {});

} // namespace SpringAnimation
