#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// One of the real protocol servers of shared/peers, started by its script on
// a free port of 127.0.0.1 with its state in a folder of its own, and stopped
// again when the object goes (also when the test failed).
//
// The scripts keep the PID of a shell that has already handed the server to
// a new session, so stopping by that PID can miss the server. Every process
// started here carries a mark of this peer in its environment instead; the
// destructor ends every process with the mark, and a watcher does the same
// should the test program die without running it.
class ProtocolPeer {
public:
    // `script` is "micropub-peer.sh" or "wordpress-peer.sh"; `portVariable`
    // and `dirVariable` name the script's settings for its port and folder;
    // `settings` are further settings of the script. `prepare` runs once in
    // the new folder before the first start.
    ProtocolPeer(const QString &script, const QString &portVariable, const QString &dirVariable,
                 const std::function<void(const QString &dir)> &prepare = {},
                 const QList<QPair<QString, QString>> &settings = {});

    // For the Micropub peer: its npm packages, installed once per machine
    // into a cache of their own and linked into the peer's folder, so each
    // start does not install them again.
    static void linkMicropubPackages(const QString &dir);
    ~ProtocolPeer();
    ProtocolPeer(const ProtocolPeer &) = delete;
    ProtocolPeer &operator=(const ProtocolPeer &) = delete;

    // Started, and its port takes connections.
    bool isRunning() const { return m_running; }
    // What the script printed, to explain a failed start.
    const QString &output() const { return m_output; }
    int port() const { return m_port; }
    QString dir() const { return m_dir.path(); }

private:
    bool run(const QString &command, int timeoutMs);
    bool waitForPort(int timeoutMs) const;
    void stopMarkedProcesses();

    QString m_script;
    QTemporaryDir m_dir;
    QString m_mark;
    QProcessEnvironment m_environment;
    int m_port = 0;
    bool m_running = false;
    QString m_output;
};
