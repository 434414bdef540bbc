#pragma once

#include <QAnimationDriver>

#include <chrono>

// Drives every Qt animation of the process from a clock that only moves
// when a test says so, so "0.3 s after the start" is exact.
//
// While installed, animations stand still until advance(). Each advance
// first lets the event loop run once: a started animation registers with
// the animation timer on a queued call, and a step taken before that would
// not reach it. Time then moves in frames of at most `frame`; with the
// dispatch queues' manual clock on (DispatchQueue::setManualClock), that
// clock moves in the same frames, so timed work and animations stay in step.
class ManualAnimationDriver : public QAnimationDriver {
    Q_OBJECT
public:
    explicit ManualAnimationDriver(QObject *parent = nullptr);
    // Uninstalls itself.
    ~ManualAnimationDriver() override;

    void advance(std::chrono::milliseconds by, std::chrono::milliseconds frame = std::chrono::milliseconds(16));
    // Like Qt's own driver, counts from the latest start: the animation
    // timer adds this to the time at which it started the driver.
    qint64 elapsed() const override { return m_elapsed; }

protected:
    void start() override;

private:
    void primeAfterRegistration();
    qint64 m_elapsed = 0;
};
