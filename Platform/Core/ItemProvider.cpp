/*
 * Keeps loaders in registration order and answers type queries by asking UniformType whether a
 * registered type conforms to the requested one. Loading picks the loader on the calling thread,
 * then runs it and the completion together in one block on a global queue. The registrations have
 * no lock, so registering must be finished before other threads query or load.
 */
#include "Platform/Core/ItemProvider.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/UniformType.h"

ItemProvider::ItemProvider(const QVariant &item, const QString &typeIdentifier)
{
    // The captured copy makes a ready value behave like any other loader, so loadItem() needs a
    // single path.
    registerItem(typeIdentifier, [item] { return item; });
}

void ItemProvider::registerItem(const QString &typeIdentifier, Loader loader)
{
    m_registrations.append({typeIdentifier, std::move(loader)});
}

QStringList ItemProvider::registeredTypeIdentifiers() const
{
    QStringList types;
    for (const Registration &registration : m_registrations)
        types.append(registration.typeIdentifier);
    return types;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(const QString &typeIdentifier) const
{
    for (const Registration &registration : m_registrations) {
        if (UniformType::conforms(registration.typeIdentifier, typeIdentifier))
            return true;
    }
    return false;
}

void ItemProvider::loadItem(const QString &typeIdentifier, const QVariantMap &options,
                            CompletionHandler completionHandler) const
{
    Q_UNUSED(options);
    // Stays empty when nothing conforms; the queued block reports that, so the completion is never
    // called from inside loadItem().
    Loader loader;
    for (const Registration &registration : m_registrations) {
        if (UniformType::conforms(registration.typeIdentifier, typeIdentifier)) {
            loader = registration.loader;
            break;
        }
    }
    // The block owns copies of all it needs and not `this`, so the provider may be destroyed
    // before it runs.
    DispatchQueue::global(DispatchQueue::QoS::userInitiated)
        .async([loader = std::move(loader), typeIdentifier, completionHandler = std::move(completionHandler)] {
            if (!completionHandler)
                return;
            if (!loader) {
                completionHandler(QVariant(), QStringLiteral("No item of type %1").arg(typeIdentifier));
                return;
            }
            const QVariant item = loader();
            if (!item.isValid())
                completionHandler(QVariant(),
                                  QStringLiteral("The item of type %1 could not be loaded").arg(typeIdentifier));
            else
                completionHandler(item, std::nullopt);
        });
}
