/*
 * Paints a blurred, tinted picture of what lies under the view in its window. refreshSnapshot()
 * finds the layer that holds the view, renders the siblings stacked before it into an image,
 * shrinks and blurs that and keeps it in m_blurred. paintEvent() stretches the picture back over
 * the area it was taken from and lays the wash on top. Showing the view takes a snapshot at once;
 * a window resize, seen through eventFilter(), queues one.
 */
#include "Platform/UI/BlurEffectView.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int downscale = 6;
constexpr int radius = 2;

// Three box passes approach a gaussian; the picture is small by now.
void boxBlur(QImage &image)
{
    if (image.isNull())
        return;
    // With premultiplied alpha the channels can be averaged separately without transparent pixels
    // tinting their neighbours. The format also gives the 32-bit pixels read as QRgb below.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    QImage scratch(image.size(), image.format());
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            // The horizontal run goes from image to scratch and the vertical one back again, so
            // each pass ends with its result in image.
            const QImage &from = horizontal ? image : scratch;
            QImage &to = horizontal ? scratch : image;
            const int lines = horizontal ? h : w;
            const int length = horizontal ? w : h;
            for (int line = 0; line < lines; ++line) {
                for (int i = 0; i < length; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    int count = 0;
                    // The window is cut off at the ends of the line and count holds what is left:
                    // on a long line pixel 0 averages 3 pixels, pixel 1 averages 4 and pixel 2
                    // averages 5.
                    for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                        const QRgb px = horizontal ? reinterpret_cast<const QRgb *>(from.constScanLine(line))[k]
                                                   : reinterpret_cast<const QRgb *>(from.constScanLine(k))[line];
                        sum[0] += qAlpha(px);
                        sum[1] += qRed(px);
                        sum[2] += qGreen(px);
                        sum[3] += qBlue(px);
                        ++count;
                    }
                    const QRgb out = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                    if (horizontal)
                        reinterpret_cast<QRgb *>(to.scanLine(line))[i] = out;
                    else
                        reinterpret_cast<QRgb *>(to.scanLine(i))[line] = out;
                }
            }
        }
    }
}

} // namespace

BlurEffectView::BlurEffectView(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

BlurEffectView::~BlurEffectView() = default;

void BlurEffectView::setStyle(Style style)
{
    m_style = style;
    update();
}

QWidget *BlurEffectView::layerOfThisView() const
{
    // The layer of a presented screen, if this view is on one; else the
    // window's child that holds it.
    const QWidget *top = window();
    for (const QWidget *up = this; up && up != top; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String("presentationLayer"))
            return const_cast<QWidget *>(up);
    }
    // Otherwise climb to the direct child of the window. If that is this view itself,
    // refreshSnapshot() has no separate layer to look beneath and returns.
    const QWidget *layer = this;
    while (layer->parentWidget() && layer->parentWidget() != top)
        layer = layer->parentWidget();
    return const_cast<QWidget *>(layer);
}

void BlurEffectView::refreshSnapshot()
{
    QWidget *layer = layerOfThisView();
    QWidget *top = layer ? layer->parentWidget() : nullptr;
    if (!top || layer == this || m_snapshotting)
        return;
    // Held while the siblings render, so a call that comes back here during that returns at once.
    m_snapshotting = true;
    // The layer's parent need not be the window, so paintEvent() needs to know which widget the
    // picture covers.
    m_host = top;
    QImage shot(top->size(), QImage::Format_ARGB32_Premultiplied);
    // Gives the places no sibling covers the window colour instead of uninitialised pixels.
    shot.fill(top->palette().color(QPalette::Window));
    {
        QPainter painter(&shot);
        // Siblings are stacked in child order: everything before this view's
        // layer lies beneath it.
        for (QObject *child : top->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget)
                continue;
            if (widget == layer)
                break;
            if (widget->isVisible() && !widget->isWindow())
                widget->render(&painter, widget->pos(), QRegion(),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    // A 1200 x 900 host becomes 200 x 150, where a radius of 2 reaches about 12 original pixels.
    // The lower bound of 1 keeps a tiny host from giving an empty size.
    QImage small = shot.scaled(std::max(1, shot.width() / downscale), std::max(1, shot.height() / downscale),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    boxBlur(small);
    m_blurred = small;
    m_snapshotting = false;
    top = window();
    // The view may have moved to another window since the last snapshot, so the resize filter
    // moves with it.
    if (m_watchedWindow != top) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    update();
}

void BlurEffectView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshSnapshot();
}

bool BlurEffectView::eventFilter(QObject *watched, QEvent *event)
{
    // A filter runs before the window handles its own resize; queuing the snapshot lets that
    // finish first.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && isVisible())
        QMetaObject::invokeMethod(this, &BlurEffectView::refreshSnapshot, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void BlurEffectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_blurred.isNull()) {
        const QWidget *top = m_host ? m_host.data() : window();
        // The host's origin in this view's coordinates: a view at (40, 100) in the host draws the
        // picture from (-40, -100), so each part lands over the place it was taken from.
        const QRect windowRect(mapFrom(top, QPoint(0, 0)), top->size());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(windowRect, m_blurred);
    }
    QColor wash;
    switch (m_style) {
    case Style::extraLight:
        wash = QColor(255, 255, 255, 150);
        break;
    case Style::light:
        wash = QColor(255, 255, 255, 80);
        break;
    case Style::dark:
        wash = QColor(0, 0, 0, 130);
        break;
    }
    painter.fillRect(rect(), wash);
}
