/*
 * Runs the Micropub server script through a ProtocolPeer and shows tests what it did by reading
 * its folder on disk. Nothing is cached: each call sees the files as they are then.
 */
#include "tests/support/MicropubPeer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// m_peer's initializer reads m_token, so m_token must stay declared first in the class.
MicropubPeer::MicropubPeer(QString token)
    : m_token(std::move(token)),
      m_peer(QStringLiteral("micropub-peer.sh"), QStringLiteral("MP_PORT"), QStringLiteral("MP_DIR"),
             ProtocolPeer::linkMicropubPackages, {{QStringLiteral("MP_TOKEN"), m_token}})
{}

QUrl MicropubPeer::micropubURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/micropub").arg(port()));
}

QStringList MicropubPeer::storedFiles() const
{
    const QString root = dir() + QStringLiteral("/data");
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // Directory iteration has no set order; sorting lets tests compare lists.
    files.sort();
    return files;
}

QByteArray MicropubPeer::storedFile(const QString &relativePath) const
{
    // A file that can't be opened reads the same as an empty one.
    QFile file(dir() + QStringLiteral("/data/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MicropubPeer::log() const
{
    QFile file(dir() + QStringLiteral("/server.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
