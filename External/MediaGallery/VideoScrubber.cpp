/*
 * Drives a row of playback controls from the MediaPlayer last given to setPlayer(). Readings flow
 * one way: the player's signals and a one-second observer call update(), which refreshes the
 * buttons, the length, the slider and the time in that order. Commands flow the other way, from
 * the buttons, a released drag and the slider keys to the player. The time label is computed from
 * the slider's value, so it follows drags and glides alike.
 */
#include "External/MediaGallery/VideoScrubber.h"

#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/Slider.h"

#include "Platform/UI/MediaPlayer.h"
#include "Platform/UI/ViewState.h"

#include <QLabel>

using namespace std::chrono_literals;

// The stamp starts at the present moment, so for the first second updateScrubber() leaves the
// slider alone, just as after a drag.
VideoScrubber::VideoScrubber(QWidget *parent)
    : QWidget(parent), stoppedSlidingTimeStamp(QDateTime::currentDateTimeUtc()),
      m_playButton(GalleryButton::playButton(50, 40)), m_pauseButton(GalleryButton::pauseButton(40)),
      m_replayButton(GalleryButton::replayButton(50, 40)), m_scrubber(new Slider), m_timeLabel(new QLabel)
{
    m_scrubber->resize(320, 20);
    m_timeLabel->resize(50, 20);
    setup();
}

VideoScrubber::~VideoScrubber()
{
    detach();
}

void VideoScrubber::setup()
{
    setAccessibleName(QStringLiteral("Video controls"));
    m_pauseButton->resize(m_playButton->size());
    setTintColor(Qt::white);
    m_pauseButton->hide();
    m_replayButton->hide();
    // The slider counts in thousandths of the clip, whatever its length. Nothing is connected yet,
    // so setting the value here does not reach updateCurrentTime().
    m_scrubber->setRange(0, 1000);
    m_scrubber->setValue(0);
    // Page Up and Page Down move by a tenth of the clip; the arrows by
    // keyboardSeekSeconds once the length is known.
    m_scrubber->setPageStep(m_scrubber->maximum() / 10);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Screen readers say a label's text as its name ("00:02"); a name of
    // its own would hide the time behind it.
    m_timeLabel->setAccessibleDescription(QStringLiteral("Elapsed time"));
    connect(m_playButton, &QAbstractButton::clicked, this, &VideoScrubber::play);
    connect(m_pauseButton, &QAbstractButton::clicked, this, &VideoScrubber::pause);
    connect(m_replayButton, &QAbstractButton::clicked, this, &VideoScrubber::replay);
    // Drags, keys, the glide and the jump to the end all change the value, so this one connection
    // keeps the label in step with them.
    connect(m_scrubber, &QSlider::valueChanged, this, &VideoScrubber::updateCurrentTime);
    connect(m_scrubber, &QSlider::sliderReleased, this, &VideoScrubber::seekToTime);
    connect(m_scrubber, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // A drag seeks when it is let go.
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekToSliderPosition();
    });
    for (QWidget *child :
         std::initializer_list<QWidget *>{m_playButton, m_pauseButton, m_replayButton, m_scrubber, m_timeLabel})
        child->setParent(this);
    connect(m_scrubber, &Slider::isSlidingChanged, this, [this](bool sliding) {
        if (!sliding)
            stoppedSlidingTimeStamp = QDateTime::currentDateTimeUtc();
    });
}

void VideoScrubber::showTimeText(const QString &text)
{
    m_timeLabel->setText(text);
}

void VideoScrubber::setTintColor(const QColor &color)
{
    m_tint = color;
    tintColorDidChange();
}

void VideoScrubber::tintColorDidChange()
{
    QPalette palette = m_timeLabel->palette();
    palette.setColor(QPalette::WindowText, m_tint);
    m_timeLabel->setPalette(palette);
    QFont font = m_timeLabel->font();
    font.setPointSize(12);
    m_timeLabel->setFont(font);
    showTimeText(QStringLiteral("--:--"));
    const QColor darker = Slider::shadeDarker(m_tint);
    for (GalleryButton *button : {m_playButton, m_pauseButton, m_replayButton}) {
        // The replay triangle keeps its own red; the others take the tint.
        const QImage normal =
            button == m_replayButton ? button->normalImage() : GalleryButton::tinted(button->normalImage(), m_tint);
        button->setNormalImage(normal);
        button->setHighlightedImage(GalleryButton::tinted(normal, darker));
    }
    m_scrubber->setTintColor(m_tint);
}

void VideoScrubber::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    m_playButton->move(0, (h - m_playButton->height()) / 2);
    m_pauseButton->setGeometry(m_playButton->geometry());
    m_replayButton->setGeometry(m_playButton->geometry());
    m_timeLabel->move(width() - m_timeLabel->width(), (h - m_timeLabel->height()) / 2);
    const int sliderWidth = std::max(0, width() - m_playButton->width() - m_timeLabel->width());
    m_scrubber->setGeometry(m_playButton->width(), (h - 20) / 2, sliderWidth, 20);
}

// detach() works on m_player, so it has to run while that still points at the old player. Null is
// accepted: detach() and attach() both return early for it.
void VideoScrubber::setPlayer(MediaPlayer *player)
{
    detach();
    m_player = player;
    attach();
}

void VideoScrubber::detach()
{
    if (!m_player)
        return;
    // Cuts every signal from this player to this widget, so an old player cannot change the
    // controls shown for a new one. The periodic observer is no Qt connection and has to be
    // removed by its id.
    disconnect(m_player, nullptr, this, nullptr);
    if (m_periodicObserver) {
        m_player->removeTimeObserver(*m_periodicObserver);
        m_periodicObserver.reset();
    }
}

void VideoScrubber::attach()
{
    if (!m_player)
        return;
    connect(m_player, &MediaPlayer::statusChanged, this, &VideoScrubber::update);
    connect(m_player, &MediaPlayer::rateChanged, this, &VideoScrubber::update);
    // Only the end of this player's own item counts, not of any video anywhere.
    connect(m_player, &MediaPlayer::didPlayToEndTime, this, &VideoScrubber::didEndPlaying);
    QPointer<VideoScrubber> self(this);
    m_periodicObserver = m_player->addPeriodicTimeObserver(1s, [self](double) {
        if (self)
            self->update();
    });
    update();
}

// updateDuration() comes before the two steps that read m_duration. The name hides
// QWidget::update(), so a plain update() on this class reads the player and does not schedule a
// repaint.
void VideoScrubber::update()
{
    updateButtons();
    updateDuration();
    updateScrubber();
    updateCurrentTime();
}

void VideoScrubber::updateDuration()
{
    if (!m_player)
        return;
    // A length of 0 or one not known yet counts as none.
    m_duration = m_player->duration();
    // Five seconds in slider steps: for a 100 s clip 5 / 100 * 1000 = 50. A 3 s clip would give
    // 1667 and is held to 1000; a clip of 20000 s rounds to 0 and is raised to 1, so the arrow
    // keys still move.
    if (m_duration && *m_duration > 0)
        m_scrubber->setSingleStep(std::clamp(
            int(std::lround(keyboardSeekSeconds / *m_duration * m_scrubber->maximum())), 1, m_scrubber->maximum()));
}

void VideoScrubber::seekToSliderPosition()
{
    // The thumb stays where the key put it: no glide towards the playback
    // position that was read before, and for a second none at all, as
    // after a drag.
    if (m_scrubberAnimation)
        m_scrubberAnimation->stop();
    stoppedSlidingTimeStamp = QDateTime::currentDateTimeUtc();
    if (!m_player)
        return;
    const std::optional<double> length = m_player->duration();
    if (!length)
        return;
    // actionTriggered comes before the value is updated, so sliderPosition() holds the new place
    // while value() still has the old one. Position 250 of 1000 in a 100 s clip seeks to 25 s.
    m_player->seek(*length * m_scrubber->sliderPosition() / m_scrubber->maximum());
}

void VideoScrubber::updateButtons()
{
    if (!m_player)
        return;
    // A rate alone is not enough: while the item is not ready the play button stays up. The replay
    // button goes at each update and is brought up by didEndPlaying().
    const bool playing = m_player->rate() != 0 && m_player->status() == MediaPlayer::Status::readyToPlay;
    m_playButton->setVisible(!playing);
    m_pauseButton->setVisible(playing);
    m_replayButton->hide();
}

void VideoScrubber::updateScrubber()
{
    if (m_scrubber->isSliding())
        return;
    if (stoppedSlidingTimeStamp.msecsTo(QDateTime::currentDateTimeUtc()) <= 1000)
        return;
    if (!m_player || !m_duration || *m_duration <= 0)
        return;
    // 30 s into a 120 s clip gives 0.25 and a target of 250. The clamp keeps a reading past the
    // length inside the slider's range.
    const double fraction = std::clamp(m_player->currentTime() / *m_duration, 0.0, 1.0);
    const int from = m_scrubber->value();
    const int to = int(std::lround(m_scrubber->maximum() * fraction));
    QPointer<Slider> slider = m_scrubber;
    if (m_scrubberAnimation)
        m_scrubberAnimation->stop();
    // The glide lasts 900 ms, a little less than the second between two readings, so it can end
    // before the next one starts another. From 200 to 250 it stands at 225 when p is 0.5. If a
    // drag begins meanwhile, the remaining steps write nothing.
    m_scrubberAnimation =
        Animation::animate(m_scrubber, 900ms, 0ms, AnimationCurve::easeInOut, [slider, from, to](qreal p) {
            if (slider && !slider->isSliding())
                slider->setValue(int(std::lround(from + (to - from) * p)));
        });
}

void VideoScrubber::updateCurrentTime()
{
    if (!m_duration || *m_duration <= 0) {
        showTimeText(QStringLiteral("--:--"));
        return;
    }
    const double fraction = double(m_scrubber->value()) / m_scrubber->maximum();
    showTimeText(stringFromTimeInterval(fraction * *m_duration));
}

QString VideoScrubber::stringFromTimeInterval(double seconds)
{
    // The cast drops the fraction and the hours are taken out: 7384.9 s becomes 7384, then 123 -
    // 120 = 3 minutes and 4 seconds, shown as "03:04".
    const qint64 s = qint64(seconds);
    const qint64 minutes = s / 60 - (s / 3600) * 60;
    const qint64 rest = s % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

void VideoScrubber::seekToTime()
{
    if (!m_player)
        return;
    const std::optional<double> length = m_player->duration();
    if (!length)
        return;
    // Value 500 in a clip of 95.5 s gives 47.75, which is sought as 47.
    const double fraction = double(m_scrubber->value()) / m_scrubber->maximum();
    // Whole seconds.
    m_player->seek(std::floor(*length * fraction));
}

void VideoScrubber::play()
{
    if (m_player)
        m_player->play();
}

void VideoScrubber::pause()
{
    if (m_player)
        m_player->pause();
}

void VideoScrubber::replay()
{
    if (!m_player)
        return;
    m_player->seek(0);
    m_player->play();
}

void VideoScrubber::didEndPlaying()
{
    // The readings come once a second: at the end the slider and the time
    // stand at the clip's length, not at the last reading before it.
    if (m_scrubberAnimation)
        m_scrubberAnimation->stop();
    // setValue() also rewrites the time through valueChanged. A slider that is being dragged is
    // left where it is.
    if (m_duration && *m_duration > 0 && !m_scrubber->isSliding())
        m_scrubber->setValue(m_scrubber->maximum());
    m_playButton->hide();
    m_pauseButton->hide();
    m_replayButton->show();
}
