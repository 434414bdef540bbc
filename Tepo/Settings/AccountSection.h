/*
 * Declares the sign-out section, which shares ownership of the settings navigator and refers to
 * its button through a pointer that clears itself.
 */
#pragma once

#include "Platform/UI/FormSection.h"
#include "Tepo/Settings/SettingsNavigator.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

// The account: signing out, without a question.
class AccountSection : public FormSection {
    Q_OBJECT
public:
    explicit AccountSection(std::shared_ptr<SettingsNavigator> settingsNavigator, QWidget *parent = nullptr);

    QPushButton *logoutButton() const { return m_logoutButton; }

private:
    std::shared_ptr<SettingsNavigator> m_settingsNavigator;
    // Null once the button has been destroyed.
    QPointer<QPushButton> m_logoutButton;
};
