/*
 * Shows a turning arc while a refresh runs and reports its start and end. One flag guards both
 * ends, so a repeated begin or end does nothing and refreshingChanged fires once per change. A
 * refresh request goes through the same begin, then emits valueChanged even if refreshing was
 * already under way.
 */
#include "Platform/UI/RefreshControl.h"

#include <QPainter>
#include <QVariantAnimation>

RefreshControl::RefreshControl(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Refreshing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    auto *spin = new QVariantAnimation(this);
    spin->setStartValue(0.0);
    spin->setEndValue(360.0);
    spin->setDuration(900);
    spin->setLoopCount(-1);
    connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    // The animation deletes itself once stopped, which empties this guarded pointer; the next
    // refresh makes a new one.
    m_spin = spin;
    spin->start(QAbstractAnimation::DeleteWhenStopped);
    show();
    Q_EMIT refreshingChanged(true);
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    if (m_spin)
        m_spin->stop();
    hide();
    Q_EMIT refreshingChanged(false);
}

void RefreshControl::sendValueChanged()
{
    beginRefreshing();
    Q_EMIT valueChanged();
}

void RefreshControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = 20;
    // The class constant named height hides the widget's method, hence the qualified call.
    const QRectF circle((width() - side) / 2.0, (QWidget::height() - side) / 2.0, side, side);
    QPen pen(palette().color(QPalette::WindowText), 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // A three-quarter arc that turns.
    painter.drawArc(circle, int(-m_angle * 16), 270 * 16);
}
