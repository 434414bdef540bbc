#include "TepoKit/Network/DiscoveryCategoryStore.h"

#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/DiscoveryResponse.h"
#include "TepoKit/Network/DiscoveryCategoryEndpoints.h"
#include "TepoKit/Network/URLSessionClient.h"

DiscoveryCategoryStore::DiscoveryCategoryStore(std::shared_ptr<Client> client)
    : m_client(client ? std::move(client) : URLSessionClient::shared())
{
    if (std::optional<DiscoveryResponse> cached =
            CacheStorage::retrieve<DiscoveryResponse>(cacheFileName, CacheStorage::Directory::caches))
        m_categories = std::move(cached->categories);
    // Ended by the destructor.
    m_updateObserver = NotificationCenter::defaultCenter().addObserver(
        didUpdateNotification, {}, [this](const Notification &notification) {
            if (notification.object.canConvert<QList<DiscoveryCategory>>())
                m_categories = notification.object.value<QList<DiscoveryCategory>>();
        });
}

DiscoveryCategoryStore::~DiscoveryCategoryStore()
{
    // Marked removed, so a notification being delivered right now skips it.
    NotificationCenter::defaultCenter().removeObserver(m_updateObserver);
}

void DiscoveryCategoryStore::update()
{
    std::weak_ptr<DiscoveryCategoryStore> weakSelf = weak_from_this();
    m_client->load(DiscoveryCategoryEndpoints::all(), [weakSelf](Result<QList<DiscoveryCategory>> result) {
        if (!result)
            return;
        if (std::shared_ptr<DiscoveryCategoryStore> self = weakSelf.lock())
            self->m_categories = *result;
        CacheStorage::store(DiscoveryResponse{*result}, CacheStorage::Directory::caches, cacheFileName);
        NotificationCenter::defaultCenter().post(didUpdateNotification, QVariant::fromValue(*result));
    });
}
