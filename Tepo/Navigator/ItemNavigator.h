#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ShareMenu.h"
#include "Platform/UI/URLOpener.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QPointer>

#include <memory>

class AppNavigator;
class ListType;
class UserSettings;

// Where the taps of a tab (or of the compose window) lead: profiles,
// conversations and discover categories are pushed onto the tab's
// navigation controller; the gallery, the reply screen and the sheets are
// presented from it; links that name no user of the service go to the
// desktop, the sign-in screen comes from the window's app navigator.
//
// Holds the navigation controller and the app navigator weakly: once either
// has gone, what needs it does nothing. A sheet, the gallery or the reply
// screen is not presented while the navigation controller already presents
// something. Links reach the desktop only through the URL opener, which
// hands on http, https and mailto alone.
//
// Make it with std::make_shared: the screens it pushes share it, and the
// sheets' actions hold it weakly (a choice made after it has gone does
// nothing).
class ItemNavigator : public ItemNavigatorProtocol, public std::enable_shared_from_this<ItemNavigator> {
public:
    ItemNavigator(NavigationController *navigationController, std::shared_ptr<UserSettings> userSettings,
                  AppNavigator *appNavigator, std::shared_ptr<URLOpener> application,
                  NotificationCenter &notificationCenter);
    ~ItemNavigator() override;

    NavigationController *navigationController() const { return m_navigationController; }
    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }
    AppNavigator *appNavigator() const;
    const std::shared_ptr<URLOpener> &application() const { return m_application; }
    NotificationCenter &notificationCenter() const { return m_notificationCenter; }

    void open(const QUrl &url) override;
    void open(const Author &author) override;
    void open(const QString &username) override;
    // Nothing for an author without a user name: the list cannot be asked for.
    void openFollowing(const Author &author) override;
    void openConversation(const std::shared_ptr<Item> &item) override;
    void openMedia(const QList<Media> &media, int index) override;
    void reply(const std::shared_ptr<Item> &item) override;
    void share(const std::shared_ptr<Item> &item, QWidget *sourceView) override;
    void showLinks(const Links &links, const QString &text, QWidget *sourceView) override;
    // No screen asks for more actions: nothing is shown.
    void showMoreActions(const std::shared_ptr<Item> &item, QWidget *sourceView) override;
    void showDiscoverCategories(const QList<DiscoveryCategory> &categories, QWidget *sourceView) override;
    void showLogin() override;
    // Adds the author's user name to the mute list (the lists drop the
    // author's posts at once) and pushes the mute list; nothing for an
    // author without a user name.
    void mute(const Author &author) override;

    // What the share menu passes on for a post: `name: "text"`, then its URL.
    static QList<ShareMenu::Item> shareItems(const Item &item);

private:
    void pushList(const ListType &type, std::shared_ptr<ItemNavigatorProtocol> itemNavigator);
    // The navigation controller, when it may present now.
    NavigationController *presenter() const;

    QPointer<NavigationController> m_navigationController;
    std::shared_ptr<UserSettings> m_userSettings;
    QPointer<AppNavigator> m_appNavigator;
    std::shared_ptr<URLOpener> m_application;
    NotificationCenter &m_notificationCenter;
};
