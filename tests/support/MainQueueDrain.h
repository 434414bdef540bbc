#pragma once

#include "Platform/Core/DispatchQueue.h"
#include "tests/support/EventLoop.h"

#include <memory>

// Runs the event loop until everything already put on the main queue has run
// (the main queue runs its work in order).
inline bool drainMainQueue(int timeoutMs = 10000)
{
    auto done = std::make_shared<bool>(false);
    DispatchQueue::main().async([done] { *done = true; });
    return runUntil([done] { return *done; }, timeoutMs);
}
