#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Takes every worker of the global thread pool until released (or gone), so
// work a test starts on it waits for the test.
class HeldPool {
public:
    HeldPool()
    {
        auto started = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_count; ++i)
            m_pool->start([started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        started->acquire(m_count);
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;
    void release()
    {
        if (!m_released)
            m_gate->release(m_count);
        m_released = true;
    }

private:
    QThreadPool *m_pool = QThreadPool::globalInstance();
    int m_count = m_pool->maxThreadCount();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};
