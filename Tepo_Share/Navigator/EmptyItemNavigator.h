#pragma once

#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

// The share window opens no profiles, conversations or galleries: every
// request of the compose screen's reply row is ignored.
class EmptyItemNavigator : public ItemNavigatorProtocol {
public:
    void open(const QUrl &url) override;
    void open(const Author &author) override;
    void open(const QString &username) override;
    void openFollowing(const Author &author) override;
    void openConversation(const std::shared_ptr<Item> &item) override;
    void openMedia(const QList<Media> &media, int index) override;
    void reply(const std::shared_ptr<Item> &item) override;
    void share(const std::shared_ptr<Item> &item, QWidget *sourceView) override;
    void showLinks(const Links &links, const QString &text, QWidget *sourceView) override;
    void showMoreActions(const std::shared_ptr<Item> &item, QWidget *sourceView) override;
    void showDiscoverCategories(const QList<DiscoveryCategory> &categories, QWidget *sourceView) override;
    void showLogin() override;
};
