/*
 * Maps each main-menu command to its key, title and action name, and to the notification that
 * stands for it. A triggered key command hands its action name to the application delegate,
 * provided that is a MainMenuActionTarget. The remaining functions serve the observers and posters
 * of those notifications: they settle which window a command concerns, by the windowKey entry of
 * the user info or by the window now active.
 */
#include "Tepo/Helper/MainMenuKeyCommand.h"

#include "Platform/UI/Application.h"
#include "Tepo/Helper/MainMenuActionTarget.h"

#include <QApplication>
#include <QWidget>

namespace MainMenuKeyCommands {

QList<MainMenuKeyCommand> allCases()
{
    // Written out by hand in the order of the enum, so a new command must be added here as well.
    return {MainMenuKeyCommand::refresh,  MainMenuKeyCommand::compose,  MainMenuKeyCommand::settings,
            MainMenuKeyCommand::timeline, MainMenuKeyCommand::mentions, MainMenuKeyCommand::favorites,
            MainMenuKeyCommand::discover, MainMenuKeyCommand::profile,  MainMenuKeyCommand::navigateBack};
}

KeyCommandInfo keyCommandInfo(MainMenuKeyCommand command)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // There is no default case, so a compiler that warns about switches can point at a command
    // left out. The empty value at the end is reached only without a matching case.
    switch (command) {
    case MainMenuKeyCommand::refresh:
        return {QStringLiteral("R"), ctrl, QStringLiteral("Refresh"),
                QStringLiteral("handleMainMenuRefreshCommandWithCommand:")};
    case MainMenuKeyCommand::compose:
        // AppNavigator::updateComposeEntries looks up menu entries whose object name is this
        // action string, so the two have to stay equal.
        return {QStringLiteral("N"), ctrl, QStringLiteral("New Post"),
                QStringLiteral("handleMainMenuComposeCommandWithCommand:")};
    case MainMenuKeyCommand::settings:
        return {QStringLiteral(","), ctrl, QStringLiteral("Settings"),
                QStringLiteral("handleMainMenuSettingsCommandWithCommand:")};
    case MainMenuKeyCommand::timeline:
        return {QStringLiteral("1"), ctrl, QStringLiteral("Timeline"),
                QStringLiteral("handleMainMenuTimelineCommandWithCommand:")};
    case MainMenuKeyCommand::mentions:
        return {QStringLiteral("2"), ctrl, QStringLiteral("Mentions"),
                QStringLiteral("handleMainMenuMentionsCommandWithCommand:")};
    case MainMenuKeyCommand::favorites:
        return {QStringLiteral("3"), ctrl, QStringLiteral("Favorites"),
                QStringLiteral("handleMainMenuFavoritesCommandWithCommand:")};
    case MainMenuKeyCommand::discover:
        return {QStringLiteral("4"), ctrl, QStringLiteral("Discover"),
                QStringLiteral("handleMainMenuDiscoverCommandWithCommand:")};
    case MainMenuKeyCommand::profile:
        return {QStringLiteral("5"), ctrl, QStringLiteral("Profile"),
                QStringLiteral("handleMainMenuProfileCommandWithCommand:")};
    case MainMenuKeyCommand::navigateBack:
        return {KeyCommand::inputLeftArrow, Qt::AltModifier, QStringLiteral("Go back"),
                QStringLiteral("handleMainMenuGoBackCommandWithCommand:")};
    }
    return {};
}

QString notificationName(MainMenuKeyCommand command)
{
    switch (command) {
    case MainMenuKeyCommand::refresh:
        return mainMenuRefresh;
    case MainMenuKeyCommand::compose:
        return mainMenuCompose;
    case MainMenuKeyCommand::settings:
        return mainMenuSettings;
    // The five tabs share one notification, so its name alone does not tell which tab was chosen.
    case MainMenuKeyCommand::timeline:
    case MainMenuKeyCommand::mentions:
    case MainMenuKeyCommand::favorites:
    case MainMenuKeyCommand::discover:
    case MainMenuKeyCommand::profile:
        return mainMenuTabChange;
    case MainMenuKeyCommand::navigateBack:
        return mainMenuNavigateBack;
    }
    return {};
}

KeyCommand keyCommand(MainMenuKeyCommand command)
{
    const KeyCommandInfo info = keyCommandInfo(command);
    // The handler captures nothing and reads the action name from the command it is given, which
    // is why the name can be set after construction. If there is no application, or its delegate
    // is no MainMenuActionTarget, the key does nothing.
    KeyCommand key(info.input, info.modifierFlags, [](const KeyCommand &chosen) {
        // Up the responder chain: only the application delegate answers these.
        if (Application *application = Application::shared()) {
            if (auto *target = dynamic_cast<MainMenuActionTarget *>(&application->delegate()))
                target->performMainMenuAction(chosen.actionName(), chosen);
        }
    });
    key.setActionName(info.action);
    key.setTitle(info.title);
    key.setDiscoverabilityTitle(info.title);
    return key;
}

bool actsInActiveWindowOnly(MainMenuKeyCommand command)
{
    // A command added later counts as acting in one window unless it is named here.
    return command != MainMenuKeyCommand::refresh;
}

bool isMeantFor(const Notification &notification, const QWidget *view)
{
    const auto named = notification.userInfo.constFind(windowKey);
    if (named == notification.userInfo.constEnd())
        return true;
    // A view that is null, as with a screen not loaded yet, never matches a named window.
    return view && named->value<QObject *>() == view->window();
}

QWidget *activeWindow()
{
    // Climbs from a dialog to the window of its parent until it meets a WindowScene: a dialog
    // opened from another dialog takes two steps. A dialog without a parent ends the loop and
    // leaves the answer to the active scene.
    for (QWidget *window = QApplication::activeWindow(); window;) {
        if (qobject_cast<WindowScene *>(window))
            return window;
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    }
    Application *application = Application::shared();
    return application ? application->activeScene() : nullptr;
}

} // namespace MainMenuKeyCommands
