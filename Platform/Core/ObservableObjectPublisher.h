#pragma once

#include <QList>

#include <functional>
#include <memory>

// Announces that an observable object is about to change. Receivers run
// synchronously, before the change is made: a view refreshing from the
// object does so on a queued call (FormRefresher), so it reads the new
// values. Main thread only.
class ObservableObjectPublisher {
public:
    // Keeps the receiver subscribed for as long as the token lives.
    using Subscription = std::shared_ptr<void>;

    Subscription sink(std::function<void()> receiver);
    void send();

private:
    QList<std::weak_ptr<std::function<void()>>> m_receivers;
};
