/*
 * Holds observers weakly and calls the matching ones in the order they were added. post() gathers
 * them under the mutex and runs their blocks after releasing it, so a block may itself post, add
 * or remove observers without a deadlock.
 */
#include "Platform/Core/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const QString &name, const QVariant &object,
                                                                  Block block)
{
    auto observer = std::make_shared<Observer>(name, object, std::move(block));
    QMutexLocker lock(&m_mutex);
    // Dropped tokens leave expired entries behind; they are swept here and in removeObserver().
    std::erase_if(m_observers, [](const std::weak_ptr<Observer> &o) { return o.expired(); });
    m_observers.push_back(observer);
    return observer;
}

void NotificationCenter::removeObserver(const ObserverToken &token)
{
    if (!token)
        return;
    // Set before the list is touched, so a post() that has already gathered this observer skips it
    // if its block has not begun.
    token->removed = true;
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [&](const std::weak_ptr<Observer> &o) {
        auto locked = o.lock();
        return !locked || locked == token;
    });
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    std::vector<std::shared_ptr<Observer>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &weak : m_observers) {
            auto observer = weak.lock();
            if (!observer || observer->name != name)
                continue;
            if (observer->object.isValid() && observer->object != object)
                continue;
            // The strong reference keeps the observer alive until this post ends, even if its
            // token is dropped meanwhile.
            targets.push_back(std::move(observer));
        }
    }
    const Notification notification{name, object, userInfo};
    for (const auto &observer : targets) {
        if (!observer->removed)
            observer->block(notification);
    }
}
