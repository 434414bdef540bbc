#pragma once

#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/ItemResponse.h"
#include "TepoKit/Network/Resource.h"
#include "TepoKit/ViewModel/Symbol.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class Item;
class UserSettings;

// Which list a ListViewModel shows (ListViewModel::ListType): the request of
// its first page, its titles and its symbol image. A value; compared by kind
// and payload, never hashed.
class ListType {
public:
    enum class Kind {
        discoverCollection,
        user,
        username,
        conversation,
        timeline,
        photos,
        mentions,
        favorites,
        discover
    };

    static ListType discoverCollection(DiscoveryCategory category)
    {
        return ListType(Kind::discoverCollection, std::move(category));
    }
    static ListType user(Author user) { return ListType(Kind::user, std::move(user)); }
    static ListType username(QString username) { return ListType(Kind::username, std::move(username)); }
    static ListType conversation(std::shared_ptr<Item> item) { return ListType(Kind::conversation, std::move(item)); }
    static ListType timeline() { return ListType(Kind::timeline, std::monostate()); }
    static ListType photos() { return ListType(Kind::photos, std::monostate()); }
    static ListType mentions() { return ListType(Kind::mentions, std::monostate()); }
    static ListType favorites() { return ListType(Kind::favorites, std::monostate()); }
    static ListType discover() { return ListType(Kind::discover, std::monostate()); }

    // timeline, mentions, favorites, discover, and the signed-in user's own
    // profile (`username` with the stored user name, empty when signed out).
    static QList<ListType> standardTabs(const UserSettings &from);

    Kind kind() const { return m_kind; }
    // The payloads; null for the other kinds.
    const DiscoveryCategory *category() const { return std::get_if<DiscoveryCategory>(&m_payload); }
    const Author *userAuthor() const { return std::get_if<Author>(&m_payload); }
    const QString *usernameText() const { return std::get_if<QString>(&m_payload); }
    std::shared_ptr<Item> conversationItem() const;

    // The request of the list's first page, signed with the shared settings'
    // token; profile lists read the profile's author as well.
    Resource<ItemResponse> resource() const;
    // Screen and sidebar title, from the running program's string table.
    QString title() const;
    // The system symbol that stands for the list in tabs and the toolbar,
    // none for a discover category, a conversation and the photos feed.
    std::optional<Symbol> symbol() const;
    std::optional<QIcon> image() const;
    std::optional<QString> tabTitle() const;

    bool operator==(const ListType &other) const;

private:
    using Payload = std::variant<std::monostate, DiscoveryCategory, Author, QString, std::shared_ptr<Item>>;
    ListType(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}
    Kind m_kind;
    Payload m_payload;
};
