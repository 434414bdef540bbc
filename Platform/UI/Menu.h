#pragma once

#include "Platform/UI/KeyCommand.h"

#include <QList>
#include <QString>

#include <memory>
#include <variant>

// One menu of the main menu: a title, an identifier, and its children, which
// are menus or commands. An inline menu is no submenu: its children stand in
// the parent menu between separators. A value; the builder edits a tree of
// them before the menu bars are made from it.
class Menu {
public:
    using Child = std::variant<Menu, KeyCommand>;

    // The standard menus of the main menu, which the builder starts from.
    static inline const QString application = QStringLiteral("com.apple.menu.application");
    static inline const QString about = QStringLiteral("com.apple.menu.about");
    static inline const QString services = QStringLiteral("com.apple.menu.services");
    static inline const QString quit = QStringLiteral("com.apple.menu.quit");
    static inline const QString file = QStringLiteral("com.apple.menu.file");
    static inline const QString newScene = QStringLiteral("com.apple.menu.new-scene");
    static inline const QString close = QStringLiteral("com.apple.menu.close");
    static inline const QString edit = QStringLiteral("com.apple.menu.edit");
    static inline const QString format = QStringLiteral("com.apple.menu.format");
    static inline const QString view = QStringLiteral("com.apple.menu.view");
    static inline const QString toolbar = QStringLiteral("com.apple.menu.toolbar");
    static inline const QString fullscreen = QStringLiteral("com.apple.menu.fullscreen");
    static inline const QString window = QStringLiteral("com.apple.menu.window");
    static inline const QString help = QStringLiteral("com.apple.menu.help");

    Menu() = default;
    Menu(QString title, QString identifier, QList<Child> children = {}, bool displayInline = false);

    const QString &title() const { return m_title; }
    const QString &identifier() const { return m_identifier; }
    bool displaysInline() const { return m_inline; }
    const QList<Child> &children() const { return m_children; }
    QList<Child> &children() { return m_children; }

    // The menu with that identifier in this tree (this one included), or null.
    Menu *find(const QString &identifier);
    const Menu *find(const QString &identifier) const;
    // The menu that holds the child with that identifier, and its position.
    Menu *parentOf(const QString &identifier, int *index = nullptr);

private:
    QString m_title;
    QString m_identifier;
    QList<Child> m_children;
    bool m_inline = false;
};
