#pragma once

#include "Platform/UI/MailComposeViewController.h"
#include "Platform/UI/ViewController.h"
#include "TepoKit/Model/UserSettings.h"

#include <QPointer>

#include <functional>
#include <memory>

// What the settings form cannot do itself: the support mail and signing
// out. Made by the application navigator each time the settings open, with
// the screen that presents them, the navigator's sign-out and the settings.
// Main thread only; make it with std::make_shared (the mail composer holds
// it weakly as its delegate).
class SettingsNavigator : public MailComposeViewControllerDelegate,
                          public std::enable_shared_from_this<SettingsNavigator> {
public:
    // Signs out: the application navigator's logout().
    using AppNavigatorLogout = std::function<void()>;

    static QString supportMailSubject() { return QStringLiteral("Tepo support"); }

    SettingsNavigator(ViewController *presentedController, AppNavigatorLogout appNavigator,
                      std::shared_ptr<UserSettings> userSettings);

    ViewController *presentedController() const { return m_presentedController; }
    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }

    // Hands a mail to support to the desktop's mail program; does nothing
    // where there is none.
    void showSupportMail();
    // Closes the settings and signs out in the same step, unasked.
    void logout();

    void mailComposeController(MailComposeViewController *controller, MailComposeResult result,
                               const std::optional<QString> &error) override;

private:
    QPointer<ViewController> m_presentedController;
    AppNavigatorLogout m_appNavigator;
    std::shared_ptr<UserSettings> m_userSettings;
};
