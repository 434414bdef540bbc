/*
 * Adds a line limit to QLabel. With one line, the text is elided to the current width at each
 * paint, while text() keeps the full string; with any other count, QLabel does the wrapping and
 * painting.
 */
#include "Platform/UI/Label.h"

#include <QPainter>
#include <QStyle>

Label::Label(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

Label::Label(const QString &text, QWidget *parent) : Label(parent)
{
    setText(text);
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, the unlimited setting. Only a count of 1 turns wrapping off.
    m_numberOfLines = std::max(0, lines);
    setWordWrap(m_numberOfLines != 1);
    updateGeometry();
}

QString Label::displayedText() const
{
    if (m_numberOfLines != 1)
        return text();
    // This width must match the area used in paintEvent(), or the text would be cut too early or
    // too late.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

QSize Label::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (m_numberOfLines == 1 && !text().isEmpty()) {
        const QMargins margins = contentsMargins();
        // The smaller width wins, so text narrower than an ellipsis asks for no more than it
        // needs.
        size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() +
                                                 margins.right() + 2 * margin()));
    }
    return size;
}

void Label::paintEvent(QPaintEvent *event)
{
    const QString shown = displayedText();
    // Text that fits is left to QLabel; only elided text is drawn by hand below.
    if (m_numberOfLines != 1 || shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}
