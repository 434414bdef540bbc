#include "Platform/Core/ManualAnimationDriver.h"

#include "Platform/Core/DispatchQueue.h"

#include <QCoreApplication>

#include <algorithm>

ManualAnimationDriver::ManualAnimationDriver(QObject *parent) : QAnimationDriver(parent)
{
    install();
}

ManualAnimationDriver::~ManualAnimationDriver()
{
    uninstall();
}

void ManualAnimationDriver::advance(std::chrono::milliseconds by, std::chrono::milliseconds frame)
{
    QCoreApplication::processEvents();
    primeAfterRegistration();
    const qint64 step = std::max<qint64>(1, frame.count());
    qint64 left = by.count();
    while (left > 0) {
        const qint64 now = std::min(step, left);
        left -= now;
        m_elapsed += now;
        if (DispatchQueue::isManualClockOn())
            DispatchQueue::advanceManualClock(std::chrono::milliseconds(now));
        // A stopped driver is left alone: Qt stops it when the last animation
        // ends, and advancing it then would start it again behind the
        // animation timer's back, so the next animation would jump by all
        // the time that passed in between.
        if (isRunning())
            QAnimationDriver::advance();
        // Animations started by a completion or by timed work register on
        // a queued call too.
        QCoreApplication::processEvents();
        primeAfterRegistration();
    }
}

void ManualAnimationDriver::start()
{
    m_elapsed = 0;
    QAnimationDriver::start();
}

void ManualAnimationDriver::primeAfterRegistration()
{
    // An animation that starts reaches the timer in two queued hops (the
    // animation timer, then the unified timer, which starts this driver);
    // each turn of the event loop takes one.
    QCoreApplication::processEvents();
    // The animation timer spends its first tick after animations register
    // on setting its own clock: give it one at the current time, so the
    // time that follows reaches the animations in full. A tick at an
    // unchanged time moves nothing that already runs.
    if (isRunning())
        QAnimationDriver::advance();
}
