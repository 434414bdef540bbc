/*
 * Builds form widgets without a parent, so the caller has to give each one an owner, for example
 * by adding it to a section. Button and toggle labels are escaped for display, while their
 * accessible names keep the text as given.
 */
#include "Platform/UI/FormRow.h"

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

QPushButton *FormRow::navigationLink(const QString &title)
{
    QPushButton *link = button(title);
    // Added to the visible text only, so a screen reader still hears the bare title.
    link->setText(link->text() + QStringLiteral("  \u203A"));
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
