#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The real Micropub server of the shared peers (micropub-peer.sh) on a free
// port of 127.0.0.1, for the life of the object, with its own data folder.
// Its package is installed once into a cache beside the test programs and
// shared by every start.
class MicropubPeer {
public:
    explicit MicropubPeer(QString token = QStringLiteral("test-token"));
    ~MicropubPeer();
    MicropubPeer(const MicropubPeer &) = delete;
    MicropubPeer &operator=(const MicropubPeer &) = delete;

    bool isRunning() const { return m_running; }
    // Why it did not start, for the test's message.
    const QString &failure() const { return m_failure; }
    const QString &token() const { return m_token; }
    int port() const { return m_port; }
    QUrl micropubURL() const;

    // The files it stored (posts and uploads), relative to its data folder.
    QStringList storedFiles() const;
    QByteArray storedFile(const QString &relativePath) const;
    // Every request it logged.
    QString log() const;

private:
    bool run(const QString &command);
    void stop();
    bool waitForListening() const;

    QString m_token;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_failure;
};
