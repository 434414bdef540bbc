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
    // The animation timer spends its first tick after animations register
    // on setting its own clock: give it one at the current time, so the
    // time that follows reaches the animations in full. A tick at an
    // unchanged time moves nothing that already runs.
    QAnimationDriver::advance();
}
