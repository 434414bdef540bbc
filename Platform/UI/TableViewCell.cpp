/*
 * Keeps a row's selected, highlighted and separator state and paints from it. Each setter stores
 * its value and asks for a repaint only when it changed.
 */
#include "Platform/UI/TableViewCell.h"

#include <QPainter>

TableViewCell::TableViewCell(QWidget *parent) : ReusableView(parent)
{
    setAutoFillBackground(true);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

// Goes through the virtual setters, so an override of them also applies on reuse; the separator
// colour is kept.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::setSeparatorColor(const QColor &color)
{
    if (m_separatorColor == color)
        return;
    m_separatorColor = color;
    update();
}

void TableViewCell::paintEvent(QPaintEvent *event)
{
    ReusableView::paintEvent(event);
    QPainter painter(this);
    if (m_separatorColor.isValid())
        painter.fillRect(QRect(0, height() - 1, width(), 1), m_separatorColor);
    // One tint serves both states, so a cell both selected and highlighted looks no darker.
    if (m_selected || m_highlighted) {
        QColor color = palette().color(QPalette::Highlight);
        color.setAlphaF(0.25);
        painter.fillRect(rect(), color);
    }
}
