/*
 * Answers one HTTP request per connection with a file from the root folder. Each accepted socket
 * calls answer() when data arrives, is closed after the reply and deletes itself once
 * disconnected.
 */
#include "tests/support/StaticFileServer.h"

#include <QFile>
#include <QTcpSocket>

StaticFileServer::StaticFileServer(QDir root) : m_root(std::move(root))
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl StaticFileServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
}

void StaticFileServer::answer(QTcpSocket *socket)
{
    // readyRead can fire before a full line is in, and again for later headers; the property keeps
    // the reply and the count to one per connection.
    if (!socket->canReadLine() || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    ++m_requests;
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    QByteArray status = "404 Not Found";
    QByteArray body;
    if (requestLine.size() >= 2 && requestLine[0] == "GET") {
        // "/a/b.mp4?x=1" becomes "a/b.mp4": path() drops the query, and mid(1) the slash that
        // would make filePath() ignore the root.
        const QString path = QUrl(QString::fromUtf8(requestLine[1])).path().mid(1);
        QFile file(m_root.filePath(path));
        if (!path.contains(QLatin1String("..")) && file.open(QIODevice::ReadOnly)) {
            status = "200 OK";
            body = file.readAll();
        }
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
