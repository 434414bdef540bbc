/*
 * Reads a whole file into memory at once; an empty file gives an empty array, not none.
 */
#include "Platform/Core/FileManager.h"

#include <QFile>

FileManager &FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

std::optional<QByteArray> FileManager::contents(const QString &atPath) const
{
    QFile file(atPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
