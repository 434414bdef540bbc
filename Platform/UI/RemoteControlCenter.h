#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QDBusConnection;

// The commands a desktop's media keys and media controls send a player.
enum class RemoteControlEvent {
    play = 100,
    pause = 101,
    stop = 102,
    togglePlayPause = 103,
    nextTrack = 104,
    previousTrack = 105,
};

// Routes remote-control commands to the player that last asked for them.
//
// While anyone receives, the program offers a media player on the session
// bus (the org.mpris.MediaPlayer2 and .Player interfaces at
// /org/mpris/MediaPlayer2, under a bus name unique to the process), which
// is how Linux desktops hand media keys to a player; its commands arrive
// here. Media keys pressed in our own windows come in through send(). With
// no session bus there is nothing on the bus, and nothing else changes.
class RemoteControlCenter : public QObject {
    Q_OBJECT
public:
    enum class PlaybackStatus { stopped, playing, paused };
    using Handler = std::function<void(RemoteControlEvent)>;
    using StatusProvider = std::function<PlaybackStatus()>;

    static RemoteControlCenter &shared();

    // The newest receiver gets the commands; ending takes it off.
    void beginReceivingRemoteControlEvents(QObject *receiver, Handler handler, StatusProvider status = {});
    void endReceivingRemoteControlEvents(QObject *receiver);
    bool hasReceiver() const;

    void send(RemoteControlEvent event);
    PlaybackStatus playbackStatus() const;
    // Tells the desktop the status changed.
    void playbackStatusChanged();

    // The bus name while offered on the session bus, else empty.
    QString busName() const { return m_busName; }
    static QString mprisObjectPath() { return QStringLiteral("/org/mpris/MediaPlayer2"); }

Q_SIGNALS:
    void busNameChanged();

private:
    struct Receiver {
        QPointer<QObject> object;
        Handler handler;
        StatusProvider status;
    };
    RemoteControlCenter();
    void prune();
    void publish();
    void withdraw();

    QList<Receiver> m_receivers;
    QSet<QObject *> m_watched;
    QString m_busName;
    QObject *m_busObject = nullptr;
};
