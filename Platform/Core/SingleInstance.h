#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalSocket;

// One running instance per user. The first start listens on a local socket
// in a folder that belongs to this user and that nobody else may enter; a
// later start hands its arguments to it and exits.
//
// The folder is the user's runtime folder (XDG_RUNTIME_DIR) when that is a
// folder of this user with no access for group or others; otherwise
// "<temporary folder>/<name>-<uid>", made with mode 0700 and checked for
// owner and mode before use, since anyone may have made it first. When
// neither can be had, there is no socket at all: every start runs on its own
// rather than talk to a socket that someone else may have put there.
//
// Before it sends anything, a start checks that the listening peer runs as
// the same user; a listener of another user is never handed anything.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` names the socket, "<folder>/<name>.socket".
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Empty when no private folder could be had (see problem()).
    QString socketPath() const { return m_socketPath; }
    // Why there is no socket: one line for the person who started us.
    QString problem() const { return m_problem; }

    enum class HandOff {
        // Nobody listens (or no private folder): this start is the instance.
        noInstance,
        // The running instance said it took the arguments.
        delivered,
        // The listener runs as another user; it was handed nothing.
        otherUser,
        // The message is longer than a running instance takes; nothing sent.
        tooLong,
        // An instance listens but did not confirm it took the arguments.
        failed,
    };
    // Sends `arguments` to a running instance. Without one, the connection
    // fails at once; the time limit only matters for one that is busy or
    // hangs, and a busy one may take a while under load.
    HandOff handOff(const QStringList &arguments, int timeoutMs = 10000) const;
    // Starts listening; false when that fails (another instance of this user
    // took the socket between handOff() and now, the folder is not writable,
    // or there is no private folder).
    bool listen();
    bool isListening() const { return m_server && m_server->isListening(); }

    enum class Start { asOnlyInstance, handedOver, failed };
    // What a start does: hands its arguments over, or listens as the only
    // instance. `report` receives the one line to show on the standard error
    // when there is something to say (a dropped hand-over, a socket of
    // another user, no private folder); it stays empty otherwise. A start
    // that failed must not go on as if its arguments were taken.
    Start start(const QStringList &arguments, QString *report = nullptr);

    // The largest message taken from another start; longer ones are refused.
    static constexpr qint64 maximumMessageSize = 64 * 1024;
    // A connection that sends no complete message in this time is dropped.
    static constexpr int connectionTimeoutMs = 5000;

    // Whether the peer of a connected socket runs as this process's user.
    static bool peerIsThisUser(const QLocalSocket &socket);

Q_SIGNALS:
    // The arguments of a later start (its program name left out).
    void argumentsReceived(const QStringList &arguments);

private:
    void accept();

    QString m_name;
    QString m_socketPath;
    QString m_problem;
    QPointer<QLocalServer> m_server;
};
