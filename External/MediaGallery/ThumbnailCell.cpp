/*
 * Paints one picture centred and scaled to fit, and empties itself when the grid hands the cell to
 * another item.
 */
#include "External/MediaGallery/ThumbnailCell.h"

#include <QPainter>

ThumbnailCell::ThumbnailCell(QWidget *parent) : CollectionViewCell(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ThumbnailCell::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ThumbnailCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    // Outdates a load still under way, so its late answer no longer matches and cannot fill the
    // emptied cell.
    ++m_token;
    setImage(QImage());
}

void ThumbnailCell::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_image);
}
