#pragma once

#include "External/MediaGallery/ItemView.h"

#include <QPointer>
#include <QWidget>

#include "Platform/UI/MediaPlayer.h"

// A video page's picture: the player's frames, aspect-fit and letterboxed,
// painted by this view, with the preview still (aspect fill) above them
// until the video plays. Painted frames let the still and the buttons lie
// over the video, which a native video window would cover.
class VideoView : public QWidget, public ItemView {
    Q_OBJECT
public:
    explicit VideoView(QWidget *parent = nullptr);

    std::optional<QImage> image() const override { return m_image; }
    void setImage(std::optional<QImage> image) override;

    MediaPlayer *player() const { return m_player; }
    // Once, by the page.
    void setPlayer(MediaPlayer *player);
    QWidget *previewImageView() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void playerChanged();

    std::optional<QImage> m_image;
    QWidget *m_preview;
    QPointer<MediaPlayer> m_player;
};
