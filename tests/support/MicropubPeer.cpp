#include "tests/support/MicropubPeer.h"

#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QDeadlineTimer>
#include <QMultiHash>
#include <QTcpServer>
#include <QThread>

namespace {

bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended; only its parent has not collected it yet.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

// `pid` and every process started under it: the script keeps the PID of the
// shell that started the server, so stopping only that leaves the server.
QList<qint64> withDescendants(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), child);
    }
    QList<qint64> found{pid};
    for (qsizetype i = 0; i < found.size(); ++i)
        found += children.values(found[i]);
    return found;
}

int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QString script()
{
    return TestEnvironment::sharedDir() + QStringLiteral("/peers/micropub-peer.sh");
}

// The package lives once in a cache beside the test programs; each peer's
// folder links to it, so a start installs nothing after the first.
QString installedModules(QString *failure)
{
    const QString cache = QCoreApplication::applicationDirPath() + QStringLiteral("/../peers/micropub");
    QDir().mkpath(cache);
    QLockFile lock(cache + QStringLiteral("/install.lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *failure = QStringLiteral("cannot lock %1").arg(cache);
        return {};
    }
    const QString modules = cache + QStringLiteral("/node_modules");
    if (QDir(modules + QStringLiteral("/@benjifs/micropub")).exists())
        return modules;
    QProcess npm;
    npm.setWorkingDirectory(cache);
    npm.setProcessChannelMode(QProcess::MergedChannels);
    if (!QFile::exists(cache + QStringLiteral("/package.json"))) {
        npm.start(QStringLiteral("npm"), {QStringLiteral("init"), QStringLiteral("-y")});
        npm.waitForFinished(60000);
    }
    npm.start(QStringLiteral("npm"), {QStringLiteral("install"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                                      QStringLiteral("@benjifs/micropub@2.0.1")});
    if (!npm.waitForFinished(300000) || npm.exitCode() != 0) {
        *failure = QStringLiteral("npm install failed: ") + QString::fromUtf8(npm.readAll());
        return {};
    }
    return modules;
}

} // namespace

MicropubPeer::MicropubPeer(QString token) : m_token(std::move(token))
{
    const QString modules = installedModules(&m_failure);
    if (modules.isEmpty())
        return;
    if (!QFile::link(modules, m_dir.path() + QStringLiteral("/node_modules"))) {
        m_failure = QStringLiteral("cannot link the package");
        return;
    }
    // A busy machine may miss the script's wait for the first start: one
    // more try, on a new port.
    for (int attempt = 0; attempt < 2 && !m_running; ++attempt) {
        if (attempt > 0)
            stop();
        m_port = freePort();
        m_running = m_port != 0 && run(QStringLiteral("start"));
    }
}

MicropubPeer::~MicropubPeer()
{
    if (m_running)
        stop();
}

void MicropubPeer::stop()
{
    QFile pidFile(m_dir.path() + QStringLiteral("/server.pid"));
    const qint64 pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong() : 0;
    const QList<qint64> pids = pid > 0 ? withDescendants(pid) : QList<qint64>();
    run(QStringLiteral("stop"));
    for (qint64 each : pids) {
        if (isAlive(each))
            ::kill(pid_t(each), SIGTERM);
    }
    QDeadlineTimer deadline(5000);
    for (qint64 each : pids) {
        while (isAlive(each) && !deadline.hasExpired())
            QThread::msleep(20);
        if (isAlive(each))
            ::kill(pid_t(each), SIGKILL);
    }
    m_running = false;
}

bool MicropubPeer::run(const QString &command)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MP_DIR"), m_dir.path());
    environment.insert(QStringLiteral("MP_PORT"), QString::number(m_port));
    environment.insert(QStringLiteral("MP_TOKEN"), m_token);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {script(), command});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        m_failure = QStringLiteral("micropub-peer.sh %1 failed: %2").arg(command, QString::fromUtf8(process.readAll()));
        return false;
    }
    if (command == QLatin1String("start") && !waitForListening()) {
        m_failure = QStringLiteral("the peer did not answer: ") + log();
        return false;
    }
    return true;
}

bool MicropubPeer::waitForListening() const
{
    for (int i = 0; i < 100; ++i) {
        if (log().contains(QLatin1String("listening")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QUrl MicropubPeer::micropubURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/micropub").arg(m_port));
}

QStringList MicropubPeer::storedFiles() const
{
    const QString root = m_dir.path() + QStringLiteral("/data");
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray MicropubPeer::storedFile(const QString &relativePath) const
{
    QFile file(m_dir.path() + QStringLiteral("/data/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MicropubPeer::log() const
{
    QFile file(m_dir.path() + QStringLiteral("/server.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
