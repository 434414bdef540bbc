/*
 * Draws an optional image stretched over the widget, choosing between the full picture and a
 * cached smaller copy at each paint. Setting an image drops the cached copy, so paintEvent cannot
 * draw a stale one.
 */
#include "External/MediaGallery/GalleryImageView.h"

#include <QPaintEvent>
#include <QPainter>

GalleryImageView::GalleryImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

std::optional<QImage> GalleryImageView::image() const
{
    return m_image;
}

void GalleryImageView::setImage(std::optional<QImage> image)
{
    // A null image is stored as no image, so a set m_image has pixels to draw.
    if (image && image->isNull())
        image.reset();
    m_image = std::move(image);
    m_reduced = QImage();
    update();
}

const QImage &GalleryImageView::sourceFor(QSize devicePixels)
{
    const QImage &full = *m_image;
    // From half the picture's size on, a doubled copy would save nothing. A 4000 by 3000 picture
    // in a 500 by 375 view gets a 1000 by 750 copy, which then serves widths from 250 to 1000.
    if (devicePixels.width() >= full.width() / 2 || devicePixels.height() >= full.height() / 2)
        return full;
    // A copy at about twice the view's size keeps the drawing cheap and sharp;
    // it is made again only when the view outgrows it or shrinks far below it.
    if (m_reduced.isNull() || m_reduced.width() < devicePixels.width() ||
        m_reduced.width() > 4 * devicePixels.width()) {
        m_reduced = full.scaled(devicePixels * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return m_reduced;
}

void GalleryImageView::paintEvent(QPaintEvent *event)
{
    if (!m_image || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QImage &source = sourceFor(size() * ratio);
    m_lastSource = source.size();
    const QRectF exposed = QRectF(event->rect()).intersected(QRectF(rect()));
    if (exposed.isEmpty())
        return;
    // Source pixels per widget unit, to map the exposed part into the chosen source.
    const qreal sx = source.width() / qreal(width());
    const qreal sy = source.height() / qreal(height());
    const QRectF from(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(exposed, source, from);
}
