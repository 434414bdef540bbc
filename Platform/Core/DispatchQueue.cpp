#include "Platform/Core/DispatchQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <map>

void DispatchWorkItem::perform()
{
    if (!m_cancelled && m_block)
        m_block();
}

namespace {

struct ManualClock {
    QMutex mutex;
    bool on = false;
    std::chrono::milliseconds now{0};
    std::multimap<std::chrono::milliseconds, std::pair<DispatchQueue *, std::function<void()>>> pending;
};

ManualClock &manualClock()
{
    static ManualClock clock;
    return clock;
}

void postToMain(std::function<void()> block)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

} // namespace

DispatchQueue &DispatchQueue::main()
{
    static DispatchQueue queue(nullptr);
    return queue;
}

DispatchQueue &DispatchQueue::global(QoS)
{
    static DispatchQueue queue(QThreadPool::globalInstance());
    return queue;
}

namespace {

std::atomic_bool shuttingDown = false;
QThreadPool *mediaPool = nullptr;

// Runs while the application object is destroyed, before the statics go:
// media work still running is told to stop and waited for, so it never
// reaches a global pool or the main queue after they have gone.
void drainMediaPool()
{
    shuttingDown = true;
    if (mediaPool)
        mediaPool->waitForDone();
}

} // namespace

DispatchQueue &DispatchQueue::media()
{
    static DispatchQueue queue([] {
        // Kept for the process: its threads end in drainMediaPool().
        mediaPool = new QThreadPool;
        if (QCoreApplication::instance())
            qAddPostRoutine(drainMediaPool);
        return mediaPool;
    }());
    return queue;
}

bool DispatchQueue::isShuttingDown()
{
    return shuttingDown;
}

bool DispatchQueue::isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void DispatchQueue::async(std::function<void()> block)
{
    if (m_pool)
        m_pool->start(std::move(block));
    else
        postToMain(std::move(block));
}

void DispatchQueue::async(const std::shared_ptr<DispatchWorkItem> &item)
{
    async([item] { item->perform(); });
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> block)
{
    ManualClock &clock = manualClock();
    {
        QMutexLocker lock(&clock.mutex);
        if (clock.on) {
            clock.pending.emplace(clock.now + delay, std::make_pair(this, std::move(block)));
            return;
        }
    }
    // Timers live on the main thread; work for a pool hops there when due.
    postToMain([this, delay, block = std::move(block)]() mutable {
        QTimer::singleShot(delay, QCoreApplication::instance(), [this, block = std::move(block)]() mutable {
            if (m_pool)
                m_pool->start(std::move(block));
            else
                block();
        });
    });
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, const std::shared_ptr<DispatchWorkItem> &item)
{
    asyncAfter(delay, [item] { item->perform(); });
}

void DispatchQueue::setManualClock(bool on)
{
    ManualClock &clock = manualClock();
    QMutexLocker lock(&clock.mutex);
    clock.on = on;
    clock.now = std::chrono::milliseconds(0);
    clock.pending.clear();
}

bool DispatchQueue::isManualClockOn()
{
    ManualClock &clock = manualClock();
    QMutexLocker lock(&clock.mutex);
    return clock.on;
}

void DispatchQueue::advanceManualClock(std::chrono::milliseconds step)
{
    ManualClock &clock = manualClock();
    std::chrono::milliseconds target;
    {
        QMutexLocker lock(&clock.mutex);
        target = clock.now + step;
    }
    // Run what falls due in deadline order; work that it schedules and that
    // falls due before the target runs too.
    for (;;) {
        std::pair<DispatchQueue *, std::function<void()>> due;
        {
            QMutexLocker lock(&clock.mutex);
            auto first = clock.pending.begin();
            if (first == clock.pending.end() || first->first > target) {
                clock.now = target;
                return;
            }
            clock.now = first->first;
            due = std::move(first->second);
            clock.pending.erase(first);
        }
        if (due.first->m_pool)
            due.first->m_pool->start(std::move(due.second));
        else
            due.second();
    }
}

std::chrono::milliseconds DispatchQueue::manualClockNow()
{
    ManualClock &clock = manualClock();
    QMutexLocker lock(&clock.mutex);
    return clock.now;
}
