#pragma once

#include <QAbstractAnimation>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

class GalleryButton;
#include "Platform/UI/MediaPlayer.h"
class QLabel;
class Slider;

// The gallery's one set of video controls: play, pause and replay on the
// left, the position slider in the middle, the elapsed time on the right.
// The gallery points it at the player of the video page on screen.
//
// Every second while playing, on every change of the player's status or
// rate, and when a player is attached it shows the player's state. The
// replay button comes after the player's own item ended. For a second after
// the person lets go of the slider, or moves it by key, playback does not
// move it.
class VideoScrubber : public QWidget {
    Q_OBJECT
public:
    explicit VideoScrubber(QWidget *parent = nullptr);
    ~VideoScrubber() override;

    MediaPlayer *player() const { return m_player; }
    void setPlayer(MediaPlayer *player);

    GalleryButton *playButton() const { return m_playButton; }
    GalleryButton *pauseButton() const { return m_pauseButton; }
    GalleryButton *replayButton() const { return m_replayButton; }
    Slider *scrubber() const { return m_scrubber; }
    QLabel *timeLabel() const { return m_timeLabel; }
    std::optional<double> duration() const { return m_duration; }

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);

    void play();
    void pause();
    void replay();
    void updateCurrentTime();
    void seekToTime();
    void didEndPlaying();
    void update();

    // Left and Right on the slider move by this much.
    static constexpr double keyboardSeekSeconds = 5;

    // "mm:ss" of whole seconds within the hour: 3725 s reads "02:05".
    static QString stringFromTimeInterval(double seconds);

    // The moment the slider was last let go (test hook: set it back).
    QDateTime stoppedSlidingTimeStamp;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void detach();
    void attach();
    void updateButtons();
    void updateDuration();
    void updateScrubber();
    // After a key (or a click beside the thumb) moved the slider.
    void seekToSliderPosition();
    void tintColorDidChange();
    void showTimeText(const QString &text);

    GalleryButton *m_playButton;
    GalleryButton *m_pauseButton;
    GalleryButton *m_replayButton;
    Slider *m_scrubber;
    // The slider's glide to the last reading, stopped when the clip ends.
    QPointer<QAbstractAnimation> m_scrubberAnimation;
    QLabel *m_timeLabel;
    std::optional<double> m_duration;
    std::optional<int> m_periodicObserver;
    QPointer<MediaPlayer> m_player;
    QColor m_tint = Qt::white;
};
