#include "Tepo/ViewController/ImageTab.h"

#include "TepoKit/Model/Color.h"

#include <QPainter>

ImageTab::ImageTab(bool selected, Image image, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_selected(selected), m_image(std::move(image))
{
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::TabFocus);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
}

QSize ImageTab::sizeHint() const
{
    return QSize(imageSize + 2 * padding, imageSize + 2 * padding);
}

void ImageTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_selected ? Color::accent() : Color::secondaryTextColor();
    const QRect frame((width() - imageSize) / 2, (height() - imageSize) / 2, imageSize, imageSize);
    painter.drawPixmap(frame, m_image.pixmap(frame.size(), color, devicePixelRatioF()));
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 6, 6);
    }
}
