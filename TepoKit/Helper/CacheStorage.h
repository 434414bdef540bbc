#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>

// A value that can be written to a cache file and read back.
template <typename T>
concept CacheCodable = requires(const T &value, const QJsonValue &json)
{
    {
        value.encode()
        } -> std::convertible_to<QJsonValue>;
    {
        T::decode(json)
        } -> std::same_as<std::optional<T>>;
};

// Values kept as JSON files, one value a file, directly in the user's caches
// or documents folder under the caller's file name. A convenience only: a
// missing, unreadable, truncated or foreign file reads as no value, and every
// write replaces the file whole (written beside it and renamed into place, so
// a reader never sees half a file). Nothing is reported to the caller. No
// state: safe from any thread, but two writers of one file race.
class CacheStorage {
public:
    enum class Directory { documents, caches };

    template <CacheCodable T>
    static void store(const T &value, Directory directory, const QString &fileName)
    {
        storeJSON(QJsonValue(value.encode()), directory, fileName);
    }

    template <CacheCodable T>
    static std::optional<T> retrieve(const QString &fileName, Directory directory)
    {
        const std::optional<QJsonValue> json = retrieveJSON(fileName, directory);
        if (!json)
            return std::nullopt;
        return T::decode(*json);
    }

    static void remove(const QString &fileName, Directory directory);

    // The file's path; none when the platform names no such folder.
    static std::optional<QString> path(const QString &fileName, Directory directory);

    // The untyped layer: an object or array written compactly; anything else
    // is not written and leaves the file as it was.
    static void storeJSON(const QJsonValue &json, Directory directory, const QString &fileName);
    static std::optional<QJsonValue> retrieveJSON(const QString &fileName, Directory directory);
};
