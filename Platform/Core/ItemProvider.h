#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// One shared thing, offered under one or more type identifiers (UniformType).
// A load runs the registered loader on a worker thread and calls the
// completion there, as a provider's own queue would: a receiver hops to the
// main queue for interface work and hands only plain values across.
//
// The values handed over are QUrl for URL types and QString for text types.
// Safe to use from any thread once set up; set up on one thread.
class ItemProvider {
public:
    using Loader = std::function<QVariant()>;
    // `item` is none when the load failed; `error` then says why.
    using CompletionHandler = std::function<void(const QVariant &item, const std::optional<QString> &error)>;

    ItemProvider() = default;
    // Offers `item` as it is under `typeIdentifier`.
    ItemProvider(const QVariant &item, const QString &typeIdentifier);

    // Offers what `loader` gives, made when someone loads it. A loader
    // returning an invalid QVariant fails the load.
    void registerItem(const QString &typeIdentifier, Loader loader);

    QStringList registeredTypeIdentifiers() const;
    bool hasItemConformingToTypeIdentifier(const QString &typeIdentifier) const;
    // Loads the first registration conforming to `typeIdentifier`; options
    // are accepted and not read. A type with no registration fails the load
    // (on the worker thread too).
    void loadItem(const QString &typeIdentifier, const QVariantMap &options, CompletionHandler completionHandler) const;

private:
    struct Registration {
        QString typeIdentifier;
        Loader loader;
    };
    QList<Registration> m_registrations;
};
