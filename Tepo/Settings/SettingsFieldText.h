#pragma once

#include <QLineEdit>
#include <QString>

// Puts a model's text into a field only when it differs, so a refresh while
// someone types leaves the cursor and selection where they are.
namespace SettingsFieldText {
inline void show(QLineEdit *field, const QString &text)
{
    if (field && field->text() != text)
        field->setText(text);
}
} // namespace SettingsFieldText
