#include "Platform/UI/FormRow.h"

#include <QPainter>
#include <QStyle>

QCheckBox *FormRow::toggle(const QString &label)
{
    // Qt takes a single ampersand as a shortcut marker: "Save & Close" becomes "Save && Close" and
    // shows one ampersand.
    auto *toggle = new QCheckBox(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    toggle->setAccessibleName(label);
    return toggle;
}

QLineEdit *FormRow::textField(const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    return field;
}

QLineEdit *FormRow::secureField(const QString &placeholder)
{
    QLineEdit *field = textField(placeholder);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton *FormRow::button(const QString &title)
{
    auto *button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setAccessibleName(title);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 0; }"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

namespace {

// A flat button with a chevron at its trailing edge, as rows that open
// another screen have.
class NavigationLink : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(0, 0, -chevronInset, 0),
                         int(QStyle::visualAlignment(layoutDirection(), Qt::AlignRight | Qt::AlignVCenter)), chevron);
    }

public:
    static constexpr int chevronInset = 4;
    static inline const QString chevron = QStringLiteral("\u203A");
};

} // namespace

QPushButton *FormRow::navigationLink(const QString &title)
{
    auto *link = new NavigationLink(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    link->setAccessibleName(title);
    link->setFlat(true);
    const int room = link->fontMetrics().horizontalAdvance(NavigationLink::chevron) + 2 * NavigationLink::chevronInset;
    link->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 4px %1px 4px 0; }").arg(QString::number(room)));
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

QLabel *FormRow::text(const QString &text)
{
    auto *label = new QLabel(text);
    // Markup in the text is shown literally instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(text);
    return label;
}
