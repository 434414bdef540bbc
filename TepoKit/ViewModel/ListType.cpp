/*
 * Answers, for one list, which request loads its first page, which titles and symbol the screen
 * shows, and whether two lists are the same. The answers are chosen by switching on the kind,
 * reading the payload through the accessors where the kind carries one. In the switches that name
 * every kind without a default, a compiler that checks enum switches can point out a newly added
 * one.
 */
#include "TepoKit/ViewModel/ListType.h"

#include "Platform/Core/StringTable.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/ItemEndpoints.h"

namespace {

QString localized(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

QList<ListType> ListType::standardTabs(const UserSettings &from)
{
    return {timeline(), mentions(), favorites(), discover(), username(from.username())};
}

// Null has two causes: another kind of list, or a conversation created with a null post. Callers
// must test the result.
std::shared_ptr<Item> ListType::conversationItem() const
{
    if (const auto *item = std::get_if<std::shared_ptr<Item>>(&m_payload))
        return *item;
    return nullptr;
}

Resource<ItemResponse> ListType::resource() const
{
    // The accessors are dereferenced unchecked below because the factories, the only users of the
    // private constructor, pair each of these kinds with its own payload type. A new factory must
    // keep that pairing.
    switch (m_kind) {
    case Kind::discoverCollection:
        return ItemEndpoints::discoverCollection(*category());
    case Kind::user:
        return ItemEndpoints::resource(*userAuthor());
    case Kind::username:
        return ItemEndpoints::usernamePostURL(*usernameText());
    case Kind::conversation:
        // A conversation without its post has no address to load.
        if (const std::shared_ptr<Item> item = conversationItem())
            return ItemEndpoints::conversation(*item);
        return Resource<ItemResponse>::failing(NetworkingError::invalidInput());
    case Kind::timeline:
        return ItemEndpoints::all();
    case Kind::photos:
        return ItemEndpoints::photos();
    case Kind::mentions:
        return ItemEndpoints::mentions();
    case Kind::favorites:
        return ItemEndpoints::favorites();
    case Kind::discover:
        break;
    }
    return ItemEndpoints::discover();
}

QString ListType::title() const
{
    switch (m_kind) {
    case Kind::discoverCollection:
        return localized("LISTVIEWMODEL_RESOURCETITLE_DISCOVER") + QStringLiteral(" - ") + category()->emoji;
    case Kind::user:
        // An author without a user name gives an empty title.
        return userAuthor()->username.value_or(QString());
    case Kind::username:
        return *usernameText();
    case Kind::conversation:
        return localized("LISTVIEWMODEL_RESOURCETITLE_CONVERSATION");
    case Kind::timeline:
        return localized("LISTVIEWMODEL_RESOURCETITLE_TIMELINE");
    case Kind::photos:
        return localized("LISTVIEWMODEL_RESOURCETITLE_PHOTOS");
    case Kind::mentions:
        return localized("LISTVIEWMODEL_RESOURCETITLE_MENTIONS");
    case Kind::favorites:
        return localized("LISTVIEWMODEL_RESOURCETITLE_FAVORITES");
    case Kind::discover:
        break;
    }
    return localized("LISTVIEWMODEL_RESOURCETITLE_DISCOVER");
}

std::optional<Symbol> ListType::symbol() const
{
    switch (m_kind) {
    case Kind::user:
    case Kind::username:
        return Symbol::person_fill;
    case Kind::timeline:
        return Symbol::house_fill;
    case Kind::mentions:
        return Symbol::text_bubble_fill;
    case Kind::favorites:
        return Symbol::heart_fill;
    case Kind::discover:
        return Symbol::safari_fill;
    case Kind::discoverCollection:
    case Kind::conversation:
    case Kind::photos:
        break;
    }
    return std::nullopt;
}

std::optional<QIcon> ListType::image() const
{
    const std::optional<Symbol> name = symbol();
    // Empty for a kind without a symbol, and also when Symbols::image has none to give.
    return name ? Symbols::image(*name) : std::nullopt;
}

std::optional<QString> ListType::tabTitle() const
{
    switch (m_kind) {
    case Kind::user:
    case Kind::username:
        // Both profile kinds share this fixed label, while title() shows the user name itself.
        return localized("TABBARVIEWCONTROLLER_TABTILE_PROFILE");
    case Kind::timeline:
        return localized("TABBARVIEWCONTROLLER_TABTILE_TIMELINE");
    case Kind::mentions:
        return localized("TABBARVIEWCONTROLLER_TABTILE_MENTIONS");
    case Kind::favorites:
        return localized("TABBARVIEWCONTROLLER_TABTILE_FAVORITES");
    case Kind::discover:
        return localized("TABBARVIEWCONTROLLER_TABTILE_DISCOVER");
    case Kind::discoverCollection:
    case Kind::conversation:
    case Kind::photos:
        break;
    }
    return std::nullopt;
}

bool ListType::operator==(const ListType &other) const
{
    // The payload alone can't tell lists apart: timeline and photos both hold std::monostate and
    // would compare equal.
    if (m_kind != other.m_kind)
        return false;
    // The variant would compare the shared pointers by address, so two separately loaded copies of
    // one post would count as different conversations. The posts themselves are compared instead.
    if (m_kind == Kind::conversation) {
        const std::shared_ptr<Item> a = conversationItem();
        const std::shared_ptr<Item> b = other.conversationItem();
        // With a null on either side the pointers decide: two nulls are equal, one null and one
        // post are not.
        return a && b ? *a == *b : a == b;
    }
    return m_payload == other.m_payload;
}
