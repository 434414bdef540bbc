/*
 * Draws a video page in two layers: the player's current frame, fitted whole inside the view, and
 * a child widget above it whose still is scaled to cover the view. A new frame merely asks for a
 * repaint, and painting then fetches the frame from the player. Status and rate changes lead to a
 * check that fades the still out once playback runs.
 */
#include "External/MediaGallery/VideoView.h"

#include "Platform/UI/MediaPlayer.h"
#include "Platform/UI/ViewState.h"

#include <QPainter>

using namespace std::chrono_literals;

namespace {

// The still, filling the view and cut to it.
class PreviewImageView : public QWidget {
public:
    explicit PreviewImageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        // The larger scale factor wins: a 1000x500 still in a 400x300 view becomes 600x300 and
        // starts at x = -100, so 100 pixels are cut on either side.
        const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_image);
    }

private:
    QImage m_image;
};

} // namespace

VideoView::VideoView(QWidget *parent) : QWidget(parent), m_preview(new PreviewImageView(this))
{
    setAccessibleName(QStringLiteral("Video"));
}

void VideoView::setImage(std::optional<QImage> image)
{
    // A null image counts as none, so image() does not hand out an empty picture.
    if (image && image->isNull())
        image.reset();
    m_image = image;
    static_cast<PreviewImageView *>(m_preview)->setImage(image.value_or(QImage()));
}

void VideoView::setPlayer(MediaPlayer *player)
{
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (!player)
        return;
    connect(player, &MediaPlayer::frameChanged, this, [this] { QWidget::update(); });
    connect(player, &MediaPlayer::statusChanged, this, &VideoView::playerChanged);
    connect(player, &MediaPlayer::rateChanged, this, &VideoView::playerChanged);
}

void VideoView::playerChanged()
{
    // The still gives way once the video really plays; only the gallery's
    // closing brings it back.
    if (m_player && m_player->status() == MediaPlayer::Status::readyToPlay && m_player->rate() != 0 &&
        ViewState::alpha(m_preview) > 0)
        Animation::animateAlpha(m_preview, 0, 300ms);
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_preview->setGeometry(rect());
}

void VideoView::paintEvent(QPaintEvent *)
{
    if (!m_player)
        return;
    const QImage frame = m_player->currentFrame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The smaller scale factor wins here: a 1920x1080 frame in a 400x300 view becomes 400x225,
    // with 37.5 pixels left free above and below.
    const QSizeF size = QSizeF(frame.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), frame);
}
