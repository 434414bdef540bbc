/*
 * Makes folders and files with owner-only modes and narrows existing ones that are wider. Each
 * entry point first creates the missing folders, outermost first. After that makeFolder() narrows
 * the folder itself, write() renames a finished temporary file over the target, and prepare()
 * creates an empty file or narrows the one it finds.
 */
#include "Platform/Core/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr mode_t fileMode = S_IRUSR | S_IWUSR;

// Clears the mode bits outside `allowed` and adds none: with 0600 allowed, 0644 becomes 0600 and
// 0400 stays as it is. False when the path does not exist.
bool narrow(const QByteArray &path, mode_t allowed)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return false;
    if ((info.st_mode & ~allowed & 07777) == 0)
        return true;
    return ::chmod(path.constData(), info.st_mode & allowed & 07777) == 0;
}

// Creates the missing folders of `absolute`, outermost first, each private
// from the moment it exists; folders already there are left as they are.
bool makeMissingFolders(const QString &absolute)
{
    if (QFileInfo(absolute).isDir())
        return true;
    QStringList missing;
    // With only /a present, /a/b/c gives the list /a/b, /a/b/c. The root is its own parent, so the
    // check in the loop keeps the walk from going on for ever.
    for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).absolutePath() == folder)
            break;
    }
    for (const QString &folder : missing) {
        // mkdir also fails when another process has just made the folder; that counts as success.
        if (!QDir().mkdir(folder, folderMode) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(absolute).isDir();
}

} // namespace

bool PrivateFile::makeFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return makeMissingFolders(absolute) && narrow(QFile::encodeName(absolute), S_IRWXU);
}

bool PrivateFile::write(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (!makeMissingFolders(target.absolutePath()))
        return false;
    // QTemporaryFile creates its file with mode 0600.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // The data reaches the disk before the rename, so a crash cannot leave the new name on
    // unwritten contents. On an early return the temporary file removes itself.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return false;
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    // Renamed: there is nothing left for the object to remove.
    file.setAutoRemove(false);
    return true;
}

bool PrivateFile::prepare(const QString &path)
{
    const QFileInfo target(path);
    if (!makeMissingFolders(target.absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    // O_EXCL makes the check and the creation one step; an existing file gives EEXIST and is only
    // narrowed, its contents untouched.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    return errno == EEXIST && narrow(name, fileMode);
}
