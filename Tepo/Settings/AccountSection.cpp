/*
 * A form section with one button, whose click goes straight to the settings navigator's logout().
 */
#include "Tepo/Settings/AccountSection.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"

AccountSection::AccountSection(std::shared_ptr<SettingsNavigator> settingsNavigator, QWidget *parent)
    : FormSection(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_ACCOUNT_TITLE")), QString(),
                  parent),
      m_settingsNavigator(std::move(settingsNavigator))
{
    m_logoutButton =
        FormRow::button(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_LOGOUTBUTTON_TITLE")));
    addRow(m_logoutButton);
    // The handler holds the navigator weakly, so the connection adds no owner. lock() then keeps
    // it alive until logout() returns, even if that call releases the other owners.
    std::weak_ptr<SettingsNavigator> navigator = m_settingsNavigator;
    connect(m_logoutButton, &QPushButton::clicked, this, [navigator] {
        if (auto live = navigator.lock())
            live->logout();
    });
}
