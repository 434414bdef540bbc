/*
 * Publishes its properties and public slots on D-Bus through Qt's meta-object system, so their
 * names and types form the external interface. Of the properties, only PlaybackStatus depends on
 * the centre; the others return fixed values.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class RemoteControlCenter;

// org.mpris.MediaPlayer2.Player: the desktop's play, pause and track
// commands, handed to the remote-control centre.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    MprisPlayerAdaptor(QObject *parent, RemoteControlCenter *center);

    QString playbackStatus() const;
    // Serves the current, minimum and maximum rate alike, which tells the desktop that the speed
    // cannot be changed.
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    qlonglong position() const { return 0; }
    bool yes() const { return true; }
    bool no() const { return false; }

    // Announces the new PlaybackStatus to the desktop.
    void notifyPlaybackStatus();

public Q_SLOTS:
    // Slot names are exported as spelled, so the capital letters are part of the interface.
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    // Accepted but without effect, in line with CanSeek being false.
    void Seek(qlonglong offset) { Q_UNUSED(offset); }
    void SetPosition(const QDBusObjectPath &track, qlonglong position)
    {
        Q_UNUSED(track);
        Q_UNUSED(position);
    }
    void OpenUri(const QString &uri) { Q_UNUSED(uri); }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // Not owned. It is used without a null check, so it must be set and outlive the adaptor.
    RemoteControlCenter *m_center;
};
