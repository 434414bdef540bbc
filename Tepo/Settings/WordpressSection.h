#pragma once

#include "Platform/UI/FormSection.h"
#include "Tepo/Settings/SettingsViewModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <memory>

// Posting to a WordPress blog: the toggle, and while it is on the blog's
// address, user name and (masked) password.
class WordpressSection : public FormSection {
    Q_OBJECT
public:
    explicit WordpressSection(std::shared_ptr<SettingsViewModel> store, QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_toggle; }
    QLineEdit *urlField() const { return m_urlField; }
    QLineEdit *usernameField() const { return m_usernameField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QList<QObject *> boundWidgets() const;

    // Shows the model's values.
    void refresh();

private:
    std::shared_ptr<SettingsViewModel> m_store;
    QPointer<QCheckBox> m_toggle;
    QPointer<QLineEdit> m_urlField;
    QPointer<QLineEdit> m_usernameField;
    QPointer<QLineEdit> m_passwordField;
};
