#pragma once

#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <optional>

// Text secrets by key for one service and access group. The real store is
// the desktop's Secret Service; tests of code above this layer use the
// in-memory store. There is no plain-file fallback: without a Secret Service
// writes fail with a clear error and nothing is stored.
//
// Each keychain remembers what it read from and wrote to its store, so a
// key is fetched from the store once per process (a Secret Service read is
// a D-Bus round trip on the caller's thread). The keychain is shared with
// the other program: each process sees its own writes at once and the
// other's at its next start. Failed reads and writes are not remembered, so
// the next call asks the store again. Changing the default store forgets
// everything remembered from the previous one.
class Keychain {
public:
    class Store {
    public:
        virtual ~Store() = default;
        virtual std::optional<QString> get(const QString &service, const QString &group, const QString &key,
                                           QString *error) = 0;
        virtual bool set(const QString &service, const QString &group, const QString &key, const QString &value,
                         QString *error) = 0;
        virtual bool remove(const QString &service, const QString &group, const QString &key, QString *error) = 0;
    };

    Keychain(QString service, QString accessGroup, std::shared_ptr<Store> store = {});

    // The keychain of the stored credentials (service and group from the
    // deployment configuration).
    static Keychain &shared();
    // Test hook: makes `shared()` and keychains created afterwards with the
    // default store use this one (pass none to go back to the Secret Service).
    static void setDefaultStore(std::shared_ptr<Store> store);
    static std::shared_ptr<Store> makeInMemoryStore();
    static std::shared_ptr<Store> makeSecretServiceStore();

    // None when the item is missing or cannot be read.
    std::optional<QString> get(const QString &key) const;
    bool set(const QString &key, const QString &value);
    bool remove(const QString &key);
    // What went wrong with the last failed call, for the interface to show.
    QString lastError() const;

    QString service() const { return m_service; }
    QString accessGroup() const { return m_accessGroup; }

private:
    std::shared_ptr<Store> store() const;
    QString m_service;
    QString m_accessGroup;
    std::shared_ptr<Store> m_store;
    // Held across the store's call so that a read cannot put back a value
    // that a write on another thread has just replaced.
    mutable QMutex m_memoMutex;
    // The store the memo was filled from; a missing item is remembered too.
    mutable std::shared_ptr<Store> m_memoStore;
    mutable std::map<QString, std::optional<QString>> m_memo;
    // The store to use now, with the memo emptied if that store changed.
    std::shared_ptr<Store> memoizedStore() const;
    void setLastError(const QString &error) const;
    mutable QMutex m_errorMutex;
    mutable QString m_lastError;
};
