#pragma once

#include "Platform/UI/MediaPlayerBackend.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// Plays one video from a web address: status and rate as a player reports
// them, seeking, the current time, a periodic time observer, and a signal
// when this player's own item has played to its end.
//
// Only http and https addresses reach the decoder (it would open files and
// network shares as readily); any other address fails at once. Sound goes to
// the default device: on a machine without one the media framework falls
// back to a sink that discards it and playback still runs in real time.
// currentFrame() is the latest frame as an image. Main thread only.
//
// The media framework is loaded with the first player (see
// MediaPlayerBackend.h); without its module every player fails at once.
class MediaPlayer : public QObject, private MediaPlayerBackend::Listener {
    Q_OBJECT
public:
    using Error = MediaPlayerBackend::Error;

    enum class Status { unknown, readyToPlay, failed };

    explicit MediaPlayer(QUrl url, QObject *parent = nullptr);
    ~MediaPlayer() override;

    static constexpr std::chrono::milliseconds loadTimeout{8000};

    // Whether the framework's error leaves nothing to play: no such resource,
    // a format it cannot decode, no access, or the network lost before the
    // first frame. The player fails on those; any other error is logged
    // under the media category and playback goes on.
    static bool isFatal(Error error, bool hadFrame);

    // The media player module's file: tepo-media-player.so in libexec/tepo/
    // beside the program's folder, or what setModulePath() named last (an
    // empty path goes back to that). Players made later load it from there.
    static QString modulePath();
    static void setModulePath(const QString &path);

    const QUrl &url() const { return m_url; }
    Status status() const { return m_status; }
    // 1 while playing, 0 otherwise.
    qreal rate() const { return m_playing ? 1.0 : 0.0; }
    // Seconds; none while unknown, or for an item without length.
    std::optional<double> duration() const;
    double currentTime() const;
    QString errorString() const { return m_error; }

    void play();
    void pause();
    // Seconds from the start: whole ones when the slider is let go, any
    // when a key moves it.
    void seek(double seconds);

    using TimeObserver = std::function<void(double seconds)>;
    // Calls `observer` every `interval` while playing (on the main thread);
    // removeTimeObserver() with the token stops it.
    int addPeriodicTimeObserver(std::chrono::milliseconds interval, TimeObserver observer);
    void removeTimeObserver(int token);

    QImage currentFrame() const { return m_frame; }
    // The framework's own player (a QMediaPlayer), for tests that make it
    // report; none when this player failed before reaching it.
    QObject *mediaPlayer() const { return m_player ? m_player->frameworkPlayer() : nullptr; }

Q_SIGNALS:
    void statusChanged();
    void rateChanged();
    void frameChanged();
    // This player's item reached its end.
    void didPlayToEndTime();

private:
    void mediaStateChanged(MediaPlayerBackend::MediaState state) override;
    void errorOccurred(Error error, const QString &message) override;
    void playingChanged(bool playing) override;
    void frameArrived(const QImage &frame) override;

    void fail(const QString &message);
    void setStatus(Status status);
    void setPlaying(bool playing);

    QUrl m_url;
    std::unique_ptr<MediaPlayerBackend> m_player;
    Status m_status = Status::unknown;
    bool m_playing = false;
    bool m_playWhenReady = false;
    QString m_error;
    QImage m_frame;
    QMap<int, QTimer *> m_observers;
    int m_nextToken = 1;
};
