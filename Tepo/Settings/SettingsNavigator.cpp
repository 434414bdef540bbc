/*
 * Carries out what reaches beyond the settings form: showing a support mail and signing out. Both
 * go through the presenting screen, held by a guarded pointer because it can be destroyed first.
 * The mail composer reports back here as its delegate and is then dismissed.
 */
#include "Tepo/Settings/SettingsNavigator.h"

#include "Platform/Config.h"

SettingsNavigator::SettingsNavigator(ViewController *presentedController, AppNavigatorLogout appNavigator,
                                     std::shared_ptr<UserSettings> userSettings)
    : m_presentedController(presentedController), m_appNavigator(std::move(appNavigator)),
      m_userSettings(std::move(userSettings))
{}

void SettingsNavigator::showSupportMail()
{
    if (!MailComposeViewController::canSendMail() || !m_presentedController)
        return;
    auto *composer = new MailComposeViewController;
    // Empty unless a shared_ptr owns this object; the composer would then have no delegate to
    // close it.
    composer->setMailComposeDelegate(weak_from_this());
    composer->setToRecipients({QString::fromUtf8(Config::supportMailAddress)});
    composer->setSubject(supportMailSubject());
    // Over the settings screen, which the presenting screen is showing.
    ViewController *settings = m_presentedController->presentedViewController();
    (settings ? settings : m_presentedController.data())->present(composer, true);
}

void SettingsNavigator::logout()
{
    if (m_presentedController)
        m_presentedController->dismiss(true);
    // Outside the check above, so signing out still happens when the presenting screen is gone.
    if (m_appNavigator)
        m_appNavigator();
}

void SettingsNavigator::mailComposeController(MailComposeViewController *controller, MailComposeResult,
                                              const std::optional<QString> &)
{
    if (controller)
        controller->dismiss(true);
}
