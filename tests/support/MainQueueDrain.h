#pragma once

#include "Platform/Core/DispatchQueue.h"
#include "tests/support/EventLoop.h"

#include <QThreadPool>

#include <memory>

// Runs the event loop until everything already put on the main queue has run
// (the main queue runs its work in order).
inline bool drainMainQueue(int timeoutMs = 10000)
{
    auto done = std::make_shared<bool>(false);
    DispatchQueue::main().async([done] { *done = true; });
    return runUntil([done] { return *done; }, timeoutMs);
}

// Waits until the global pool has run everything it was given, then drains
// the main queue, so work a worker handed back to the main thread has run
// too: after it, a step that would follow a background read has happened.
inline bool drainGlobalQueueAndMainQueue(int timeoutMs = 10000)
{
    if (!QThreadPool::globalInstance()->waitForDone(timeoutMs))
        return false;
    return drainMainQueue(timeoutMs);
}
