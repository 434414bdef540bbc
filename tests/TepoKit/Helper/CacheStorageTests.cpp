/*
 * Round-trips an Author through files on disk and checks where they land, how unreadable content
 * is treated and which permissions result. Setup bytes are written either by store() or, for
 * broken content, directly to the path CacheStorage reports. The tests use the process's real
 * cache and documents locations and two of them delete the whole cache folder, so they must not
 * run alongside anything else that uses it.
 */
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Author.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

using Directory = CacheStorage::Directory;

const Author mara{QStringLiteral("Mara"), QUrl(QStringLiteral("https://mara.pond.example/")),
                  QUrl(QStringLiteral("https://pond.example/media/avatars/mara.jpg")), QStringLiteral("mara")};

// Makes the folder first, since another test may have removed it. The ASSERT leaves only this
// helper, not the calling test. The file is flushed and closed by its destructor on return, so the
// caller can read it at once.
void writeRaw(const QString &fileName, const QByteArray &bytes)
{
    const QString path = *CacheStorage::path(fileName, Directory::caches);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(CacheStorage, StoresIntoAFolderItCreatesAndReadsBack)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Starting without the folder makes the first store prove that it creates one.
    QDir(folder).removeRecursively();
    EXPECT_FALSE(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches));

    CacheStorage::store(mara, Directory::caches, QStringLiteral("author"));
    EXPECT_EQ(CacheStorage::path(QStringLiteral("author"), Directory::caches), folder + QStringLiteral("/author"));
    EXPECT_EQ(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches), mara);

    // A second store replaces the file whole.
    Author other = mara;
    other.name = QStringLiteral("M");
    CacheStorage::store(other, Directory::caches, QStringLiteral("author"));
    EXPECT_EQ(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches), other);
    // A single visible entry shows that replacing the file left no second copy beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("author")});

    CacheStorage::remove(QStringLiteral("author"), Directory::caches);
    EXPECT_FALSE(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches));
    CacheStorage::remove(QStringLiteral("author"),
                         Directory::caches); // nothing to remove: no effect

    // The same name in another directory is a separate file, so the caches lookup still finds
    // nothing.
    CacheStorage::store(mara, Directory::documents, QStringLiteral("author"));
    EXPECT_EQ(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::documents), mara);
    EXPECT_FALSE(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches));
    CacheStorage::remove(QStringLiteral("author"), Directory::documents);
}

TEST(CacheStorage, UnreadableFilesReadAsNoneAndStay)
{
    const QByteArray whole = QJsonDocument(mara.encode()).toJson(QJsonDocument::Compact);
    // The cases fail at different stages: no JSON, JSON cut in half, an array instead of an
    // object, and an object with fields missing. The last one passes its length, 4, because the
    // bytes include a zero at which the one-argument form would not be told where the data ends.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not json at all"),
        whole.left(whole.size() / 2),
        QByteArray("[1, 2, 3]"),
        QByteArray(R"({"name": "Mara"})"),
        QByteArray("\xff\xfe\x00\x01", 4),
    };
    for (const QByteArray &bytes : cases) {
        writeRaw(QStringLiteral("broken"), bytes);
        EXPECT_FALSE(CacheStorage::retrieve<Author>(QStringLiteral("broken"), Directory::caches))
            << bytes.toStdString();
        EXPECT_TRUE(QFile::exists(*CacheStorage::path(QStringLiteral("broken"), Directory::caches)));
    }
    CacheStorage::remove(QStringLiteral("broken"), Directory::caches);
}

TEST(CacheStorage, CacheFilesAreReadableOnlyByTheOwner)
{
    // With this mask, ordinary creation gives 0755 and 0644, so the 0700 and 0600 below must come
    // from store() itself. The mask belongs to the whole process, hence the restore at the end.
    const mode_t previous = ::umask(022);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir(folder).removeRecursively();
    // Masking with 07777 drops the file-type bits. A failed stat gives -1, which equals no mode.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    CacheStorage::store(mara, Directory::caches, QStringLiteral("author"));
    const QString path = *CacheStorage::path(QStringLiteral("author"), Directory::caches);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(path), 0600);

    // Left from before with wider modes: narrowed by the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    CacheStorage::store(mara, Directory::caches, QStringLiteral("author"));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(CacheStorage::retrieve<Author>(QStringLiteral("author"), Directory::caches), mara);
    CacheStorage::remove(QStringLiteral("author"), Directory::caches);
    ::umask(previous);
}
