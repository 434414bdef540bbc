#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/Core/Keychain.h"

namespace TestEnvironment {

void isolateUserFolders()
{
    // A test program started by a test as its second program keeps the
    // folders it was given.
    if (qEnvironmentVariableIsSet("TEPO_TEST_KEEP_FOLDERS"))
        return;
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tepo-test-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void isolateKeychain()
{
    // Only programs run inside their own Secret Service session (the
    // NEEDS_SECRET_SERVICE folders) reach a real keyring; the rest never
    // touch the keyring of the person running the tests.
    if (!qEnvironmentVariableIsSet("TEPO_TEST_SECRET_SERVICE"))
        Keychain::setDefaultStore(Keychain::makeInMemoryStore());
}

QString sharedDir()
{
    const QString fromEnv = qEnvironmentVariable("TEPO_SHARED_DIR");
    return QDir::cleanPath(fromEnv.isEmpty() ? QStringLiteral(TEPO_SHARED_DIR_DEFAULT) : fromEnv);
}

QString sourceDir()
{
    return QStringLiteral(TEPO_SOURCE_DIR);
}

} // namespace TestEnvironment
