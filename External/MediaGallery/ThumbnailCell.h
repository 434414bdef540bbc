#pragma once

#include "Platform/UI/CollectionViewCell.h"

#include <QImage>

// One thumbnail of the grid: the item's picture fitted inside the cell on a
// clear background. A reused cell starts empty.
class ThumbnailCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit ThumbnailCell(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Which load the cell is waiting for; an answer for another is dropped.
    quint64 loadToken() const { return m_token; }
    quint64 nextLoad() { return ++m_token; }

    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    quint64 m_token = 0;
};
