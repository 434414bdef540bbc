/*
 * Checks that PrivateFile leaves folders at mode 0700 and files at 0600, whether it creates them
 * or finds them with wider modes, and that UserDefaults gives its settings files the same modes.
 * The fixture supplies a temporary root and a known umask; modeOf and contents then read the
 * result back from disk. The settings test works in the real UserDefaults folder instead and
 * removes its own file.
 */
#include "Platform/Core/PrivateFile.h"
#include "Platform/Core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns the permission bits without the file type bits, so the result compares directly with
// 0600 or 0700. A path that cannot be read by stat gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A process umask that lets everyone read, so nothing here passes by luck.
class PrivateFileTest : public ::testing::Test {
protected:
    // With umask 022 a plain create would give 0644 files and 0755 folders, so the expected modes
    // show that the code narrowed them. The umask belongs to the whole process, hence the restore
    // in TearDown.
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }
    QTemporaryDir root;

private:
    mode_t m_umask = 0;
};

} // namespace

TEST_F(PrivateFileTest, FoldersAreMadeAndNarrowedToTheOwner)
{
    const QString nested = root.path() + "/a/b/c";
    ASSERT_TRUE(PrivateFile::makeFolder(nested));
    for (const QString &folder : {root.path() + "/a", root.path() + "/a/b", nested})
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();

    const QString old = root.path() + "/old";
    ASSERT_TRUE(QDir().mkdir(old));
    // Sets 0755 explicitly, so the folder surely starts out wider than the 0700 expected after
    // makeFolder.
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(PrivateFile::makeFolder(old));
    EXPECT_EQ(modeOf(old), 0700);

    // A file where the folder should be cannot become one.
    QFile blocker(root.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(PrivateFile::makeFolder(blocker.fileName()));
}

TEST_F(PrivateFileTest, WritesReplaceWholeFilesReadableOnlyByTheOwner)
{
    const struct {
        const char *name;
        std::optional<int> oldMode; // none: no file before
    } cases[] = {{"new file", std::nullopt}, {"file left from before", 0644}, {"private file", 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name in one shared folder, which is why the count after the
        // loop is 3. In the first case the folder does not exist yet, so write has to create it
        // too.
        const QString path = root.path() + "/new/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (c.oldMode) {
            ASSERT_TRUE(PrivateFile::makeFolder(root.path() + "/new"));
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // Longer than "new", so a write that overwrote in place without truncating would leave
            // a tail for the contents check to catch.
            old.write("old contents, longer than the new");
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(*c.oldMode)), 0);
        }
        ASSERT_TRUE(PrivateFile::write(path, "new"));
        EXPECT_EQ(modeOf(path), 0600);
        EXPECT_EQ(modeOf(root.path() + "/new"), 0700);
        EXPECT_EQ(contents(path), "new");
    }
    // Hidden files are counted as well, since a leftover temporary file could have a dotted name.
    EXPECT_EQ(QDir(root.path() + "/new").entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file left";
}

TEST_F(PrivateFileTest, PreparedFilesExistPrivateAndKeepTheirContents)
{
    const QString fresh = root.path() + "/config/fresh.json";
    ASSERT_TRUE(PrivateFile::prepare(fresh));
    EXPECT_EQ(modeOf(fresh), 0600);
    EXPECT_EQ(modeOf(root.path() + "/config"), 0700);
    EXPECT_EQ(contents(fresh), "");

    const QString old = root.path() + "/config/old.json";
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"kept\": true}");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0664), 0);
    ASSERT_TRUE(PrivateFile::prepare(old));
    EXPECT_EQ(modeOf(old), 0600);
    EXPECT_EQ(contents(old), "{\"kept\": true}");
}

TEST_F(PrivateFileTest, SettingsFilesArePrivateFromTheirFirstWrite)
{
    // A unique suite name keeps this test away from real settings and from other runs, as the file
    // lies outside the temporary root.
    const QString suite = QStringLiteral("modes-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    UserDefaults defaults(suite);
    const QString path = UserDefaults::folder() + "/" + suite + ".json";
    defaults.set(QStringLiteral("token"), QStringLiteral("kept private"));
    EXPECT_EQ(modeOf(UserDefaults::folder()), 0700);
    EXPECT_EQ(modeOf(path), 0600);

    // A file from before that others could read is narrowed when next written.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    defaults.set(QStringLiteral("other"), 1);
    EXPECT_EQ(modeOf(path), 0600);
    // The second write must narrow the mode without losing the value stored by the first.
    EXPECT_EQ(defaults.string(QStringLiteral("token")), QStringLiteral("kept private"));
    defaults.remove(QStringLiteral("other"));
    EXPECT_EQ(modeOf(path), 0600);
    QFile::remove(path);
}
