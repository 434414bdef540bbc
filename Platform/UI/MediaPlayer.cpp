#include "Platform/UI/MediaPlayer.h"

#include "Platform/Core/LoggingCategories.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoSink>

MediaPlayer::MediaPlayer(QUrl url, QObject *parent) : QObject(parent), m_url(std::move(url))
{
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_error = QStringLiteral("Only web addresses are played");
        m_status = Status::failed;
        return;
    }
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_sink = new QVideoSink(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        m_frame = frame.toImage();
        Q_EMIT frameChanged();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            setStatus(Status::readyToPlay);
            if (m_playWhenReady) {
                m_playWhenReady = false;
                m_player->play();
            }
            break;
        case QMediaPlayer::EndOfMedia:
            setStatus(Status::readyToPlay);
            setPlaying(false);
            Q_EMIT didPlayToEndTime();
            break;
        case QMediaPlayer::InvalidMedia:
            setStatus(Status::failed);
            setPlaying(false);
            break;
        default:
            break;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &message) {
        if (error == QMediaPlayer::NoError)
            return;
        if (!isFatal(error, !m_frame.isNull())) {
            qCWarning(lcPlatformMedia).noquote()
                << "playback of" << m_url.toDisplayString() << "goes on after an error:" << message;
            return;
        }
        m_error = message;
        setStatus(Status::failed);
        setPlaying(false);
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { setPlaying(state == QMediaPlayer::PlayingState); });
    m_player->setSource(m_url);
    // Something that never loads (not a video at all, a server that stalls)
    // fails after a while instead of leaving the page waiting for ever.
    QTimer::singleShot(loadTimeout, this, [this] {
        if (m_status == Status::unknown) {
            m_error = QStringLiteral("The video did not load");
            setStatus(Status::failed);
        }
    });
}

bool MediaPlayer::isFatal(QMediaPlayer::Error error, bool hadFrame)
{
    switch (error) {
    case QMediaPlayer::ResourceError:
    case QMediaPlayer::FormatError:
    case QMediaPlayer::AccessDeniedError:
        return true;
    case QMediaPlayer::NetworkError:
        // Frames already shown: what is buffered plays on, and the framework
        // asks for the rest again.
        return !hadFrame;
    case QMediaPlayer::NoError:
        return false;
    }
    return false;
}

MediaPlayer::~MediaPlayer()
{
    if (m_player)
        m_player->stop();
}

void MediaPlayer::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void MediaPlayer::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    for (QTimer *timer : std::as_const(m_observers)) {
        if (playing)
            timer->start();
        else
            timer->stop();
    }
    Q_EMIT rateChanged();
}

std::optional<double> MediaPlayer::duration() const
{
    if (!m_player || m_status != Status::readyToPlay)
        return std::nullopt;
    const qint64 ms = m_player->duration();
    // An unknown length or none at all is no duration to divide by.
    if (ms <= 0)
        return std::nullopt;
    return ms / 1000.0;
}

double MediaPlayer::currentTime() const
{
    return m_player ? m_player->position() / 1000.0 : 0.0;
}

void MediaPlayer::play()
{
    if (!m_player || m_status == Status::failed)
        return;
    // Asked before the item has loaded, the framework would drop the request.
    if (m_status == Status::unknown) {
        m_playWhenReady = true;
        return;
    }
    m_player->play();
}

void MediaPlayer::pause()
{
    m_playWhenReady = false;
    if (m_player)
        m_player->pause();
}

void MediaPlayer::seek(double seconds)
{
    if (m_player)
        m_player->setPosition(qint64(std::max(0.0, seconds) * 1000));
}

int MediaPlayer::addPeriodicTimeObserver(std::chrono::milliseconds interval, TimeObserver observer)
{
    const int token = m_nextToken++;
    auto *timer = new QTimer(this);
    timer->setInterval(int(interval.count()));
    connect(timer, &QTimer::timeout, this, [this, observer] {
        if (observer)
            observer(currentTime());
    });
    m_observers.insert(token, timer);
    if (m_playing)
        timer->start();
    return token;
}

void MediaPlayer::removeTimeObserver(int token)
{
    if (QTimer *timer = m_observers.take(token))
        delete timer;
}
