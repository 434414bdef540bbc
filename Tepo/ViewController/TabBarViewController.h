#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TabBarController.h"
#include "TepoKit/ViewModel/ListType.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class AppNavigatorProtocol;
class UserSettings;

// The tabs of a main window, one list screen in a navigation controller per
// list kind of `types`: compose, photos and settings buttons on the root
// lists, Ctrl+1..n, Ctrl+N and Ctrl+, as key commands, the main menu's tab,
// compose and settings notifications, and a scroll to the top when the
// current tab is chosen again.
class TabBarViewController : public TabBarController, public Responder {
    Q_OBJECT
public:
    // `appNavigator` is a QObject that is an AppNavigatorProtocol; held weakly.
    TabBarViewController(std::shared_ptr<UserSettings> userSettings, QObject *appNavigator,
                         NotificationCenter &notificationCenter, QObject *parent = nullptr);

    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }
    QList<ListType> types() const { return m_types; }
    void setTypes(const QList<ListType> &types) { m_types = types; }
    ViewController *previousViewController() const { return m_previousViewController; }

    // Called after a switch by key command or main-menu command.
    std::function<void(int)> didSwitchToIndexByCommand = [](int) {};

    void setupViewControllers();
    void select(int index);

    void showComposeViewController();
    void showSettingsViewController();
    void showPhotosTimeline();
    void selectType(const KeyCommand &sender);

    QList<KeyCommand> keyCommands() const override;

protected:
    void didSelect(ViewController *screen) override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    ViewController *makeTab(const ListType &type);
    static void scrollRootToTop(ViewController *tab);
    // Gives the keyboard focus to the selected tab's list (its current row
    // when it has one), so a tab switch never leaves the focus behind.
    void focusSelectedTab();

    std::shared_ptr<UserSettings> m_userSettings;
    AppNavigatorProtocol *appNavigator() const;

    QPointer<QObject> m_appNavigator;
    NotificationCenter &m_notificationCenter;
    QList<ListType> m_types;
    QPointer<ViewController> m_previousViewController;
    bool m_appearedOnce = false;
    QList<NotificationCenter::ObserverToken> m_observers;
};
