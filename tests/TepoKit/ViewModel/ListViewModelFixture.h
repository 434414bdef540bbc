#pragma once

#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/DiscoveryResponse.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TimelineJSON.h"

#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <memory>

// What a screen sees of a view model: its callbacks in order and its rows.
struct ScreenLog {
    QStringList events; // "start", "cache", "network", "error"
    QList<AnyError> errors;

    // The callbacks share the log, which so outlives a view model that a
    // pending cache read keeps alive past the end of its test.
    static void attach(const std::shared_ptr<ScreenLog> &log, ListViewModel &viewModel)
    {
        viewModel.didStartLoading = [log] { log->events << "start"; };
        viewModel.didFinishLoading = [log](bool fromCache) { log->events << (fromCache ? "cache" : "network"); };
        viewModel.didFinishWithError = [log](const AnyError &error) {
            log->events << "error";
            log->errors << error;
        };
    }
};

// Rows as short texts: "@name" for the profile header, the post id, "more:N"
// for a load-more row inside the list and "end:N" for the one at its end.
inline QStringList rows(const ListViewModel &viewModel)
{
    QStringList texts;
    for (int row = 0; row < viewModel.numberOfItems(); ++row) {
        const ViewType &type = viewModel.viewType(row);
        switch (type.kind()) {
        case ViewType::Kind::author:
            texts << QStringLiteral("@") + type.authorValue()->username.value_or(QString());
            break;
        case ViewType::Kind::item:
            texts << type.itemValue()->id();
            break;
        case ViewType::Kind::loadMore:
            texts << QStringLiteral("%1:%2").arg(type.isTrailingLoadMore() ? "end" : "more").arg(*type.loadMoreIndex());
            break;
        }
    }
    return texts;
}

// The ids `first` down to `first - count + 1`, as rows() shows posts.
inline QStringList idRange(int first, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number(first - i);
    return ids;
}

// The cached home timeline once every save asked for has been written (a
// save waits on the main queue for the rows to be drawn, then on a worker).
inline std::optional<ItemResponse> cachedHomeTimeline()
{
    drainMainQueue();
    QThreadPool::globalInstance()->waitForDone(10000);
    return CacheStorage::retrieve<ItemResponse>(Item::homestreamFileName, CacheStorage::Directory::caches);
}

inline void cacheHomeTimeline(const QList<TimelineJSON::Post> &posts)
{
    QList<std::shared_ptr<Item>> items;
    for (const TimelineJSON::Post &post : posts)
        items << TimelineJSON::makeItem(post);
    Item::saveAllCached(ItemResponse(std::nullopt, items));
}

inline void resetStoredState()
{
    CacheStorage::remove(Item::homestreamFileName, CacheStorage::Directory::caches);
    CacheStorage::remove(DiscoveryCategoryStore::cacheFileName, CacheStorage::Directory::caches);
    UserSettings::shared()->setLastread_timeline(std::nullopt);
    UserSettings::shared()->setBlacklist({});
}

inline bool isNetworkingError(const AnyError &error, NetworkingError::Kind kind)
{
    const NetworkingError *networking = error.as<NetworkingError>();
    return networking && networking->kind() == kind;
}
