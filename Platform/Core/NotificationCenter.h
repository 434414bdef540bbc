#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

struct Notification {
    QString name;
    // The object the notification is about, or an invalid value for none.
    QVariant object;
    QVariantMap userInfo;
};

// Broadcasts notifications by name. Observers are called synchronously on the
// posting thread. An observer stays registered while its token is alive.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification &)>;
    class Observer;
    using ObserverToken = std::shared_ptr<Observer>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // `object` invalid observes the name whatever the object.
    [[nodiscard]] ObserverToken addObserver(const QString &name, const QVariant &object, Block block);
    void removeObserver(const ObserverToken &token);
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

private:
    QMutex m_mutex;
    std::vector<std::weak_ptr<Observer>> m_observers;
};

class NotificationCenter::Observer {
public:
    Observer(QString name, QVariant object, Block block)
        : name(std::move(name)), object(std::move(object)), block(std::move(block))
    {}
    const QString name;
    const QVariant object;
    const Block block;
    std::atomic_bool removed = false;
};
