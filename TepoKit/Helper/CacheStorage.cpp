/*
 * Joins a file name to the platform's caches or documents location, then writes, reads or deletes
 * JSON there. The typed templates in the header go through storeJSON and retrieveJSON, which, like
 * remove(), start from path(). When the platform names no such location, path() is empty and the
 * calls quietly do nothing or return no value.
 */
#include "TepoKit/Helper/CacheStorage.h"

#include "Platform/Core/PrivateFile.h"
#include "TepoKit/Helper/JSONReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

std::optional<QString> folder(CacheStorage::Directory directory)
{
    const QString path = QStandardPaths::writableLocation(directory == CacheStorage::Directory::caches
                                                              ? QStandardPaths::CacheLocation
                                                              : QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> CacheStorage::path(const QString &fileName, Directory directory)
{
    const auto dir = folder(directory);
    if (!dir)
        return std::nullopt;
    return *dir + QLatin1Char('/') + fileName;
}

void CacheStorage::storeJSON(const QJsonValue &json, Directory directory, const QString &fileName)
{
    QByteArray data;
    // QJsonDocument takes only an object or an array at its top, so a string, number, bool or null
    // returns before any folder is made or file touched.
    if (json.isObject())
        data = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    else if (json.isArray())
        data = QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    else
        return;
    const auto filePath = path(fileName, directory);
    if (!filePath)
        return;
    // The caches folder is the program's own; the documents folder is the user's.
    if (directory == Directory::caches)
        PrivateFile::makeFolder(QFileInfo(*filePath).absolutePath());
    PrivateFile::write(*filePath, data);
}

std::optional<QJsonValue> CacheStorage::retrieveJSON(const QString &fileName, Directory directory)
{
    const auto filePath = path(fileName, directory);
    if (!filePath)
        return std::nullopt;
    QFile file(*filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return JSONReader::topLevel(file.readAll());
}

void CacheStorage::remove(const QString &fileName, Directory directory)
{
    // QFile::remove returns false for a file that isn't there, and that result is dropped, so
    // removing the same name twice does no harm.
    if (const auto filePath = path(fileName, directory))
        QFile::remove(*filePath);
}
