#include "Platform/UI/MediaPlayer.h"

#include "Platform/Core/LoggingCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>

namespace {

QString &chosenModulePath()
{
    static QString path;
    return path;
}

// The module's entry point, looked up once for each path asked for. The
// library is never unloaded: the framework keeps threads and state of its
// own for the rest of the process.
MakeMediaPlayerBackend loadModule(QString *error)
{
    struct Loaded {
        QString path;
        MakeMediaPlayerBackend make = nullptr;
        QString error;
    };
    static Loaded loaded;
    const QString path = MediaPlayer::modulePath();
    if (loaded.path != path || (!loaded.make && loaded.error.isEmpty())) {
        loaded = Loaded{path};
        QLibrary library(path);
        // Every symbol bound now: a module that needs what its framework no
        // longer has fails here, not at its first call.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        const auto version =
            library.load()
                ? reinterpret_cast<MediaPlayerInterfaceVersion>(library.resolve(mediaPlayerInterfaceVersionSymbol))
                : nullptr;
        if (!version)
            loaded.error = library.errorString();
        else if (const int found = version(); found != mediaPlayerInterfaceVersion)
            loaded.error = QStringLiteral("%1 is of interface version %2, not %3")
                               .arg(path)
                               .arg(found)
                               .arg(mediaPlayerInterfaceVersion);
        else if (!(loaded.make =
                       reinterpret_cast<MakeMediaPlayerBackend>(library.resolve(makeMediaPlayerBackendSymbol))))
            loaded.error = library.errorString();
    }
    *error = loaded.error;
    return loaded.make;
}

} // namespace

QString MediaPlayer::modulePath()
{
    if (!chosenModulePath().isEmpty())
        return chosenModulePath();
    // <prefix>/libexec/tepo/ beside <prefix>/bin/ of an installed program;
    // the build tree keeps each program one folder below its top in the same way.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../libexec/tepo/tepo-media-player.so"));
}

void MediaPlayer::setModulePath(const QString &path)
{
    chosenModulePath() = path;
}

MediaPlayer::MediaPlayer(QUrl url, QObject *parent) : QObject(parent), m_url(std::move(url))
{
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_error = QStringLiteral("Only web addresses are played");
        m_status = Status::failed;
        return;
    }
    QString loadError;
    const MakeMediaPlayerBackend make = loadModule(&loadError);
    if (!make) {
        qCWarning(lcPlatformMedia).noquote() << "no video player:" << loadError;
        m_error = QStringLiteral("The video player is not installed");
        m_status = Status::failed;
        return;
    }
    m_player.reset(make(m_url, this));
    if (!m_player) {
        qCWarning(lcPlatformMedia).noquote() << "no video player: the module made none";
        m_error = QStringLiteral("The video player is not installed");
        m_status = Status::failed;
        return;
    }
    // Something that never loads (not a video at all, a server that stalls)
    // fails after a while instead of leaving the page waiting for ever.
    QTimer::singleShot(loadTimeout, this, [this] {
        if (m_status == Status::unknown)
            fail(QStringLiteral("The video did not load"));
    });
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::mediaStateChanged(MediaPlayerBackend::MediaState state)
{
    switch (state) {
    case MediaPlayerBackend::MediaState::loaded:
        setStatus(Status::readyToPlay);
        if (m_playWhenReady) {
            m_playWhenReady = false;
            m_player->play();
        }
        break;
    case MediaPlayerBackend::MediaState::endOfMedia:
        setStatus(Status::readyToPlay);
        setPlaying(false);
        Q_EMIT didPlayToEndTime();
        break;
    case MediaPlayerBackend::MediaState::invalidMedia:
        setStatus(Status::failed);
        setPlaying(false);
        break;
    }
}

void MediaPlayer::errorOccurred(Error error, const QString &message)
{
    if (!isFatal(error, !m_frame.isNull())) {
        qCWarning(lcPlatformMedia).noquote()
            << "playback of" << m_url.toDisplayString() << "goes on after an error:" << message;
        return;
    }
    fail(message);
}

void MediaPlayer::playingChanged(bool playing)
{
    setPlaying(playing);
}

void MediaPlayer::frameArrived(const QImage &frame)
{
    m_frame = frame;
    Q_EMIT frameChanged();
}

bool MediaPlayer::isFatal(Error error, bool hadFrame)
{
    switch (error) {
    case Error::resource:
    case Error::format:
    case Error::accessDenied:
        return true;
    case Error::network:
        // Frames already shown: what is buffered plays on, and the framework
        // asks for the rest again.
        return !hadFrame;
    case Error::other:
        return false;
    }
    return false;
}

void MediaPlayer::fail(const QString &message)
{
    m_error = message;
    setStatus(Status::failed);
    setPlaying(false);
}

void MediaPlayer::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

// The state change, the end of the media and an error can all report the same stop; the comparison
// lets rateChanged() go out once.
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
    // Milliseconds to seconds: 90500 gives 90.5.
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
    // Also withdraws a play() still waiting for the load, or the video would start after the user
    // had paused it.
    m_playWhenReady = false;
    if (m_player)
        m_player->pause();
}

void MediaPlayer::seek(double seconds)
{
    // Negative times go to the start, and fractions are kept to the millisecond: 2.5 becomes 2500.
    if (m_player)
        m_player->setPosition(qint64(std::max(0.0, seconds) * 1000));
}

int MediaPlayer::addPeriodicTimeObserver(std::chrono::milliseconds interval, TimeObserver observer)
{
    // Tokens count up and are not reused after removal, so an old token cannot stop a newer
    // observer.
    const int token = m_nextToken++;
    auto *timer = new QTimer(this);
    timer->setInterval(int(interval.count()));
    connect(timer, &QTimer::timeout, this, [this, observer] {
        if (observer)
            observer(currentTime());
    });
    m_observers.insert(token, timer);
    // An observer added during playback starts at once; otherwise setPlaying() starts it. The
    // first call comes one full interval later.
    if (m_playing)
        timer->start();
    return token;
}

void MediaPlayer::removeTimeObserver(int token)
{
    // take() gives null for an unknown token, so removing twice does nothing.
    if (QTimer *timer = m_observers.take(token))
        delete timer;
}
