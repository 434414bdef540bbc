#pragma once

#include "Platform/UI/Image.h"

#include <QAbstractButton>

// One symbol of the sidebar: the pictogram in a 30 by 30 frame, in the accent
// colour when selected and the secondary colour otherwise. No text is drawn;
// the title is its accessible name.
class ImageTab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int imageSize = 30;
    static constexpr int padding = 8;

    ImageTab(bool selected, Image image, const QString &title, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    const Image &image() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    Image m_image;
};
