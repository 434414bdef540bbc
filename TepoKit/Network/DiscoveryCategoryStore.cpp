#include "TepoKit/Network/DiscoveryCategoryStore.h"

#include "Platform/Core/DispatchQueue.h"
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/DiscoveryResponse.h"
#include "TepoKit/Network/DiscoveryCategoryEndpoints.h"
#include "TepoKit/Network/URLSessionClient.h"

#include <QMutex>

namespace {

// The answered list is written on a worker: the write ends with an fsync,
// which on a real disk can hold the interface thread for tens of
// milliseconds (and the first answer comes while the first rows are being
// drawn). Until it is on disk, the list waiting here is the cached one.
struct CacheWrite {
    QMutex mutex;
    std::optional<QList<DiscoveryCategory>> waiting;
    quint64 answers = 0;
    bool writerQueued = false;
};

CacheWrite &cacheWrite()
{
    static CacheWrite write;
    return write;
}

// Writes the waiting list, again when a newer answer came during the write,
// so the file ends with the last answer.
void writeWaitingList()
{
    CacheWrite &write = cacheWrite();
    for (;;) {
        QList<DiscoveryCategory> categories;
        quint64 answer = 0;
        {
            QMutexLocker lock(&write.mutex);
            if (!write.waiting) {
                write.writerQueued = false;
                return;
            }
            categories = *write.waiting;
            answer = write.answers;
        }
        CacheStorage::store(DiscoveryResponse{categories}, CacheStorage::Directory::caches,
                            DiscoveryCategoryStore::cacheFileName);
        QMutexLocker lock(&write.mutex);
        if (write.answers == answer) {
            write.waiting.reset();
            write.writerQueued = false;
            return;
        }
    }
}

void storeInBackground(const QList<DiscoveryCategory> &categories)
{
    CacheWrite &write = cacheWrite();
    QMutexLocker lock(&write.mutex);
    write.waiting = categories;
    ++write.answers;
    if (write.writerQueued)
        return;
    write.writerQueued = true;
    DispatchQueue::global(DispatchQueue::QoS::utility).async(writeWaitingList);
}

} // namespace

DiscoveryCategoryStore::DiscoveryCategoryStore(std::shared_ptr<Client> client)
    : m_client(client ? std::move(client) : URLSessionClient::shared())
{
    bool answered = false;
    {
        CacheWrite &write = cacheWrite();
        QMutexLocker lock(&write.mutex);
        if (write.waiting) {
            m_categories = *write.waiting;
            answered = true;
        }
    }
    if (!answered) {
        if (std::optional<DiscoveryResponse> cached =
                CacheStorage::retrieve<DiscoveryResponse>(cacheFileName, CacheStorage::Directory::caches))
            m_categories = std::move(cached->categories);
    }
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
        storeInBackground(*result);
        NotificationCenter::defaultCenter().post(didUpdateNotification, QVariant::fromValue(*result));
    });
}
