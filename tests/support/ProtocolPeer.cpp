#include "tests/support/ProtocolPeer.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString markVariable = QStringLiteral("TEPO_TEST_PEER");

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

// The processes whose environment holds `entry` (other users' processes
// cannot be read and are never ours).
QList<qint64> processesWith(const QByteArray &entry)
{
    QList<qint64> found;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid || pid == self)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry) && isAlive(pid))
            found.append(pid);
    }
    return found;
}

int freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Ends the marked processes once the test program `pid` has gone without
// doing so itself (a crash, or a time-out of the test runner).
const char *watcherScript = R"(
while kill -0 "$1" 2>/dev/null; do sleep 1; done
for e in /proc/[0-9]*/environ; do
  if tr '\0' '\n' 2>/dev/null <"$e" | grep -qxF "$2"; then p=${e#/proc/}; kill "${p%/environ}" 2>/dev/null; fi
done
)";

} // namespace

ProtocolPeer::ProtocolPeer(const QString &script, const QString &portVariable, const QString &dirVariable,
                           const std::function<void(const QString &dir)> &prepare,
                           const QList<QPair<QString, QString>> &settings)
    : m_script(TestEnvironment::sharedDir() + QStringLiteral("/peers/") + script),
      m_mark(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(dirVariable, m_dir.path());
    m_environment.insert(markVariable, m_mark);
    for (const auto &[name, value] : settings)
        m_environment.insert(name, value);
    if (!m_dir.isValid())
        return;
    // A database server clears the leftover temporary tables of its
    // temporary folder as it starts, so two peers starting at once in a
    // shared /tmp delete each other's and one fails to set itself up. Each
    // peer gets its own.
    const QString temporary = m_dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    m_environment.insert(QStringLiteral("TMPDIR"), temporary);
    QProcess watcher;
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.remove(markVariable);
    watcher.setProcessEnvironment(plain);
    watcher.setProgram(QStringLiteral("bash"));
    watcher.setArguments({QStringLiteral("-c"), QString::fromLatin1(watcherScript), QStringLiteral("watcher"),
                          QString::number(QCoreApplication::applicationPid()), markVariable + u'=' + m_mark});
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    watcher.startDetached();
    if (prepare)
        prepare(m_dir.path());
    // The first start installs packages (about a minute for the blog). On a
    // busy machine a server may miss the script's wait for it; a second start,
    // on a new port, finds its data in place and comes up sooner.
    for (int attempt = 0; attempt < 2 && !m_running; ++attempt) {
        if (attempt > 0) {
            run(QStringLiteral("stop"), 30000);
            stopMarkedProcesses();
        }
        m_port = freePort();
        if (m_port == 0)
            continue;
        m_environment.insert(portVariable, QString::number(m_port));
        m_running = run(QStringLiteral("start"), 300000) && waitForPort(30000);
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
        npm.start(QStringLiteral("npm"), {QStringLiteral("install"), QStringLiteral("--no-audit"),
                                          QStringLiteral("--no-fund"), QStringLiteral("@benjifs/micropub@2.0.1")});
        npm.waitForFinished(240000);
    }
    // Without the link the script installs the packages itself.
    if (QFileInfo::exists(cache + QStringLiteral("/node_modules/@benjifs/micropub")))
        QFile::link(cache + QStringLiteral("/node_modules"), dir + QStringLiteral("/node_modules"));
}

ProtocolPeer::~ProtocolPeer()
{
    // The script's own stop first (a database shuts down cleanly), then
    // whatever of ours is left, before the folder is removed.
    run(QStringLiteral("stop"), 30000);
    stopMarkedProcesses();
}

void ProtocolPeer::stopMarkedProcesses()
{
    const QByteArray entry = (markVariable + u'=' + m_mark).toUtf8();
    const QList<qint64> pids = processesWith(entry);
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(15000);
    for (qint64 pid : pids) {
        while (isAlive(pid) && !deadline.hasExpired())
            QThread::msleep(50);
    }
    for (qint64 pid : processesWith(entry))
        ::kill(pid_t(pid), SIGKILL);
    for (qint64 pid : pids) {
        QDeadlineTimer killed(5000);
        while (isAlive(pid) && !killed.hasExpired())
            QThread::msleep(20);
    }
}

bool ProtocolPeer::waitForPort(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(500))
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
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
