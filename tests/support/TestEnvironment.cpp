#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

namespace TestEnvironment {

void isolateUserFolders()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tepo-test-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
