#pragma once

#include <QByteArray>
#include <QString>

// Files and folders under the user's cache, data and configuration folders
// that only their owner may read: folders 0700, files 0600, from the moment
// they exist. Anything left from before with a wider mode is narrowed when it
// is next written. Any thread.
class PrivateFile {
public:
    // Creates every missing folder of `path` with mode 0700 and narrows
    // `path` itself to 0700 when it exists already. False when it cannot be
    // made.
    static bool makeFolder(const QString &path);

    // Replaces the file at `path` with `bytes` in one step: a 0600 file in the
    // same folder, written, flushed to disk and renamed over the target, so a
    // reader sees the old or the new contents, never a part. Missing folders
    // are made 0700; folders already there are left as they are (the owner
    // of a folder narrows it with `makeFolder`).
    static bool write(const QString &path, const QByteArray &bytes);

    // For a file that another writer replaces in place (QSettings, which
    // keeps the mode of the file it replaces): makes sure it exists, empty if
    // it did not, with mode 0600, and narrows one left from before. Missing
    // folders are made as by `write`.
    static bool prepare(const QString &path);
};
