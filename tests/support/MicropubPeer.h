#pragma once

#include "tests/support/ProtocolPeer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The real Micropub server of the shared peers (micropub-peer.sh) on a free
// port of 127.0.0.1, for the life of the object, with its own data folder;
// every process it started ends with it (see ProtocolPeer). Its package is
// installed once per machine and shared by every start.
class MicropubPeer {
public:
    explicit MicropubPeer(QString token = QStringLiteral("test-token"));
    MicropubPeer(const MicropubPeer &) = delete;
    MicropubPeer &operator=(const MicropubPeer &) = delete;

    bool isRunning() const { return m_peer.isRunning(); }
    // Why it did not start, for the test's message.
    const QString &failure() const { return m_peer.output(); }
    const QString &token() const { return m_token; }
    int port() const { return m_peer.port(); }
    QString dir() const { return m_peer.dir(); }
    QUrl micropubURL() const;

    // The files it stored (posts and uploads), relative to its data folder.
    QStringList storedFiles() const;
    QByteArray storedFile(const QString &relativePath) const;
    // Every request it logged.
    QString log() const;

private:
    QString m_token;
    ProtocolPeer m_peer;
};
