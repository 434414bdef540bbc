/*
 * Checks how a later start hands its command-line arguments to the running instance over a local
 * socket. The test thread holds the listening instance and spins its event loop, while a second
 * thread plays the later start. Results come back as the hand-off's return value and as
 * argumentsReceived signals caught by a spy.
 */
#include "Platform/Core/SingleInstance.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A later start runs in another process; a thread with its own blocking
// socket stands in for it while the first instance's event loop runs here.
bool handOffFromAnotherStart(const QString &name, const QStringList &arguments)
{
    bool handed = false;
    // The lambda uses locals of this function by reference, so the function must not return before
    // the thread has ended. The loop has to keep spinning meanwhile, because the listening
    // instance answers from this thread.
    QThread *other = QThread::create([&] { handed = SingleInstance(name).handOff(arguments); });
    other->start();
    runUntil([other] { return other->isFinished(); });
    delete other;
    return handed;
}

} // namespace

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne)
{
    // The process id in the name keeps test processes that run side by side from meeting on one
    // socket.
    const QString name = QStringLiteral("tepo-test-%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(SingleInstance(name).handOff({"nobody listens"}, 200));

    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    // Only this user may connect.
    EXPECT_EQ(QFileInfo(running.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
    // The spy records only signals sent after it is attached, so it comes before the hand-off.
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    EXPECT_TRUE(handOffFromAnotherStart(name, {"tepo://T0K3N", "--compose", "ünïcode"}));
    ASSERT_TRUE(runUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{"tepo://T0K3N", "--compose", "ünïcode"}));

    // A second listener for the same name does not take the socket over.
    SingleInstance second(name);
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsReplaced)
{
    const QString name = QStringLiteral("tepo-stale-%1").arg(QCoreApplication::applicationPid());
    SingleInstance instance(name);
    // A plain file at the socket's path plays the leftover: listen has to clear it away before it
    // can bind there.
    QFile stale(instance.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(instance.listen());
    // An empty argument list is still a valid hand-off.
    EXPECT_TRUE(handOffFromAnotherStart(name, {}));
}

TEST(SingleInstance, MessagesThatAreNotAnArgumentListAreDropped)
{
    const QString name = QStringLiteral("tepo-bad-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    // The first message is valid JSON but an object, not a list; the second is 102400 bytes with
    // no line end.
    for (const QByteArray &message : {QByteArray("{\"not\":\"a list\"}\n"), QByteArray(100 * 1024, 'x')}) {
        QThread *other = QThread::create([&] {
            QLocalSocket socket;
            socket.connectToServer(running.socketPath());
            if (socket.waitForConnected(2000)) {
                socket.write(message);
                socket.waitForBytesWritten(2000);
                socket.waitForDisconnected(2000);
            }
        });
        other->start();
        runUntil([other] { return other->isFinished(); });
        delete other;
    }
    // Gives a late signal time to show up; otherwise a count of 0 could just mean that the check
    // came too early.
    letLateEventsArrive();
    EXPECT_EQ(received.count(), 0);
}
