/*
 * Turns elapsed time into the position of a damped spring and feeds it to an ordinary animation.
 * The formula depends on whether the spring oscillates, and both ends are fixed so that the motion
 * starts at 0 and finishes at exactly 1.
 */
#include "Platform/UI/SpringAnimation.h"

#include <cmath>

qreal SpringAnimation::position(qreal t, qreal damping, qreal initialVelocity)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    const qreal zeta = std::clamp(damping, 0.05, 1.0);
    // Natural frequency such that the envelope has decayed to about 0.1% by the end.
    const qreal omega = 7.0 / zeta;
    const qreal v0 = initialVelocity;
    // Critical damping needs its own formula, as omegaD would be 0 and the division below would
    // fail.
    if (zeta >= 1.0 - 1e-9) {
        // x(t) = 1 - e^(-wt) (1 + (w - v0) t)
        return 1 - std::exp(-omega * t) * (1 + (omega - v0) * t);
    }
    // With damping 0.5 and no initial velocity, omega is 14 and omegaD about 12.1; the position
    // peaks near 1.16 at t = 0.26.
    const qreal omegaD = omega * std::sqrt(1 - zeta * zeta);
    const qreal envelope = std::exp(-zeta * omega * t);
    return 1 - envelope * (std::cos(omegaD * t) + ((zeta * omega - v0) / omegaD) * std::sin(omegaD * t));
}

QPointer<QAbstractAnimation> SpringAnimation::animate(QObject *context, std::chrono::milliseconds duration,
                                                      std::chrono::milliseconds delay, qreal damping,
                                                      qreal initialVelocity, Animation::Step step,
                                                      Animation::Completion completion)
{
    // The linear curve passes time through unchanged, leaving all the easing to position().
    return Animation::animate(
        context, duration, delay, AnimationCurve::linear,
        [step, damping, initialVelocity](qreal t) {
            if (step)
                step(position(t, damping, initialVelocity));
        },
        std::move(completion));
}
