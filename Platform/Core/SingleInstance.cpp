/*
 * Passes the arguments of a later start to the running process as one line of JSON over a local
 * socket. A start tries handOff() first and calls listen() when nobody answers. From then on
 * accept() takes one message from each connection, closes it and emits argumentsReceived().
 */
#include "Platform/Core/SingleInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::handOff(const QStringList &arguments, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Compact JSON escapes line breaks inside strings, so the newline added below can only mean
    // the end of the message: ["a","b"] and then '\n'.
    QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance closes the connection once it has read the message.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    // Listening with access options replaces whatever socket file is there,
    // so ask first whether an instance answers on it.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        // An instance that answers keeps its socket; going on would remove the file it listens on.
        if (probe.waitForConnected(500))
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
    // Set only once listening has succeeded, so a failed listen() can be tried again.
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    // One newConnection signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may come with only part of a message, which stays buffered until its
            // newline arrives. A sender that passes 64 KiB without one is cut off, which bounds
            // that buffer.
            if (socket->bytesAvailable() > maximumMessageSize && !socket->canReadLine()) {
                socket->disconnectFromServer();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(maximumMessageSize);
            // Closing before the signal is emitted releases the sender waiting in handOff()
            // without making it wait for the slots.
            socket->disconnectFromServer();
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (!document.isArray())
                return;
            QStringList arguments;
            for (const QJsonValue &value : document.array()) {
                // Elements that are not strings are skipped; an empty array still emits the
                // signal, with an empty list.
                if (value.isString())
                    arguments.append(value.toString());
            }
            Q_EMIT argumentsReceived(arguments);
        });
    }
}
