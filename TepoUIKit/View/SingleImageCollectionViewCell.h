#pragma once

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/ImageView.h"

#include <QLabel>
#include <QPointer>

// One tile of a post's media strip (and of the compose screen's image strip):
// the picture, and a play icon over the still of a video.
class SingleImageCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    // Builds the tile with its views, as its interface file describes it.
    static SingleImageCollectionViewCell *fromNib();

    ImageView *imageView() const { return m_imageView; }
    QLabel *videoPlayImage() const { return m_videoPlayImage; }

    // The picture's background comes back and its image goes; the play icon
    // keeps its state until the strip sets it for the next tile.
    void prepareForReuse() override;

protected:
    explicit SingleImageCollectionViewCell(QWidget *parent = nullptr);
    void awakeFromNib();
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ImageView> m_imageView;
    QPointer<QLabel> m_videoPlayImage;
};
