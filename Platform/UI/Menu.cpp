/*
 * Searches a menu tree by identifier, depth first and in child order, so the first match wins when
 * an identifier occurs twice. One search returns a menu itself; the other returns the menu holding
 * a match, with its position, which is what an insertion or removal needs.
 */
#include "Platform/UI/Menu.h"

Menu::Menu(QString title, QString identifier, QList<Child> children, bool displayInline)
    : m_title(std::move(title)), m_identifier(std::move(identifier)), m_children(std::move(children)),
      m_inline(displayInline)
{}

Menu *Menu::find(const QString &identifier)
{
    // Only menus are compared here; the action name of a command is never matched.
    if (m_identifier == identifier)
        return this;
    for (Child &child : m_children) {
        if (auto *menu = std::get_if<Menu>(&child)) {
            if (Menu *found = menu->find(identifier))
                return found;
        }
    }
    return nullptr;
}

const Menu *Menu::find(const QString &identifier) const
{
    // Casting const away is sound because the search only reads the tree.
    return const_cast<Menu *>(this)->find(identifier);
}

Menu *Menu::parentOf(const QString &identifier, int *index)
{
    for (int i = 0; i < m_children.size(); ++i) {
        Child &child = m_children[i];
        // A child menu is matched by its identifier, a command by its action name. The child is
        // tested before its own children, so a group wins over a command of the same name inside
        // it.
        const bool matches = std::visit(
            [&](const auto &value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Menu>)
                    return value.identifier() == identifier;
                else
                    return value.actionName() == identifier;
            },
            child);
        if (matches) {
            if (index)
                *index = i;
            return this;
        }
        if (auto *menu = std::get_if<Menu>(&child)) {
            if (Menu *found = menu->parentOf(identifier, index))
                return found;
        }
    }
    return nullptr;
}
