/*
 * Edits the menu bar in two steps: whole menus are removed, then groups built from the shared
 * command table are inserted around the standard ones.
 */
#include "Tepo/App/MainMenuBuilder.h"

#include "Platform/UI/MenuBuilder.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"

namespace {

Menu inlineMenu(const QString &name, const QList<MainMenuKeyCommand> &commands)
{
    QList<Menu::Child> children;
    for (MainMenuKeyCommand command : commands)
        children.append(MainMenuKeyCommands::keyCommand(command));
    return Menu(name, name, children, true);
}

} // namespace

void MainMenuBuilder::buildMenu(MenuBuilder &with) const
{
    with.remove(Menu::services);
    with.remove(Menu::format);
    with.remove(Menu::toolbar);

    using C = MainMenuKeyCommand;
    const Menu fileMenu = inlineMenu(QStringLiteral("File Menu"), {C::refresh, C::compose});
    const Menu viewMenu =
        inlineMenu(QStringLiteral("View Menu"), {C::timeline, C::mentions, C::favorites, C::discover, C::profile});
    const Menu backMenu = inlineMenu(QStringLiteral("Back Menu"), {C::navigateBack});
    const Menu mainMenu = inlineMenu(QStringLiteral("Main Menu"), {C::settings});

    with.insertChild(fileMenu, Menu::file);
    with.insertSibling(mainMenu, Menu::about);
    // The back group goes in first: the later insertion lands ahead of it, which puts the tab
    // commands at the top of the View menu.
    with.insertChild(backMenu, Menu::view);
    with.insertChild(viewMenu, Menu::view);
}
