/*
 * Loads, keeps and paints one picture. Both loadImage() forms lead to startLoad(), which cancels
 * the load before it, shows a cached picture at once or starts a task. A token ties each result to
 * its load, so late results are dropped. The source of the picture is remembered, and when
 * painting finds that the view has outgrown it, a queued reloadIfGrown() fetches a larger one
 * while the old one stays visible.
 */
#include "Platform/UI/ImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Requested sizes are multiples of this, so small changes of the view's size ask for the same
// picture.
constexpr int pixelStep = 16;

int roundUpToStep(qreal pixels)
{
    // The small deduction absorbs rounding noise: 32.0004 stays at 32, while 32.5 becomes 33 and
    // then 48.
    const int whole = int(std::ceil(pixels - 0.001));
    return (whole + pixelStep - 1) / pixelStep * pixelStep;
}

// Whether `image` drawn into `pixels` needs no enlarging.
bool covers(const QImage &image, const ImageDownloader::DrawnSize &drawn)
{
    const QSize needed = drawn.pixels;
    // Filling needs both sides to be long enough, fitting just one, since the tighter side sets
    // the scale. A 160x80 picture covers a 160x160 box when fitted but not when filling it.
    if (drawn.mode == ImageDownloader::DrawnSize::Mode::fill)
        return image.width() >= needed.width() && image.height() >= needed.height();
    return image.width() >= needed.width() || image.height() >= needed.height();
}

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

ImageView::~ImageView()
{
    cancelImageLoad();
}

void ImageView::showImage(const QImage &image)
{
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void ImageView::setImage(const QImage &image)
{
    // Comes first, or a load still running could later replace this image.
    cancelImageLoad();
    showImage(image);
}

void ImageView::cancelImageLoad()
{
    // Results already on their way no longer match the token, even if cancelling the task comes
    // too late.
    ++m_token;
    m_source.reset();
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
}

ImageDownloader::DrawnSize ImageView::drawnPixels(QSize points) const
{
    ImageDownloader::DrawnSize drawn;
    drawn.mode = m_contentMode == ContentMode::scaleAspectFill ? ImageDownloader::DrawnSize::Mode::fill
                                                               : ImageDownloader::DrawnSize::Mode::fit;
    // A widget that was never resized reports a default size, which says nothing about how large
    // the picture will be drawn.
    if (points.isEmpty() && testAttribute(Qt::WA_Resized))
        points = size();
    if (points.isEmpty())
        return drawn; // no size known: the full picture
    const qreal ratio = devicePixelRatioF();
    // 100 points at a ratio of 1.5 are 150 pixels, rounded up to 160.
    drawn.pixels = QSize(roundUpToStep(points.width() * ratio), roundUpToStep(points.height() * ratio));
    return drawn;
}

void ImageView::loadImage(const QUrl &url, QSize drawnSize, ImageDownloader *downloader)
{
    // The function captures the address by value because it is kept in m_source and may run again
    // for a larger size.
    startLoad(
        ImageDownloader::cacheKey(url), downloader, drawnPixels(drawnSize),
        [url](ImageDownloader &d, const ImageDownloader::DrawnSize &size, ImageDownloader::Completion done) {
            return d.retrieveImage(url, size, std::move(done));
        },
        false);
}

void ImageView::loadImage(const ImageDataProvider &provider, QSize drawnSize, ImageDownloader *downloader)
{
    startLoad(
        provider.cacheKey(), downloader, drawnPixels(drawnSize),
        [provider](ImageDownloader &d, const ImageDownloader::DrawnSize &size, ImageDownloader::Completion done) {
            return d.retrieveImage(provider, size, std::move(done));
        },
        false);
}

void ImageView::startLoad(const QString &key, QPointer<ImageDownloader> downloader,
                          const ImageDownloader::DrawnSize &size, Retrieve retrieve, bool keepShown)
{
    // Must precede setting m_source, which it resets.
    cancelImageLoad();
    // Also falls back to the shared downloader when the one given has been destroyed before a
    // reload.
    ImageDownloader &source = downloader ? *downloader : ImageDownloader::shared();
    m_source = Source{key, downloader, size, retrieve};
    if (const auto cached = source.cachedImage(key, size)) {
        showImage(*cached);
        return;
    }
    // The old picture would otherwise stand in for the new one while it loads; a reload of the
    // same picture keeps it.
    if (!m_image.isNull() && !keepShown)
        showImage(QImage());
    const quint64 token = m_token;
    QPointer<ImageView> self = this;
    m_task = retrieve(source, size, [self, token](Result<QImage> result) {
        if (!self || self->m_token != token)
            return; // the view moved on to another image
        self->m_task.reset();
        if (result)
            self->showImage(*result);
        else
            Q_EMIT self->imageLoadFailed();
    });
}

// A 160x160 picture loaded for 160x160 is too small once the view needs 208x208, so this is true.
// A 100x100 one never covered its first request, so it is false, which also stops repeated reloads
// after a larger one fails.
bool ImageView::needsLargerImage() const
{
    if (!m_source || m_source->size.isFull() || m_image.isNull())
        return false;
    const ImageDownloader::DrawnSize now = drawnPixels(QSize());
    // A picture that does not cover what it was loaded for is all there is.
    return !now.isFull() && !covers(m_image, now) && covers(m_image, m_source->size);
}

void ImageView::reloadIfGrown()
{
    m_reloadQueued = false;
    // Checked again, as the size or the picture may have changed since painting queued this call.
    if (!needsLargerImage())
        return;
    // A copy, because startLoad() resets m_source while still using the key passed by reference.
    const Source source = *m_source;
    startLoad(source.key, source.downloader, drawnPixels(QSize()), source.retrieve, true);
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ImageView::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    update();
}

void ImageView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

QSize ImageView::sizeHint() const
{
    // Scaled to fit 400x400 in either direction: 1600x800 and 100x50 both give 400x200.
    return m_image.isNull() ? QSize(40, 40) : m_image.size().scaled(400, 400, Qt::KeepAspectRatio);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    if (m_backgroundColor.isValid())
        painter.fillPath(shape, m_backgroundColor);
    if (m_image.isNull())
        return;
    if (!m_reloadQueued && needsLargerImage()) {
        // Not while painting: the load may show a cached picture at once.
        m_reloadQueued = true;
        QTimer::singleShot(0, this, &ImageView::reloadIfGrown);
    }
    if (m_clipsToBounds)
        painter.setClipPath(shape);
    else
        painter.setClipRect(rect());
    const Qt::AspectRatioMode mode =
        m_contentMode == ContentMode::scaleAspectFill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), mode);
    // Centres the picture; the offset is negative where it overflows. A square picture filling a
    // 200x100 view is drawn 200x200 from y = -50; fitted, it is 100x100 from x = 50.
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}
