/*
 * Runs SingleInstance against real local sockets to check who gets the arguments, who becomes the
 * listener and where the socket lives. The first instance stays on the test thread and answers
 * only while runUntil turns the event loop, so the other start blocks in a helper thread, or in a
 * forked child where another user is needed. Tests that depend on TMPDIR or XDG_RUNTIME_DIR set
 * them through ScopedEnvironment before they create an instance. Socket names carry the process
 * id, which keeps parallel test processes apart.
 */
#include "Platform/Core/SingleInstance.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A later start runs in another process; a thread with its own blocking
// socket stands in for it while the first instance's event loop runs here.
SingleInstance::HandOff handOffFromAnotherStart(const QString &name, const QStringList &arguments)
{
    // The thread writes to this local and reads the parameters by reference, so the wait for
    // isFinished has to come before the delete and the return. A plain wait() would block the loop
    // that must accept the connection and answer it.
    auto handed = SingleInstance::HandOff::noInstance;
    QThread *other = QThread::create([&] { handed = SingleInstance(name).handOff(arguments); });
    other->start();
    runUntil([other] { return other->isFinished(); });
    delete other;
    return handed;
}

QString uniqueName(const char *what)
{
    // For example, "stale" in process 4711 gives tepo-stale-4711.
    return QStringLiteral("tepo-%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
}

// Sets (or, with none, unsets) an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::optional<QString> &value) : m_name(name)
    {
        // qgetenv returns an empty array both for an unset and for an empty variable. Asking first
        // keeps the two apart, so an unset variable is unset again afterwards instead of being
        // left empty.
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the old value a second time, possibly while another scope still relies
    // on its own.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// Used both as user id and as group id, in the chown and in the child that gives up root.
constexpr uid_t nobody = 65534;

} // namespace

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne)
{
    const QString name = uniqueName("test");
    EXPECT_EQ(SingleInstance(name).handOff({"nobody listens"}, 200), SingleInstance::HandOff::noInstance);

    SingleInstance running(name);
    QString report;
    ASSERT_EQ(running.start({}, &report), SingleInstance::Start::asOnlyInstance);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    ASSERT_TRUE(running.isListening());
    // Only this user may connect.
    EXPECT_EQ(QFileInfo(running.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
    // A spy records only what is emitted after its creation, so it has to exist before the
    // hand-off.
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    EXPECT_EQ(handOffFromAnotherStart(name, {"tepo://T0K3N", "--compose", "ünïcode"}),
              SingleInstance::HandOff::delivered);
    ASSERT_TRUE(runUntil([&] { return received.count() == 1; }));
    // Order, count and the non-ASCII characters must all survive the trip through the socket.
    EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{"tepo://T0K3N", "--compose", "ünïcode"}));

    // A second listener for the same name does not take the socket over.
    SingleInstance second(name);
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsReplaced)
{
    const QString name = uniqueName("stale");
    SingleInstance instance(name);
    // A plain file at the socket path plays the leftover: something is there, but a connection to
    // it is refused.
    QFile stale(instance.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(instance.listen());
    // An empty argument list is still a message that gets confirmed, as when the program is
    // started again without arguments.
    EXPECT_EQ(handOffFromAnotherStart(name, {}), SingleInstance::HandOff::delivered);
}

TEST(SingleInstance, MessagesThatAreNotAnArgumentListAreDropped)
{
    const QString name = uniqueName("bad");
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    // The first message is a complete line, but holds an object instead of a list. The second is
    // 102400 bytes without a newline, so it never becomes a complete line.
    for (const QByteArray &message : {QByteArray("{\"not\":\"a list\"}\n"), QByteArray(100 * 1024, 'x')}) {
        QByteArray answer;
        // A bare socket is used because handOff takes a QStringList and so could not send these
        // messages.
        QThread *other = QThread::create([&] {
            QLocalSocket socket;
            socket.connectToServer(running.socketPath());
            if (socket.waitForConnected(2000)) {
                socket.write(message);
                socket.waitForBytesWritten(2000);
                // The running side is expected to close the connection; readAll then returns
                // whatever it sent before that.
                socket.waitForDisconnected(2000);
                answer = socket.readAll();
            }
        });
        other->start();
        runUntil([other] { return other->isFinished(); });
        delete other;
        // Nothing confirms a message that was dropped.
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    }
    // A count of 0 proves something only after signals still on their way have had their chance to
    // arrive.
    letLateEventsArrive();
    EXPECT_EQ(received.count(), 0);
}

TEST(SingleInstance, AHandOverThatIsNotTakenFailsTheStart)
{
    const QString name = uniqueName("long");
    // Taken up front, because the second half listens on this path itself, after the running
    // instance is gone.
    const QString path = SingleInstance(name).socketPath();
    {
        // The inner scope destroys this instance before the silent listener takes over its path.
        SingleInstance running(name);
        ASSERT_TRUE(running.listen());
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);

        // Longer than the running instance takes: refused before anything is sent.
        const QStringList tooLong{QString(SingleInstance::maximumMessageSize, QLatin1Char('a'))};
        // The single argument alone is already maximumMessageSize characters long, before anything
        // is added to frame it as a list.
        EXPECT_EQ(handOffFromAnotherStart(name, tooLong), SingleInstance::HandOff::tooLong);
        QString report;
        // Starts with the one value that would be wrong here, so a thread that never stored a
        // result cannot pass the check.
        auto result = SingleInstance::Start::asOnlyInstance;
        QThread *other = QThread::create([&] { result = SingleInstance(name).start(tooLong, &report); });
        other->start();
        runUntil([other] { return other->isFinished(); });
        delete other;
        EXPECT_EQ(result, SingleInstance::Start::failed);
        EXPECT_TRUE(report.contains(QLatin1String("nothing was handed over"))) << report.toStdString();
        letLateEventsArrive();
        EXPECT_EQ(received.count(), 0);
    }

    // A listener that reads the message but never confirms it (an older
    // instance, or one that dropped it): the start must not count as done.
    QLocalServer silent;
    // QLocalServer::listen fails when something already exists at the path, so any remains are
    // removed first.
    QLocalServer::removeServer(path);
    ASSERT_TRUE(silent.listen(path));
    QObject::connect(&silent, &QLocalServer::newConnection, &silent, [&silent] {
        QLocalSocket *socket = silent.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            // Waiting for the whole line lets the sender finish writing. What it then misses is
            // only the confirmation, and that alone must give failed, not delivered or noInstance.
            if (socket->canReadLine())
                socket->disconnectFromServer();
        });
    });
    EXPECT_EQ(handOffFromAnotherStart(name, {"tepo://T0K3N"}), SingleInstance::HandOff::failed);
}

// Without a usable runtime folder the socket goes into a folder of the
// user's own in the temporary folder, never to a name anyone could listen on.
TEST(SingleInstance, WithoutARuntimeFolderNoSharedSocketIsUsed)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // QDir::tempPath follows TMPDIR on Unix, so the folder the instance makes for itself lands in
    // here and goes away with the test.
    const ScopedEnvironment tmp("TMPDIR", temporary.path());
    const QString name = uniqueName("shared");
    // Name and user id together, for example tepo-shared-4711-1000 for user 1000.
    const QString ownFolder = QDir(temporary.path()).filePath(QStringLiteral("%1-%2").arg(name).arg(::geteuid()));
    // The mode 0755 set below lets group and others in, which is what must rule this folder out as
    // a runtime folder.
    const QString wrongRuntime = QDir(temporary.path()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(wrongRuntime));
    ::chmod(QFile::encodeName(wrongRuntime).constData(), 0755);

    // Each row sets up the folders, puts a foreign listener where a careless start would connect,
    // and says whether the instance may still end up with a socket.
    struct Case {
        const char *what;
        std::optional<QString> runtime;
        // The mode the own folder has before the start, when it exists.
        std::optional<mode_t> ownFolderMode;
        // Has an effect only together with ownFolderMode, since the folder must exist before it
        // can be given away.
        bool ownFolderOfNobody;
        // A listener that is not ours waits here.
        QString listenerFolder;
        // False means that the start goes on without a socket and the report names the folder that
        // was refused.
        bool usable;
    };
    const Case cases[] = {
        {"no runtime folder, a listener at the old fixed name", std::nullopt, std::nullopt, false, temporary.path(),
         true},
        {"a runtime folder others may enter", wrongRuntime, std::nullopt, false, wrongRuntime, true},
        {"the own folder made by someone with mode 0755", std::nullopt, 0755, false, ownFolder, false},
        {"the own folder made by someone with mode 0777", std::nullopt, 0777, false, ownFolder, false},
        {"the own folder of another user", std::nullopt, 0700, true, ownFolder, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ownFolderOfNobody && ::geteuid() != 0) {
            std::cout << "[ skipped  ] " << c.what << ": only root can give a folder to another user\n";
            continue;
        }
        // Each row starts without the folder, so neither the mode nor the socket of the row before
        // can decide the result.
        QDir(ownFolder).removeRecursively();
        if (c.ownFolderMode) {
            ASSERT_TRUE(QDir().mkpath(ownFolder));
            // mkpath is subject to the umask, so the exact mode is set in a step of its own.
            ASSERT_EQ(::chmod(QFile::encodeName(ownFolder).constData(), *c.ownFolderMode), 0);
            if (c.ownFolderOfNobody) {
                ASSERT_EQ(::chown(QFile::encodeName(ownFolder).constData(), nobody, nobody), 0);
            }
        }
        // Declared before the instance, so it is destroyed after it and the row's value holds for
        // the instance's whole life.
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        QLocalServer listener;
        const QString listenerPath = QDir(c.listenerFolder).filePath(name + QStringLiteral(".socket"));
        QLocalServer::removeServer(listenerPath);
        ASSERT_TRUE(listener.listen(listenerPath));

        SingleInstance instance(name);
        QString report;
        // The start counts as the only instance in the unusable rows too: lacking a socket does
        // not keep the program from running.
        EXPECT_EQ(instance.start({"tepo://T0K3N"}, &report), SingleInstance::Start::asOnlyInstance);
        // Nothing connected to the listener, so it was handed nothing either.
        EXPECT_FALSE(listener.waitForNewConnection(0));
        if (c.usable) {
            EXPECT_TRUE(report.isEmpty()) << report.toStdString();
            EXPECT_EQ(QFileInfo(instance.socketPath()).absolutePath(), ownFolder);
            EXPECT_TRUE(instance.isListening());
            // lstat does not follow links, so a link to some private folder elsewhere would not
            // pass as the folder itself.
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(ownFolder).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_EQ(info.st_uid, ::geteuid());
        } else {
            EXPECT_TRUE(instance.socketPath().isEmpty());
            EXPECT_FALSE(instance.isListening());
            EXPECT_TRUE(report.contains(ownFolder)) << report.toStdString();
        }
    }
}

// The listener is set up as root in the private folder and then turned into
// another user's before it listens: the peer credentials then name that user,
// as they would for any listener of another user.
TEST(SingleInstance, AListenerOfAnotherUserIsHandedNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to start (it runs as nobody); not run as uid "
                     << ::geteuid();
    QTemporaryDir runtimeFolder;
    ASSERT_TRUE(runtimeFolder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtimeFolder.path()).constData(), 0700), 0);
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", runtimeFolder.path());
    const QString name = uniqueName("peer");
    const QByteArray path = QFile::encodeName(QDir(runtimeFolder.path()).filePath(name + QStringLiteral(".socket")));
    // Strictly less, because the copied path needs a terminating zero, which the zeroed address
    // below supplies.
    ASSERT_LT(size_t(path.size()), sizeof(sockaddr_un::sun_path));

    // The child sends two things through the pipe: one byte once it listens, then the number of
    // bytes it read from its first connection.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // The path was encoded before this point because building it allocates memory, which the child
    // of a threaded process may not do.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::close(channel[0]);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The order matters: bind needs root to create the socket in the 0700 folder, and the
        // group must change while the process still has the right to do so. The raw system calls
        // avoid the C library's wrappers, which coordinate all threads and are not
        // async-signal-safe.
        if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::syscall(SYS_setgid, nobody) != 0 || ::syscall(SYS_setuid, nobody) != 0 || ::listen(listening, 4) != 0)
            ::_exit(1);
        const char ready = 'r';
        if (::write(channel[1], &ready, 1) != 1)
            ::_exit(1);
        // The first connection is the one that would carry the arguments.
        const int connection = ::accept(listening, nullptr, nullptr);
        qint64 total = 0;
        char buffer[4096];
        // Reads until the other side closes, so a connection dropped without a word gives a total
        // of 0.
        for (ssize_t n; connection >= 0 && (n = ::read(connection, buffer, sizeof buffer)) > 0;)
            total += n;
        ::_exit(::write(channel[1], &total, sizeof total) == sizeof total ? 0 : 1);
    }
    ::close(channel[1]);
    // The poll limits the wait to ten seconds. If the child ends early, the read returns 0 bytes
    // instead of blocking, because the parent has closed its own copy of the writing end.
    auto readReport = [&](void *into, size_t size) {
        pollfd ready{channel[0], POLLIN, 0};
        return ::poll(&ready, 1, 10000) == 1 && ::read(channel[0], into, size) == ssize_t(size);
    };
    char ready = 0;
    ASSERT_TRUE(readReport(&ready, 1));

    SingleInstance instance(name);
    QString report;
    EXPECT_EQ(instance.start({"tepo://T0K3N"}, &report), SingleInstance::Start::asOnlyInstance);
    EXPECT_TRUE(report.contains(QLatin1String("another user"))) << report.toStdString();
    // It runs as the only instance, on a socket of its own.
    EXPECT_TRUE(instance.isListening());
    // Starts at -1 so that a report that never came is not mistaken for 0 bytes.
    qint64 received = -1;
    EXPECT_TRUE(readReport(&received, sizeof received));
    EXPECT_EQ(received, 0);
    ::close(channel[0]);
    // The child may still be blocked in accept if nothing connected, so it is killed before it is
    // waited for.
    int status = 0;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}
