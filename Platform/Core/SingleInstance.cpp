#include "Platform/Core/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray confirmation("ok\n");

// Whether `path` is a folder (not a link to one) that belongs to this user
// and that group and others may not enter; `why` says what is wrong if not.
bool isPrivateFolder(const QString &path, QString *why)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *why = QStringLiteral("cannot be read");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("is not a folder");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *why = QStringLiteral("belongs to another user");
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        *why = QStringLiteral("may be entered by others (mode %1)").arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

QByteArray messageFor(const QStringList &arguments)
{
    QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    message.append('\n');
    return message;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    QString why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, &why)) {
        folder = runtime;
    } else {
        // The temporary folder is shared: whoever makes the folder first owns
        // it, so it is used only when the checks below find it is ours.
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2").arg(name).arg(::geteuid()));
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        if (!isPrivateFolder(folder, &why)) {
            m_problem = QStringLiteral("%1: the folder %2 %3, so this start runs on its own and takes no hand-over")
                            .arg(name, folder, why);
            return;
        }
    }
    m_socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const auto descriptor = int(socket.socketDescriptor());
    return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::geteuid();
}

SingleInstance::HandOff SingleInstance::handOff(const QStringList &arguments, int timeoutMs) const
{
    if (m_socketPath.isEmpty())
        return HandOff::noInstance;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return HandOff::noInstance;
    if (!peerIsThisUser(socket))
        return HandOff::otherUser;
    const QByteArray message = messageFor(arguments);
    if (message.size() > maximumMessageSize)
        return HandOff::tooLong;
    const QDeadlineTimer deadline(timeoutMs);
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return HandOff::failed;
    }
    // The running instance answers once it has read a whole, well-formed
    // message; anything else (it dropped the message, it hangs) is a failure.
    while (!socket.canReadLine() && socket.bytesAvailable() < confirmation.size()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    return socket.readLine(confirmation.size() + 1) == confirmation ? HandOff::delivered : HandOff::failed;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    if (m_socketPath.isEmpty())
        return false;
    // Listening replaces whatever socket file is there, so ask first whether
    // an instance of this user answers on it.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500) && peerIsThisUser(probe))
            return false;
    }
    // A socket file left by an instance that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

SingleInstance::Start SingleInstance::start(const QStringList &arguments, QString *report)
{
    QString line;
    Start result = Start::asOnlyInstance;
    switch (handOff(arguments)) {
    case HandOff::delivered:
        result = Start::handedOver;
        break;
    case HandOff::tooLong:
        line = QStringLiteral("%1: the arguments take %2 bytes, more than the running instance takes (%3); "
                              "nothing was handed over")
                   .arg(m_name)
                   .arg(messageFor(arguments).size())
                   .arg(maximumMessageSize);
        result = Start::failed;
        break;
    case HandOff::failed:
        line =
            QStringLiteral("%1: the running instance did not take the arguments; nothing was handed over").arg(m_name);
        result = Start::failed;
        break;
    case HandOff::otherUser:
        line = QStringLiteral("%1: the socket %2 is held by another user; it was handed nothing, and this start "
                              "runs as the only instance")
                   .arg(m_name, m_socketPath);
        listen();
        break;
    case HandOff::noInstance:
        if (m_socketPath.isEmpty())
            line = m_problem;
        else
            listen();
        break;
    }
    if (report)
        *report = line;
    return result;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start that connects and then says nothing holds no connection open.
        QTimer::singleShot(connectionTimeoutMs, socket, [socket] { socket->disconnectFromServer(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maximumMessageSize)
                    socket->disconnectFromServer();
                return;
            }
            const QByteArray line = socket->readLine();
            const QJsonDocument document =
                line.size() <= maximumMessageSize ? QJsonDocument::fromJson(line) : QJsonDocument();
            if (!document.isArray()) {
                socket->disconnectFromServer();
                return;
            }
            QStringList arguments;
            for (const QJsonValue &value : document.array()) {
                if (value.isString())
                    arguments.append(value.toString());
            }
            // Confirmed before the arguments are acted on, so a slow reaction
            // here does not make the other start give up.
            socket->write(confirmation);
            socket->disconnectFromServer();
            Q_EMIT argumentsReceived(arguments);
        });
    }
}
