#pragma once

#include "External/MediaGallery/ItemBaseController.h"

#include "Platform/UI/RemoteControlCenter.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

class GalleryButton;
class MediaPlayer;
class VideoScrubber;
class VideoView;

// A gallery page for a video: the preview still until it plays, a large play
// button in the middle, the gallery's controls pointed at its player, the
// desktop's media keys while it shows, and playing by itself the first time
// it appears when the gallery asks for that.
class VideoViewController : public ItemBaseController {
    Q_OBJECT
public:
    VideoViewController(int index, int itemCount, GalleryItem::FetchImageBlock fetchImageBlock, QUrl videoURL,
                        VideoScrubber *scrubber, const GalleryConfiguration &configuration, bool isInitialController,
                        QObject *parent = nullptr);
    ~VideoViewController() override;

    const QUrl &videoURL() const { return m_videoURL; }
    MediaPlayer *player() const { return m_player; }
    GalleryButton *embeddedPlayButton() const { return m_embeddedPlayButton; }
    // Says that the video cannot be played, in place of the play button,
    // once the player failed; null until then.
    QLabel *failureLabel() const { return m_failureLabel; }
    VideoView *videoView() const;
    bool autoPlayEnabled = false;
    bool autoPlayStarted() const { return m_autoPlayStarted; }

    void playVideoInitially();
    void updateEmbeddedPlayButton();
    void performAutoPlay();
    void remoteControlReceived(RemoteControlEvent event);

    void presentItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion) override;
    QSizeF displacementTargetSize(QSizeF size) const override;
    void closeDecorationViews(double duration) override;

    static constexpr QSizeF fullHDScreenSizeLandscape{1920, 1080};
    static constexpr QSizeF fullHDScreenSizePortrait{1080, 1920};

protected:
    QWidget *makeItemView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void contentOffsetDidChange(QPointF offset) override;

private:
    QSizeF videoAspect() const;
    void centrePlayButton();
    void observePlayer(bool on);
    void showFailureIfFailed();

    QUrl m_videoURL;
    MediaPlayer *m_player;
    QPointer<VideoScrubber> m_scrubber;
    GalleryButton *m_embeddedPlayButton = nullptr;
    QPointer<QLabel> m_failureLabel;
    bool m_autoPlayStarted = false;
    bool m_observing = false;
};
