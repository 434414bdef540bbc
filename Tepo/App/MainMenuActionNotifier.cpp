/*
 * Recognises a command by its key and modifiers alone, so if two entries of allCases() shared a
 * shortcut, both would resolve to the earlier one.
 */
#include "Tepo/App/MainMenuActionNotifier.h"

#include "Tepo/Helper/MainMenuKeyCommand.h"

#include <QWidget>

void MainMenuActionNotifier::handle(const KeyCommand &command, QWidget *activeWindow)
{
    for (MainMenuKeyCommand candidate : MainMenuKeyCommands::allCases()) {
        const MainMenuKeyCommands::KeyCommandInfo info = MainMenuKeyCommands::keyCommandInfo(candidate);
        if (info.input == command.input() && info.modifierFlags == command.modifierFlags()) {
            QVariantMap userInfo;
            // Without this entry the notification names no window, as happens for commands not
            // bound to one.
            if (activeWindow && MainMenuKeyCommands::actsInActiveWindowOnly(candidate))
                userInfo.insert(MainMenuKeyCommands::windowKey, QVariant::fromValue<QObject *>(activeWindow));
            m_notificationCenter.post(MainMenuKeyCommands::notificationName(candidate), QVariant::fromValue(command),
                                      userInfo);
            return;
        }
    }
}
