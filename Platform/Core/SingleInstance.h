#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// One running instance per user. The first start listens on a local socket
// in the user's runtime folder (only this user may connect); a later start
// hands its arguments to it and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` names the socket, "<runtime folder>/<name>.socket".
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    QString socketPath() const { return m_socketPath; }

    // Sends `arguments` to a running instance; true when one took them.
    bool handOff(const QStringList &arguments, int timeoutMs = 3000) const;
    // Starts listening; false when that fails (another instance took the
    // socket between handOff() and now, or the folder is not writable).
    bool listen();
    bool isListening() const { return m_server && m_server->isListening(); }

    // The largest message taken from another start; longer ones are dropped.
    static constexpr qint64 maximumMessageSize = 64 * 1024;

Q_SIGNALS:
    // The arguments of a later start (its program name left out).
    void argumentsReceived(const QStringList &arguments);

private:
    void accept();

    QString m_socketPath;
    QPointer<QLocalServer> m_server;
};
