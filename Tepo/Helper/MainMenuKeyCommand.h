#pragma once

#include "Platform/UI/KeyCommand.h"

#include <QList>
#include <QString>

// The commands of the main menu, in this order. Each has its key (Ctrl with
// a letter, a comma or a digit; "Go back" is Alt+Left, since Ctrl+Left moves
// by words in text), a plain English title, the name of the application
// delegate's action, and the notification the action posts.
enum class MainMenuKeyCommand {
    refresh,
    compose,
    settings,
    timeline,
    mentions,
    favorites,
    discover,
    profile,
    navigateBack
};

namespace MainMenuKeyCommands {

struct KeyCommandInfo {
    QString input;
    Qt::KeyboardModifiers modifierFlags;
    QString title;
    QString action;
};

QList<MainMenuKeyCommand> allCases();
KeyCommandInfo keyCommandInfo(MainMenuKeyCommand command);
QString notificationName(MainMenuKeyCommand command);
// The key command, titled, whose action sends its action name to the
// application delegate.
KeyCommand keyCommand(MainMenuKeyCommand command);

inline const QString mainMenuRefresh = QStringLiteral("mainMenuRefresh");
inline const QString mainMenuCompose = QStringLiteral("mainMenuCompose");
inline const QString mainMenuSettings = QStringLiteral("mainMenuSettings");
inline const QString mainMenuTabChange = QStringLiteral("mainMenuTabChange");
inline const QString mainMenuNavigateBack = QStringLiteral("mainMenuNavigateBack");

} // namespace MainMenuKeyCommands
