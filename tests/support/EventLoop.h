#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

// Runs the event loop until `done` holds or the time runs out; true when it held.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// For checks that something does NOT happen (a cancelled upload never lands,
// a handler runs only once): runs the event loop for `ms`, so that what is
// still in flight on loopback or on a worker would have arrived. Call it only
// after waiting with runUntil for what could cause the late event (the
// stand-in answered, the first call came); nothing else waits a fixed time.
inline void letLateEventsArrive(int ms = 200)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}
