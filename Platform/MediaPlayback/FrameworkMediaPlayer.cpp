/*
 * Plays one media URL through Qt Multimedia and passes what happens to a listener. The constructor
 * wires the player to its audio output and video sink, then turns their signals into listener
 * calls; the control methods forward straight to the player. The two C functions at the end create
 * a player and report the interface version.
 */
#include "Platform/MediaPlayback/FrameworkMediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

MediaPlayerBackend::Error errorFrom(QMediaPlayer::Error error)
{
    using Error = MediaPlayerBackend::Error;
    switch (error) {
    case QMediaPlayer::ResourceError:
        return Error::resource;
    case QMediaPlayer::FormatError:
        return Error::format;
    case QMediaPlayer::NetworkError:
        return Error::network;
    case QMediaPlayer::AccessDeniedError:
        return Error::accessDenied;
    case QMediaPlayer::NoError:
        // NoError shares the fallback below, as does a value outside this list, so the result is
        // always a usable Error.
        break;
    }
    return Error::other;
}

} // namespace

FrameworkMediaPlayer::FrameworkMediaPlayer(const QUrl &url, Listener *listener)
    : m_listener(listener), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this)),
      m_sink(new QVideoSink(this))
{
    // The signals are connected before setSource(), so a status or error raised while the source
    // is being set still reaches the listener.
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (frame.isValid())
            m_listener->frameArrived(frame.toImage());
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        // All three statuses mean loaded, so a clip going from LoadedMedia to BufferingMedia to
        // BufferedMedia reports loaded three times; listeners must accept repeats.
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            m_listener->mediaStateChanged(MediaState::loaded);
            break;
        case QMediaPlayer::EndOfMedia:
            m_listener->mediaStateChanged(MediaState::endOfMedia);
            break;
        case QMediaPlayer::InvalidMedia:
            m_listener->mediaStateChanged(MediaState::invalidMedia);
            break;
        default:
            break;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &message) {
        if (error != QMediaPlayer::NoError)
            m_listener->errorOccurred(errorFrom(error), message);
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        // Paused and stopped both arrive as false.
        m_listener->playingChanged(state == QMediaPlayer::PlayingState);
    });
    m_player->setSource(url);
}

FrameworkMediaPlayer::~FrameworkMediaPlayer()
{
    // Nothing may reach the listener while the player goes.
    disconnect(m_player, nullptr, this, nullptr);
    // Disconnected before stop(), whose state change would otherwise call the listener.
    disconnect(m_sink, nullptr, this, nullptr);
    m_player->stop();
}

void FrameworkMediaPlayer::play()
{
    m_player->play();
}

void FrameworkMediaPlayer::pause()
{
    m_player->pause();
}

void FrameworkMediaPlayer::stop()
{
    m_player->stop();
}

void FrameworkMediaPlayer::setPosition(qint64 milliseconds)
{
    m_player->setPosition(milliseconds);
}

qint64 FrameworkMediaPlayer::position() const
{
    return m_player->position();
}

qint64 FrameworkMediaPlayer::duration() const
{
    return m_player->duration();
}

QObject *FrameworkMediaPlayer::frameworkPlayer() const
{
    return m_player;
}

// C linkage keeps the exported name unmangled, so it can be looked up by name. The new player has
// no QObject parent, so whoever receives it must delete it.
extern "C" Q_DECL_EXPORT MediaPlayerBackend *tepoMakeMediaPlayerBackend(const QUrl &url,
                                                                        MediaPlayerBackend::Listener *listener)
{
    return new FrameworkMediaPlayer(url, listener);
}

extern "C" Q_DECL_EXPORT int tepoMediaPlayerInterfaceVersion()
{
    return mediaPlayerInterfaceVersion;
}
