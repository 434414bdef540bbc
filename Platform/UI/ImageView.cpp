#include "Platform/UI/ImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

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
    cancelImageLoad();
    showImage(image);
}

void ImageView::cancelImageLoad()
{
    ++m_token;
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
}

void ImageView::loadImage(const QUrl &url, ImageDownloader *downloader)
{
    startLoad(ImageDownloader::cacheKey(url), downloader, [url](ImageDownloader &d, ImageDownloader::Completion done) {
        return d.retrieveImage(url, std::move(done));
    });
}

void ImageView::loadImage(const ImageDataProvider &provider, ImageDownloader *downloader)
{
    startLoad(provider.cacheKey(), downloader, [provider](ImageDownloader &d, ImageDownloader::Completion done) {
        return d.retrieveImage(provider, std::move(done));
    });
}

void ImageView::startLoad(
    const QString &key, ImageDownloader *downloader,
    const std::function<std::shared_ptr<ImageDownloader::Task>(ImageDownloader &, ImageDownloader::Completion)>
        &retrieve)
{
    cancelImageLoad();
    ImageDownloader &source = downloader ? *downloader : ImageDownloader::shared();
    if (const auto cached = source.cachedImage(key)) {
        showImage(*cached);
        return;
    }
    if (!m_image.isNull())
        showImage(QImage());
    const quint64 token = m_token;
    QPointer<ImageView> self = this;
    m_task = retrieve(source, [self, token](Result<QImage> result) {
        if (!self || self->m_token != token)
            return; // the view moved on to another image
        self->m_task.reset();
        if (result)
            self->showImage(*result);
        else
            Q_EMIT self->imageLoadFailed();
    });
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
    if (m_clipsToBounds)
        painter.setClipPath(shape);
    else
        painter.setClipRect(rect());
    const Qt::AspectRatioMode mode =
        m_contentMode == ContentMode::scaleAspectFill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), mode);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}
