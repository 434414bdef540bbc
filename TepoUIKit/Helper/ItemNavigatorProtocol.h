#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

struct Author;
struct DiscoveryCategory;
class Item;
struct Media;
class QWidget;

// What a cell or screen of the interface kit may ask of its host. The kit
// never pushes or presents screens itself; the application answers with its
// navigators, the share target with ones that do nothing. Called on the main
// thread; a host whose operations do nothing is valid.
class ItemNavigatorProtocol {
public:
    // A post's links, each with its text.
    using Links = QList<std::pair<QString, QUrl>>;

    virtual ~ItemNavigatorProtocol();

    // A link tapped in a post: any scheme may arrive, so a host hands only
    // http, https and mailto to the desktop, and never its own tepo:// scheme.
    virtual void open(const QUrl &url) = 0;
    // The author's profile.
    virtual void open(const Author &author) = 0;
    // The profile of a bare user name.
    virtual void open(const QString &username) = 0;
    // The users this author follows.
    virtual void openFollowing(const Author &author) = 0;
    virtual void openConversation(const std::shared_ptr<Item> &item) = 0;
    // A post's images and videos full screen, starting at `index`.
    virtual void openMedia(const QList<Media> &media, int index) = 0;
    virtual void reply(const std::shared_ptr<Item> &item) = 0;
    // The share menu, anchored on `sourceView`.
    virtual void share(const std::shared_ptr<Item> &item, QWidget *sourceView) = 0;
    // Lets the user pick one of a post's links; `text` is the post's text.
    virtual void showLinks(const Links &links, const QString &text, QWidget *sourceView) = 0;
    virtual void showMoreActions(const std::shared_ptr<Item> &item, QWidget *sourceView) = 0;
    virtual void showDiscoverCategories(const QList<DiscoveryCategory> &categories, QWidget *sourceView) = 0;
    virtual void showLogin() = 0;
    // Mutes the author's user name and shows the mute list; a host that
    // keeps no mute list does nothing.
    virtual void mute(const Author &author);
};
