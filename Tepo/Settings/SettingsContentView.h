#pragma once

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/FormRefresher.h"
#include "Platform/UI/FormViewController.h"
#include "Platform/UI/NavigationController.h"
#include "Tepo/Settings/AccountSection.h"
#include "Tepo/Settings/MicropubSection.h"
#include "Tepo/Settings/OtherSection.h"
#include "Tepo/Settings/SettingsNavigator.h"
#include "Tepo/Settings/SettingsViewModel.h"
#include "Tepo/Settings/TipJarSection.h"
#include "Tepo/Settings/TipJarViewModel.h"
#include "Tepo/Settings/WordpressSection.h"

#include <QPointer>

#include <functional>
#include <memory>

// The settings screen: a navigation stack whose root is the form (WordPress,
// Micropub, account, other, tip jar), titled, with a cancel button that
// calls `dismissAction`. There is no save button: every change is stored as
// it is made. One tip jar serves the screen's whole life, so its products
// request runs once and it observes the payment queue once.
class SettingsContentView : public NavigationController {
    Q_OBJECT
public:
    SettingsContentView(std::function<void()> dismissAction, std::shared_ptr<SettingsNavigator> settingsNavigator,
                        std::shared_ptr<SettingsViewModel> store,
                        std::shared_ptr<TipJarViewModel> tipJarViewModel = TipJarViewModel::make());

    FormViewController *form() const { return m_form; }
    BarButtonItem *cancelButton() const { return m_cancelButton; }
    WordpressSection *wordpressSection() const { return m_wordpressSection; }
    MicropubSection *micropubSection() const { return m_micropubSection; }
    AccountSection *accountSection() const { return m_accountSection; }
    OtherSection *otherSection() const { return m_otherSection; }
    TipJarSection *tipJarSection() const { return m_tipJarSection; }
    const std::shared_ptr<SettingsViewModel> &store() const { return m_store; }
    const std::shared_ptr<SettingsNavigator> &settingsNavigator() const { return m_settingsNavigator; }
    bool isRefreshPending() const { return m_refresher && m_refresher->isRefreshPending(); }

private:
    std::function<void()> m_dismissAction;
    std::shared_ptr<SettingsNavigator> m_settingsNavigator;
    std::shared_ptr<SettingsViewModel> m_store;
    std::shared_ptr<TipJarViewModel> m_tipJarViewModel;
    QPointer<FormViewController> m_form;
    QPointer<BarButtonItem> m_cancelButton;
    QPointer<WordpressSection> m_wordpressSection;
    QPointer<MicropubSection> m_micropubSection;
    QPointer<AccountSection> m_accountSection;
    QPointer<OtherSection> m_otherSection;
    QPointer<TipJarSection> m_tipJarSection;
    QPointer<FormRefresher> m_refresher;
};
