#pragma once

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// A block of work that can be cancelled before it runs.
class DispatchWorkItem {
public:
    explicit DispatchWorkItem(std::function<void()> block) : m_block(std::move(block)) {}
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Runs the block unless the item was cancelled.
    void perform();

private:
    std::function<void()> m_block;
    std::atomic_bool m_cancelled = false;
};

// Where work runs: the main queue is the Qt event loop of the main thread;
// global queues are thread pools. Work is always run later, never inside
// the call that schedules it.
class DispatchQueue {
public:
    enum class QoS { userInteractive, userInitiated, defaultQoS, utility, background };

    static DispatchQueue &main();
    static DispatchQueue &global(QoS qos = QoS::defaultQoS);
    // A pool of its own for blocking media work (decoding, video stills).
    // When the application object goes, the work still running there is
    // waited for; long work should check isShuttingDown() and give up.
    static DispatchQueue &media();
    static bool isShuttingDown();

    void async(std::function<void()> block);
    void async(const std::shared_ptr<DispatchWorkItem> &item);
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> block);
    void asyncAfter(std::chrono::milliseconds delay, const std::shared_ptr<DispatchWorkItem> &item);

    bool isMain() const { return m_pool == nullptr; }
    static bool isMainThread();

    // Test hooks: with the manual clock on, delayed work on any queue waits
    // until the test advances the clock past its deadline.
    static void setManualClock(bool on);
    static bool isManualClockOn();
    static void advanceManualClock(std::chrono::milliseconds step);
    static std::chrono::milliseconds manualClockNow();

private:
    explicit DispatchQueue(QThreadPool *pool) : m_pool(pool) {}
    QThreadPool *m_pool;
};
