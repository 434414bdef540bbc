#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// One of the real protocol servers of shared/peers, started by its script on
// a free port of 127.0.0.1 with its state in a folder of its own, and stopped
// again when the object goes (also when the test failed).
class ProtocolPeer {
public:
    // `script` is "micropub-peer.sh" or "wordpress-peer.sh"; `portVariable`
    // and `dirVariable` name the script's settings for its port and folder.
    // `prepare` runs once in the new folder before the first start.
    ProtocolPeer(const QString &script, const QString &portVariable, const QString &dirVariable,
                 const std::function<void(const QString &dir)> &prepare = {});

    // For the Micropub peer: its npm packages, installed once per machine
    // into a cache of their own and linked into the peer's folder, so each
    // start does not install them again.
    static void linkMicropubPackages(const QString &dir);
    ~ProtocolPeer();
    ProtocolPeer(const ProtocolPeer &) = delete;
    ProtocolPeer &operator=(const ProtocolPeer &) = delete;

    bool isRunning() const { return m_running; }
    // What the script printed, to explain a failed start.
    const QString &output() const { return m_output; }
    int port() const { return m_port; }
    QString dir() const { return m_dir.path(); }

private:
    bool run(const QString &command, int timeoutMs);

    QString m_script;
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    int m_port = 0;
    bool m_running = false;
    QString m_output;
};
