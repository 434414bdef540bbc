#pragma once

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// Text secrets by key for one service and access group. The real store is
// the desktop's Secret Service; tests of code above this layer use the
// in-memory store. There is no plain-file fallback: without a Secret Service
// writes fail with a clear error and nothing is stored.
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
    void setLastError(const QString &error) const;
    mutable QMutex m_errorMutex;
    mutable QString m_lastError;
};
