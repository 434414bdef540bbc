#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads files by path (Qt resource paths included).
class FileManager {
public:
    static FileManager &defaultManager();
    virtual ~FileManager() = default;
    // None when the file cannot be read.
    virtual std::optional<QByteArray> contents(const QString &atPath) const;
};
