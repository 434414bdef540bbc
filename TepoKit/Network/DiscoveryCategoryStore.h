#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "TepoKit/Model/DiscoveryCategory.h"

#include <QList>
#include <QString>

#include <memory>

class Client;

// The current list of discover categories. Starts from the cached copy
// "DiscoveryCategoryManager.list"; update() refreshes it from the network.
// Made with std::make_shared: update() holds the store weakly.
class DiscoveryCategoryStore : public std::enable_shared_from_this<DiscoveryCategoryStore> {
public:
    static inline const QString cacheFileName = QStringLiteral("DiscoveryCategoryManager.list");
    // Posted on the default centre when an update brought a list, with the
    // list (a QList<DiscoveryCategory>) as object. Every store takes it, so
    // lists made before the first answer came (on a first start) show the
    // categories at once.
    static inline const QString didUpdateNotification = QStringLiteral("discoveryCategoriesDidUpdate");

    // Reads the cached list synchronously; no network work. A null client
    // stands for the shared URL session.
    explicit DiscoveryCategoryStore(std::shared_ptr<Client> client = {});
    ~DiscoveryCategoryStore();
    DiscoveryCategoryStore(const DiscoveryCategoryStore &) = delete;
    DiscoveryCategoryStore &operator=(const DiscoveryCategoryStore &) = delete;

    const QList<DiscoveryCategory> &categories() const { return m_categories; }

    // Loads the categories file; on success (on the main queue) gives every
    // store the new list and has the cache file rewritten on a worker, also
    // when the store has gone by then; a store made before that write ends
    // starts from the new list. A failure changes nothing. Returns at once.
    void update();

private:
    QList<DiscoveryCategory> m_categories;
    std::shared_ptr<Client> m_client;
    NotificationCenter::ObserverToken m_updateObserver;
};
