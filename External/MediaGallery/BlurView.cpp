/*
 * Stacks a colour layer over a blur and fades the two independently, turning the public durations
 * and delays in seconds into animations. The fades act on the blur's container, so an opacity set
 * on the blurring view itself is left alone.
 */
#include "External/MediaGallery/BlurView.h"

#include "Platform/UI/ViewState.h"

#include <chrono>

namespace {

std::chrono::milliseconds ms(double seconds)
{
    // Negative times count as 0; 0.25 becomes 250 ms.
    return std::chrono::milliseconds(qint64(std::llround(std::max(0.0, seconds) * 1000)));
}

} // namespace

BlurView::BlurView(QWidget *parent)
    : QWidget(parent), m_container(new QWidget(this)),
      m_blurringView(new BlurEffectView(BlurEffectView::Style::light, m_container)), m_colorView(new QWidget(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layer has no painting of its own: it shows the palette's Window colour, which
    // setOverlayColor() sets.
    m_colorView->setAutoFillBackground(true);
    setOverlayColor(m_overlayColor);
    ViewState::setAlpha(m_container, 0);
    ViewState::setAlpha(m_colorView, 0);
    m_colorView->raise();
}

void BlurView::setOverlayColor(const QColor &color)
{
    m_overlayColor = color;
    QPalette palette = m_colorView->palette();
    palette.setColor(QPalette::Window, color);
    m_colorView->setPalette(palette);
}

void BlurView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_container->setGeometry(rect());
    m_colorView->setGeometry(rect());
    // Taken from the container's rectangle, so the container must be resized first.
    m_blurringView->setGeometry(m_container->rect());
}

void BlurView::present()
{
    m_blurringView->refreshSnapshot();
    Animation::animateAlpha(m_container, blurTargetOpacity, ms(blurPresentDuration), ms(blurPresentDelay),
                            AnimationCurve::linear);
    Animation::animateAlpha(m_colorView, colorTargetOpacity, ms(colorPresentDuration), ms(colorPresentDelay),
                            AnimationCurve::linear);
}

// With the default timings the blur holds until 0.4 s and is gone at 0.5 s, while the colour fades
// from the start and ends at 0.45 s.
void BlurView::dismiss()
{
    Animation::animateAlpha(m_container, 0, ms(blurDismissDuration), ms(blurDismissDelay), AnimationCurve::linear);
    Animation::animateAlpha(m_colorView, 0, ms(colorDismissDuration), ms(colorDismissDelay), AnimationCurve::linear);
}
