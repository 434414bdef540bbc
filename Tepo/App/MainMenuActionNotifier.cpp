/*
 * Finds the command by key and modifiers, not by action name, and posts its notification. The five
 * tab commands share one notification, so observers tell them apart by the command sent along.
 */
#include "Tepo/App/MainMenuActionNotifier.h"

#include "Tepo/Helper/MainMenuKeyCommand.h"

void MainMenuActionNotifier::handle(const KeyCommand &command)
{
    for (MainMenuKeyCommand candidate : MainMenuKeyCommands::allCases()) {
        const MainMenuKeyCommands::KeyCommandInfo info = MainMenuKeyCommands::keyCommandInfo(candidate);
        if (info.input == command.input() && info.modifierFlags == command.modifierFlags()) {
            m_notificationCenter.post(MainMenuKeyCommands::notificationName(candidate), QVariant::fromValue(command));
            return;
        }
    }
}
