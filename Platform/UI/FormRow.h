#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// The rows a form is made of, each named for screen readers by its label or
// placeholder. React to a person's changes with `clicked` (toggles and
// buttons) and `textEdited` (fields), which the program's own writes do not
// trigger.
namespace FormRow {
QCheckBox *toggle(const QString &label);
QLineEdit *textField(const QString &placeholder);
// Shows dots in place of what is typed.
QLineEdit *secureField(const QString &placeholder);
QPushButton *button(const QString &title);
// A row that opens another screen of the form: its title and a chevron.
QPushButton *navigationLink(const QString &title);
// Plain text wrapped to the row's width.
QLabel *text(const QString &text);
} // namespace FormRow
