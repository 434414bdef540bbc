#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/KeyCommand.h"

#include <QList>
#include <QString>

class QWidget;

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

// Commands that open or switch something act in the window the person is
// in; only Refresh reloads the lists of every window.
bool actsInActiveWindowOnly(MainMenuKeyCommand command);
// The user-info key of a main-menu notification that names the one window
// (a top-level QWidget, as a QObject pointer) it is meant for.
inline const QString windowKey = QStringLiteral("window");
// Whether an observer whose screen shows `view` should act on the
// notification: always when it names no window, otherwise only when `view`
// is inside the window named.
bool isMeantFor(const Notification &notification, const QWidget *view);
// The main window the person is in: the active top-level window, or the
// window an active dialog belongs to; the last active scene when no window
// of the program is active (an assistive tool pressed a menu entry); null
// when neither is known.
QWidget *activeWindow();

inline const QString mainMenuRefresh = QStringLiteral("mainMenuRefresh");
inline const QString mainMenuCompose = QStringLiteral("mainMenuCompose");
inline const QString mainMenuSettings = QStringLiteral("mainMenuSettings");
inline const QString mainMenuTabChange = QStringLiteral("mainMenuTabChange");
inline const QString mainMenuNavigateBack = QStringLiteral("mainMenuNavigateBack");

} // namespace MainMenuKeyCommands
