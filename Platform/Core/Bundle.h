#pragma once

#include <QString>

#include <optional>

// Where a program's own resource files are: the Qt resources under
// ":/bundle/" for the main bundle, or a folder (for tests).
class Bundle {
public:
    explicit Bundle(QString root) : m_root(std::move(root)) {}
    static const Bundle &main();

    // The path of "name.type", none when there is no such file.
    std::optional<QString> path(const QString &forResource, const QString &ofType) const;

private:
    QString m_root;
};
