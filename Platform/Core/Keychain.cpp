/*
 * Reads, writes and removes string secrets in a store, and remembers each answer in a memo so that
 * repeated reads skip the store. Each of these operations takes the memo lock, picks the current
 * store through memoizedStore(), and updates the memo according to how the store call went. The
 * store is the one given at construction, else the process-wide override, else the secret service.
 */
#include "Platform/Core/Keychain.h"

#include "Platform/Config.h"

#include <QMutex>

#include <map>

namespace {

class InMemoryStore final : public Keychain::Store {
public:
    std::optional<QString> get(const QString &service, const QString &group, const QString &key, QString *) override
    {
        QMutexLocker lock(&m_mutex);
        auto found = m_items.find({service, group, key});
        if (found == m_items.end())
            return std::nullopt;
        return found->second;
    }
    bool set(const QString &service, const QString &group, const QString &key, const QString &value, QString *) override
    {
        QMutexLocker lock(&m_mutex);
        m_items[{service, group, key}] = value;
        return true;
    }
    bool remove(const QString &service, const QString &group, const QString &key, QString *) override
    {
        QMutexLocker lock(&m_mutex);
        // Removing a key that was not there succeeds as well.
        m_items.erase({service, group, key});
        return true;
    }

private:
    QMutex m_mutex;
    std::map<std::tuple<QString, QString, QString>, QString> m_items;
};

QMutex defaultStoreMutex;
std::shared_ptr<Keychain::Store> &defaultStoreOverride()
{
    static std::shared_ptr<Keychain::Store> store;
    return store;
}

} // namespace

Keychain::Keychain(QString service, QString accessGroup, std::shared_ptr<Store> store)
    : m_service(std::move(service)), m_accessGroup(std::move(accessGroup)), m_store(std::move(store))
{}

Keychain &Keychain::shared()
{
    static Keychain keychain(QString::fromUtf8(Config::keychainServiceName),
                             QString::fromUtf8(Config::sharedKeychainGroup));
    return keychain;
}

void Keychain::setDefaultStore(std::shared_ptr<Store> store)
{
    QMutexLocker lock(&defaultStoreMutex);
    defaultStoreOverride() = std::move(store);
}

std::shared_ptr<Keychain::Store> Keychain::makeInMemoryStore()
{
    return std::make_shared<InMemoryStore>();
}

std::shared_ptr<Keychain::Store> Keychain::store() const
{
    if (m_store)
        return m_store;
    QMutexLocker lock(&defaultStoreMutex);
    if (defaultStoreOverride())
        return defaultStoreOverride();
    // Made on the first call that finds neither a store of its own nor an override. Setting a null
    // override leads back here.
    static const std::shared_ptr<Store> secretService = makeSecretServiceStore();
    return secretService;
}

// Call with m_memoMutex held: it may clear the memo. Answers from one store must not be served for
// another, so a changed store empties it.
std::shared_ptr<Keychain::Store> Keychain::memoizedStore() const
{
    std::shared_ptr<Store> current = store();
    if (current != m_memoStore) {
        m_memo.clear();
        m_memoStore = current;
    }
    return current;
}

std::optional<QString> Keychain::get(const QString &key) const
{
    QMutexLocker lock(&m_memoMutex);
    const std::shared_ptr<Store> current = memoizedStore();
    // A remembered none is a hit too: after one get() of an absent key, the second returns none
    // without asking the store.
    if (auto found = m_memo.find(key); found != m_memo.end())
        return found->second;
    QString error;
    auto value = current->get(m_service, m_accessGroup, key, &error);
    // A failed read is not remembered, or a passing failure would look like an absent key from
    // then on.
    if (!error.isEmpty()) {
        setLastError(error);
        return value;
    }
    m_memo[key] = value;
    return value;
}

bool Keychain::set(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_memoMutex);
    QString error;
    // The lock stays held across the store call, so memo and store take concurrent writes in the
    // same order.
    const bool ok = memoizedStore()->set(m_service, m_accessGroup, key, value, &error);
    if (ok) {
        m_memo[key] = value;
    } else {
        // What the store holds after a failed write is unknown.
        m_memo.erase(key);
        setLastError(error);
    }
    return ok;
}

bool Keychain::remove(const QString &key)
{
    QMutexLocker lock(&m_memoMutex);
    QString error;
    const bool ok = memoizedStore()->remove(m_service, m_accessGroup, key, &error);
    if (ok) {
        // Remembered as absent rather than erased, so the next get() needs no store call.
        m_memo[key] = std::nullopt;
    } else {
        m_memo.erase(key);
        setLastError(error);
    }
    return ok;
}

QString Keychain::lastError() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_lastError;
}

// Has a mutex of its own, so lastError() need not wait for a store call running under the memo
// lock. A later success does not clear the text.
void Keychain::setLastError(const QString &error) const
{
    QMutexLocker lock(&m_errorMutex);
    m_lastError = error;
}
