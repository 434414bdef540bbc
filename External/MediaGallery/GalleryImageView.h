#pragma once

#include "External/MediaGallery/ItemView.h"

#include <QImage>
#include <QWidget>

// An image page's picture: the image stretched over the view (the page gives
// the view the image's aspect ratio). Only the exposed part is drawn, at
// screen resolution: a copy scaled down near the view's size serves while the
// view is small, the picture itself once zoomed in past that copy.
class GalleryImageView : public QWidget, public ItemView {
    Q_OBJECT
public:
    explicit GalleryImageView(QWidget *parent = nullptr);

    std::optional<QImage> image() const override;
    void setImage(std::optional<QImage> image) override;
    // Where the picture has been drawn from last (test and bench hook): the
    // size of the source image in pixels.
    QSize lastSourceSize() const { return m_lastSource; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &sourceFor(QSize devicePixels);

    std::optional<QImage> m_image;
    QImage m_reduced;
    QSize m_lastSource;
};
