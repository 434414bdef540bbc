/*
 * Translates between the desktop's D-Bus media interface and the remote-control centre. Incoming
 * calls become events sent to the centre, and status reads are answered from it, so no playback
 * state is kept here. A change of status has to be announced explicitly through
 * notifyPlaybackStatus().
 */
#include "Platform/UI/MprisPlayerAdaptor.h"

#include "Platform/UI/RemoteControlCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *parent, RemoteControlCenter *center)
    : QDBusAbstractAdaptor(parent), m_center(center)
{}

QString MprisPlayerAdaptor::playbackStatus() const
{
    switch (m_center->playbackStatus()) {
    case RemoteControlCenter::PlaybackStatus::playing:
        return QStringLiteral("Playing");
    case RemoteControlCenter::PlaybackStatus::paused:
        return QStringLiteral("Paused");
    case RemoteControlCenter::PlaybackStatus::stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    // The path is wrapped as QDBusObjectPath so that it travels as a D-Bus object path and not as
    // a string. This value stands for no track.
    return {{QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
}

void MprisPlayerAdaptor::notifyPlaybackStatus()
{
    // Qt does not send PropertiesChanged for an adaptor's properties, so the signal is built by
    // hand.
    QDBusMessage changed = QDBusMessage::createSignal(RemoteControlCenter::mprisObjectPath(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed properties with their values, and the names of
    // invalidated ones, here none. The status is read at this moment, so the centre must already
    // hold the new one.
    changed << QStringLiteral("org.mpris.MediaPlayer2.Player")
            << QVariantMap{{QStringLiteral("PlaybackStatus"), playbackStatus()}} << QStringList();
    QDBusConnection::sessionBus().send(changed);
}

void MprisPlayerAdaptor::Play()
{
    m_center->send(RemoteControlEvent::play);
}

void MprisPlayerAdaptor::Pause()
{
    m_center->send(RemoteControlEvent::pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    m_center->send(RemoteControlEvent::togglePlayPause);
}

void MprisPlayerAdaptor::Stop()
{
    m_center->send(RemoteControlEvent::stop);
}

void MprisPlayerAdaptor::Next()
{
    m_center->send(RemoteControlEvent::nextTrack);
}

void MprisPlayerAdaptor::Previous()
{
    m_center->send(RemoteControlEvent::previousTrack);
}
