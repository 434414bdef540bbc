#include "ProtocolPeer.h"

#include "tests/support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <QTcpServer>

namespace {

// Still running: the process exists and is no zombie waiting to be reaped.
bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

// The processes started under `pid`: the script keeps the PID of a shell that
// started the server, and stopping that shell leaves the server running.
QList<qint64> withDescendants(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(child);
    }
    QList<qint64> found{pid};
    for (qsizetype i = 0; i < found.size(); ++i)
        found += children.value(found[i]);
    return found;
}

int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

ProtocolPeer::ProtocolPeer(const QString &script, const QString &portVariable, const QString &dirVariable,
                           const std::function<void(const QString &dir)> &prepare)
    : m_script(TestEnvironment::sharedDir() + QStringLiteral("/peers/") + script),
      m_environment(QProcessEnvironment::systemEnvironment()), m_port(freePort())
{
    m_environment.insert(portVariable, QString::number(m_port));
    m_environment.insert(dirVariable, m_dir.path());
    if (m_port == 0 || !m_dir.isValid())
        return;
    if (prepare)
        prepare(m_dir.path());
    // The first start installs packages (about a minute for the blog). On a
    // busy machine a server may miss the script's wait for it; a second start
    // finds its data in place and comes up sooner.
    for (int attempt = 0; attempt < 2 && !m_running; ++attempt) {
        if (attempt > 0) {
            run(QStringLiteral("stop"), 30000);
            QThread::msleep(1000);
        }
        m_running = run(QStringLiteral("start"), 300000);
    }
}

void ProtocolPeer::linkMicropubPackages(const QString &dir)
{
    const QString cache = QDir::tempPath() + QStringLiteral("/tepo-micropub-peer-packages");
    QDir().mkpath(cache);
    QLockFile lock(cache + QStringLiteral("/.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000))
        return;
    if (!QFileInfo::exists(cache + QStringLiteral("/node_modules/@benjifs/micropub"))) {
        QProcess npm;
        npm.setWorkingDirectory(cache);
        npm.setProcessChannelMode(QProcess::MergedChannels);
        if (!QFileInfo::exists(cache + QStringLiteral("/package.json"))) {
            npm.start(QStringLiteral("npm"), {QStringLiteral("init"), QStringLiteral("-y")});
            npm.waitForFinished(60000);
        }
        npm.start(QStringLiteral("npm"), {QStringLiteral("install"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                                          QStringLiteral("@benjifs/micropub@2.0.1")});
        npm.waitForFinished(240000);
    }
    // Without the link the script installs the packages itself.
    if (QFileInfo::exists(cache + QStringLiteral("/node_modules/@benjifs/micropub")))
        QFile::link(cache + QStringLiteral("/node_modules"), dir + QStringLiteral("/node_modules"));
}

ProtocolPeer::~ProtocolPeer()
{
    // The script kills its servers by the PIDs it kept; wait until they have
    // gone before their folder is removed.
    QList<qint64> pids;
    for (const QFileInfo &file : QDir(m_dir.path()).entryInfoList({QStringLiteral("*.pid")}, QDir::Files)) {
        QFile pidFile(file.filePath());
        const qint64 pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong() : 0;
        if (pid > 0)
            pids += withDescendants(pid);
    }
    run(QStringLiteral("stop"), 30000);
    for (qint64 pid : pids) {
        if (isAlive(pid))
            ::kill(pid_t(pid), SIGTERM);
    }
    QDeadlineTimer deadline(15000);
    for (qint64 pid : pids) {
        while (isAlive(pid) && !deadline.hasExpired())
            QThread::msleep(50);
        if (isAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

bool ProtocolPeer::run(const QString &command, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {m_script, command});
    const bool finished = process.waitForFinished(timeoutMs);
    m_output += QString::fromLocal8Bit(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
