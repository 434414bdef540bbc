#pragma once

#include <QDir>
#include <QTcpServer>
#include <QUrl>

// Serves the files of one folder over HTTP on 127.0.0.1, for tests whose code
// fetches only web addresses. GET only, whole files, no ranges. It answers on
// the thread that owns it, so that thread must run its event loop.
class StaticFileServer : public QObject {
public:
    explicit StaticFileServer(QDir root);
    bool isListening() const { return m_server.isListening(); }
    // http://127.0.0.1:PORT/ followed by the file's path under the root.
    QUrl url(const QString &path) const;
    int requestCount() const { return m_requests; }

private:
    void answer(class QTcpSocket *socket);
    QDir m_root;
    QTcpServer m_server;
    int m_requests = 0;
};
