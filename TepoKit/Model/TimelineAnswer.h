#pragma once

#include "TepoKit/Model/ItemResponse.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// Reads the service's JSON Feed answers into an ItemResponse. Runs on the
// client's callback queue: items are built with their display texts there,
// and muted posts are dropped (MuteFilter).
class TimelineAnswer {
public:
    // A timeline: an object whose "items" is an array of objects (one
    // element that is not an object refuses the whole answer); elements that
    // are not posts are skipped. No author is read. With a cache file name the
    // filtered answer is also stored there, synchronously.
    static std::optional<ItemResponse> timeline(const QJsonValue &json,
                                                const std::optional<QString> &cacheFileName = {});
    // A profile: as a timeline, and the top-level "author" and "_microblog"
    // objects must give the profile's author; all or nothing. Never cached.
    static std::optional<ItemResponse> profile(const QJsonValue &json);
};
