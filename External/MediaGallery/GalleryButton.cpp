/*
 * Builds the gallery's buttons from rendered shapes and paints them. The factories return
 * parentless buttons that the caller must place in a widget tree or delete; they store pictures,
 * an inset or a title, and paintEvent() picks from these by the pressed, enabled and focused
 * state. The setters only schedule a repaint and leave the button's size alone.
 */
#include "External/MediaGallery/GalleryButton.h"

#include "External/MediaGallery/ShapeLayer.h"

#include <QPainter>

namespace {

// The width of an equilateral triangle of edge 1 standing on a vertical side.
constexpr qreal sqrt3Half = 0.8660254037844386;
// Half of the triangle's width less the distance of its centroid from the
// left side: the shift that centres the centroid rather than the box.
constexpr qreal centroidFactor = 0.28867513459481287;

QSize pointSize(qreal width, qreal height)
{
    return QSize(int(std::lround(width)), int(std::lround(height)));
}

} // namespace

GalleryButton::GalleryButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

GalleryButton *GalleryButton::closeButton()
{
    auto *button = new GalleryButton;
    button->resize(50, 50);
    // With no highlighted picture set, paintEvent() keeps showing this one during a press.
    button->setNormalImage(ShapeLayer::closeCross(15).renderedImage());
    button->setAccessibleName(QStringLiteral("Close"));
    return button;
}

GalleryButton *GalleryButton::circlePlayButton(qreal diameter)
{
    auto *button = new GalleryButton;
    button->setGeometry(QRect(QPoint(0, 0), pointSize(diameter, diameter)));
    button->setNormalImage(ShapeLayer::circlePlay(Qt::white, diameter).renderedImage());
    button->setHighlightedImage(ShapeLayer::circlePlay(Qt::lightGray, diameter).renderedImage());
    button->setAccessibleName(QStringLiteral("Play"));
    return button;
}

GalleryButton *GalleryButton::smallPlayButton(const QColor &color, qreal width, qreal height)
{
    // The triangle must fit the smaller dimension: a 40 x 16 button gets an edge of 16, a 50 x 50
    // one stays at 20.
    const qreal edge = std::min({qreal(20), width, height});
    auto *button = new GalleryButton;
    button->resize(pointSize(width, height));
    button->setNormalImage(ShapeLayer::playTriangle(color, edge).renderedImage());
    QColor pressed = color;
    pressed.setAlphaF(0.7f);
    button->setHighlightedImage(ShapeLayer::playTriangle(pressed, edge).renderedImage());
    // Half the triangle's width less the distance of its centroid from the vertical side. For an
    // edge of 20 that is 8.66 - 5.77, about 2.89 to the right, so the triangle's visual weight
    // sits in the middle.
    button->setImageLeftInset(edge * sqrt3Half * 0.5 - edge * centroidFactor);
    return button;
}

GalleryButton *GalleryButton::playButton(qreal width, qreal height)
{
    GalleryButton *button = smallPlayButton(Qt::white, width, height);
    button->setAccessibleName(QStringLiteral("Play"));
    return button;
}

GalleryButton *GalleryButton::replayButton(qreal width, qreal height)
{
    GalleryButton *button = smallPlayButton(Qt::red, width, height);
    button->setAccessibleName(QStringLiteral("Replay"));
    return button;
}

GalleryButton *GalleryButton::pauseButton(qreal size)
{
    // A size of 50 is capped to 20, giving bars 6 wide and 20 tall with a gap of 4; a size of 10
    // gives 3 by 10 with a gap of 2.
    const qreal edge = std::min(size, qreal(20));
    auto *button = new GalleryButton;
    button->setNormalImage(ShapeLayer::pauseBars(Qt::white, 0.3 * edge, edge, 0.2 * edge).renderedImage());
    QColor pressed(Qt::white);
    pressed.setAlphaF(0.7f);
    button->setHighlightedImage(ShapeLayer::pauseBars(pressed, 0.3 * edge, edge, 0.2 * edge).renderedImage());
    button->setAccessibleName(QStringLiteral("Pause"));
    return button;
}

GalleryButton *GalleryButton::titledButton(const QString &title, QSize size)
{
    auto *button = new GalleryButton;
    button->resize(size);
    button->setText(title);
    button->setAccessibleName(title);
    return button;
}

void GalleryButton::setNormalImage(const QImage &image)
{
    m_normal = image;
    update();
}

void GalleryButton::setHighlightedImage(const QImage &image)
{
    m_highlighted = image;
    update();
}

void GalleryButton::setImageLeftInset(qreal inset)
{
    m_leftInset = inset;
    update();
}

void GalleryButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

// A null image comes back as it is, since there would be nothing to paint on. The result keeps the
// pixel ratio, so it shows at the same size as the source.
QImage GalleryButton::tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), image);
    // SourceIn replaces the colour of what is already drawn and multiplies the fill by its alpha:
    // clear pixels stay clear and soft edges stay soft. The image must therefore be drawn before
    // the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), image.size()), color);
    return result;
}

QSize GalleryButton::sizeHint() const
{
    // Reports the current size, so a layout asks for the size a factory gave the button; 50 x 50
    // stands in while either dimension is zero.
    return size().isEmpty() ? QSize(50, 50) : size();
}

void GalleryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage &picture = (isDown() && !m_highlighted.isNull()) ? m_highlighted : m_normal;
    if (!picture.isNull()) {
        // Converts pixels to logical units: a 40 x 40 picture at ratio 2 takes up 20 x 20, and in
        // a button 50 wide it starts at 15 plus the inset.
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
        const QPointF topLeft((width() - size.width()) / 2 + m_leftInset, (height() - size.height()) / 2);
        painter.drawImage(QRectF(topLeft, size), picture);
    }
    if (!text().isEmpty()) {
        QColor color = m_titleColor;
        if (isDown())
            color.setAlphaF(0.5f);
        // Comes after the pressed case so that the disabled look wins. Both replace the title
        // colour's own alpha instead of scaling it.
        if (!isEnabled())
            color.setAlphaF(0.35f);
        painter.setPen(color);
        QFont font = this->font();
        // Titles are drawn at 12 points or more, even where the widget's font is smaller.
        font.setPointSizeF(std::max(font.pointSizeF(), 12.0));
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    // Drawn last so that the picture or title does not cover the ring.
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 140), 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
}
