#pragma once

#include "Platform/UI/Menu.h"

#include <QString>

class QMenuBar;
class QMenu;

// Builds the main menu: starts from the standard menus (application with
// About and Quit, File with New Window and Close Window, Edit, Format, View with Toolbar, Window, Help) and
// takes the application's edits. The result makes each window's QMenuBar;
// every command there runs its own action.
//
// Titles go into Qt menus with "&" escaped, so a title from data never turns
// a letter into a mnemonic; each menu title and entry then gets an access key
// of its own (Alt with the letter opens a menu, the letter alone picks an
// entry of an open one). No menu starts or ends with a separator, and no two
// separators touch.
class MenuBuilder {
public:
    // `applicationName` titles the application menu and its About and Quit items.
    explicit MenuBuilder(const QString &applicationName);

    const Menu &root() const { return m_root; }
    // The menu with that identifier, or null.
    const Menu *menu(const QString &identifier) const { return m_root.find(identifier); }

    // Edits; each does nothing when the menu or item named is not there.
    void remove(const QString &menuIdentifier);
    void insertChild(const Menu &menu, const QString &atStartOfMenu);
    void insertChildAtEnd(const Menu &menu, const QString &atEndOfMenu);
    void insertSibling(const Menu &menu, const QString &afterMenu);
    void insertSiblingBefore(const Menu &menu, const QString &beforeMenu);

    // Fills `bar` with the menus (replacing what it held). Commands show their
    // key sequences; the keys themselves reach them through the window's
    // key-command dispatcher. F10 in the bar's window opens the first menu.
    void fill(QMenuBar *bar) const;
    // Every command of the tree, in menu order.
    QList<KeyCommand> keyCommands() const;

    static QString escapedTitle(const QString &title);

private:
    static void fillMenu(QMenu *menu, const Menu &model);
    // Adds the model's entries to `menu`, inline menus as sections of it.
    static void fillEntries(QMenu *menu, const Menu &model);
    Menu m_root;
};
