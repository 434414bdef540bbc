/*
 * Paints a horizontal slider by hand and maps the mouse onto the same geometry, a track that stops
 * 10 short of each end. A press on the track moves the thumb first and then goes to QSlider, which
 * handles the dragging. Press and release also set the sliding flag, which signals only when it
 * changes.
 */
#include "External/MediaGallery/Slider.h"

#include "External/MediaGallery/ShapeLayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

Slider::Slider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    m_thumb = ShapeLayer::circle(Qt::white, 10).renderedImage();
    setAccessibleName(QStringLiteral("Position"));
    setFocusPolicy(Qt::TabFocus);
}

QColor Slider::shadeDarker(const QColor &color)
{
    if (!color.isValid())
        return Qt::black;
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(std::max(0.0f, rgb.redF() * 0.4f), std::max(0.0f, rgb.greenF() * 0.4f),
                            std::max(0.0f, rgb.blueF() * 0.4f), 1.0f);
}

void Slider::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

QColor Slider::maximumTrackTintColor() const
{
    return shadeDarker(m_tint);
}

void Slider::setSliding(bool sliding)
{
    if (m_isSliding == sliding)
        return;
    m_isSliding = sliding;
    Q_EMIT isSlidingChanged(sliding);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the track takes the thumb there.
    if (event->button() == Qt::LeftButton && width() > 20) {
        // Inverse of the mapping in paintEvent(), so the margins of 10 must agree: with range 0 to
        // 100 and width 220, a press at 60 is 50 of 200, value 25. The base handler drags only
        // from the handle, so the thumb moves first.
        const int value =
            QStyle::sliderValueFromPosition(minimum(), maximum(), int(event->position().x()) - 10, width() - 20);
        setSliderPosition(value);
    }
    QSlider::mousePressEvent(event);
    setSliding(true);
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    setSliding(false);
}

void Slider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty range counts as 1, which avoids dividing by zero and leaves the thumb at the left
    // end.
    const int span = std::max(1, maximum() - minimum());
    const qreal fraction = qreal(value() - minimum()) / span;
    const qreal left = 10;
    const qreal right = width() - 10;
    const qreal x = left + (right - left) * fraction;
    const qreal y = height() / 2.0;
    painter.fillRect(QRectF(left, y - 1, x - left, 2), m_tint);
    painter.fillRect(QRectF(x, y - 1, right - x, 2), maximumTrackTintColor());
    // The image's size is in device pixels; at ratio 2, 40 of them are drawn 20 wide.
    const QSizeF thumb = QSizeF(m_thumb.size()) / m_thumb.devicePixelRatio();
    painter.drawImage(QRectF(QPointF(x - thumb.width() / 2, y - thumb.height() / 2), thumb), m_thumb);
    // The focus shows as a ring in the highlight colour on the thumb, which
    // the keys move.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x, y), 7.5, 7.5);
    }
}
