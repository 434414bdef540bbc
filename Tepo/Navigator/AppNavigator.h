#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/Device.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/Helper/CatalystToolbarDelegate.h"
#include "Tepo/ViewController/AppNavigatorProtocol.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <memory>

class CatalystToolbar;
class HostingController;
class LoginViewModel;
class NavigationController;
class TabBarViewController;
class UserSettings;
class VerticalTabViewModel;
class ViewController;

// Everything that belongs to one window: its tab bar controller, the
// sidebar's model, the title-bar toolbar, the sign-in screen and its view
// model. Fills the window as a main window or a compose-only window, and
// carries out the window-level operations: compose, settings, the sign-in
// screen and the sign-in link, signing out.
class AppNavigator : public QObject, public CatalystToolbarDelegate, public AppNavigatorProtocol {
    Q_OBJECT
public:
    // The compose-only window's largest size.
    static constexpr QSize composeWindowMaximumSize = QSize(300, 250);
    // How long "Posted" stays in the status bar.
    static constexpr int postedStatusMilliseconds = 5000;

    // One account in every window: the window where someone signs out posts
    // the first while the name is still stored (every other window rebuilds
    // its tabs for it, as the signing window does), and the window where the
    // account changed posts the second once it has (the others follow a
    // sign-in, and every window sets its compose entries). The object is the
    // posting navigator.
    static inline const QString accountWillSignOutNotification = QStringLiteral("accountWillSignOut");
    static inline const QString accountDidChangeNotification = QStringLiteral("accountDidChange");

    AppNavigator(Window *window, WindowScene *scene, std::shared_ptr<UserSettings> userSettings, Device &device,
                 NotificationCenter &notificationCenter, QObject *parent = nullptr);
    ~AppNavigator() override;

    void setupMainWindow();
    void setupComposeWindow();

    // Presents a new compose screen over the tab bar controller; nothing
    // while nobody is signed in, as nothing could be posted.
    void showCompose() override;
    void showSettings(ViewController *from) override;
    std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *navigationController) override;
    ViewController *makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                           std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                           NotificationCenter &notificationCenter) override;
    // Presents the sign-in screen over the window's topmost screen.
    void showLogin();
    // Rebuilds the tabs for the name still stored, deletes the cached home
    // timeline, then signs out in the stored settings.
    void logout();
    // A sign-in link of the tepo scheme (others never reach here). A token
    // signs in at once only while an e-mail sign-in from this window waits
    // for its link; otherwise the user confirms first.
    void handleLoginURL(const QString &absoluteString);
    bool isWaitingForLoginLink() const;

    void didLogin();
    void syncVerticalTab(int toIndex);
    void selectTab(int atIndex);

    NavigationController *makeComposeViewController();

    Window *window() const { return m_window; }
    WindowScene *scene() const { return m_scene; }
    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }
    TabBarViewController *tabBarViewController();
    const std::shared_ptr<LoginViewModel> &loginViewModel() const { return m_loginViewModel; }
    // The sign-in screen now shown, or a new one over the same view model.
    HostingController *loginViewController();
    VerticalTabViewModel *verticalTabViewModel() const { return m_verticalTabViewModel; }
    CatalystToolbar *catalystToolbar() const { return m_catalystToolbar; }
    NotificationCenter &notificationCenter() const { return m_notificationCenter; }

    // Presents `screen` over `presenter`, animated, unless the presenter is
    // not in a visible window or already presents something; the screen is
    // deleted then. True when presented.
    static bool present(ViewController *presenter, ViewController *screen);

Q_SIGNALS:
    // Asked before a sign-in link switches accounts; for tests.
    void loginLinkConfirmationShown();

private:
    void startLogin(const QString &loginString);
    void rebuildTabs();
    // The list on screen was made before the account changed: shown anew it
    // decides again whether to ask for a sign-in.
    void reshowSelectedTab();
    // New Post in this window's main menu and the title-bar Compose are on
    // exactly while someone is signed in.
    void updateComposeEntries();
    void accountChangedElsewhere();
    // "Posted" in the window's status bar for a while, which screen readers
    // read as a status, not an alert.
    void showPostedStatus();

    QPointer<Window> m_window;
    QPointer<WindowScene> m_scene;
    std::shared_ptr<UserSettings> m_userSettings;
    QPointer<HostingController> m_loginViewController;
    QPointer<TabBarViewController> m_tabBarViewController;
    std::shared_ptr<LoginViewModel> m_loginViewModel;
    CatalystToolbar *m_catalystToolbar;
    VerticalTabViewModel *m_verticalTabViewModel;
    Device &m_device;
    NotificationCenter &m_notificationCenter;
    QList<NotificationCenter::ObserverToken> m_observers;
};
