#pragma once

#include "Platform/Core/NotificationCenter.h"

#include <memory>

class AppNavigator;
class ComposeNavigatorProtocol;
class ComposeViewModel;
class ItemNavigatorProtocol;
class ListViewModel;
class NavigationController;
class UserSettings;
class ViewController;

// Where the application makes the screens and navigators that other parts
// of it provide: the list screen of every tab, the item and compose
// navigators, the settings screen. Each part replaces its function's body
// here when it lands; until then the functions give plain stand-ins.
namespace ScreenFactory {

// The list screen of a tab or a pushed list, over its view model. The screen
// owns the view model; it observes "mainMenuRefresh" (and "Go back") on
// `notificationCenter`, and enables its bar buttons only while signed in.
ViewController *makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                       std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                       NotificationCenter &notificationCenter);

// The item navigator of a tab or a compose window, pushing onto
// `navigationController` and presenting from it.
std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *navigationController,
                                                         std::shared_ptr<UserSettings> userSettings,
                                                         AppNavigator *appNavigator,
                                                         NotificationCenter &notificationCenter);

std::shared_ptr<ComposeNavigatorProtocol> makeComposeNavigator(NavigationController *navigationController,
                                                               std::shared_ptr<ComposeViewModel> viewModel);

// The settings screen, presented over `presenter`; its sign-out button
// dismisses it and then calls `appNavigator->logout()`.
ViewController *makeSettingsViewController(ViewController *presenter, AppNavigator *appNavigator,
                                           std::shared_ptr<UserSettings> userSettings);

} // namespace ScreenFactory
