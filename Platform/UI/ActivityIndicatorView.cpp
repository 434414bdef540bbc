/*
 * Draws a ring of eight fading spokes that turns once a second while it is animating. Starting
 * shows the widget and creates a looping animation whose value, from 0 to 1, is stored as the
 * phase; each change requests a repaint, and painting derives the brightest spoke from that phase.
 * Stopping ends the animation and hides the widget only if the hiding flag is set.
 */
#include "Platform/UI/ActivityIndicatorView.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    setAccessibleName(QStringLiteral("Loading"));
    hide();
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    resize(sizeHint());
    update();
}

QColor ActivityIndicatorView::color() const
{
    if (m_color.isValid())
        return m_color;
    return m_style == Style::gray ? QColor(Qt::gray) : QColor(Qt::white);
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While the spinner turns, only the flag changes; stopAnimating() applies it later.
    if (!m_animating)
        setVisible(!hides);
}

QSize ActivityIndicatorView::sizeHint() const
{
    return m_style == Style::whiteLarge ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    show();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(1000);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
    m_animation = animation;
    // Stopping the animation also schedules its deletion, so each start creates a new one and the
    // guarded pointer clears itself.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    if (m_animation)
        m_animation->stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const int spokes = 8;
    // A phase of 0.5 makes spoke 4 the lead; at 1.0 the product is 8, which the remainder wraps
    // back to spoke 0.
    const int lead = int(m_phase * spokes) % spokes;
    for (int i = 0; i < spokes; ++i) {
        QColor c = color();
        const int age = (lead - i + spokes) % spokes;
        // The lead spoke has age 0 and is opaque; the oldest has age 7 and keeps an alpha of 0.23.
        c.setAlphaF(float(1.0 - age * 0.11));
        painter.setPen(QPen(c, side / 10, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / spokes;
        painter.drawLine(QPointF(std::cos(angle), std::sin(angle)) * side * 0.25,
                         QPointF(std::cos(angle), std::sin(angle)) * side * 0.45);
    }
}
