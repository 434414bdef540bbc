#pragma once

#include "Platform/Core/NotificationCenter.h"

#include <memory>

class ItemNavigatorProtocol;
class ListViewModel;
class NavigationController;
class ViewController;

// What the screens of a window ask of the window's application navigator:
// the window-level screens, and the list screens and item navigators it
// builds for the tabs.
class AppNavigatorProtocol {
public:
    virtual ~AppNavigatorProtocol();

    virtual void showCompose() = 0;
    virtual void showSettings(ViewController *from) = 0;
    // The item navigator of a tab or a pushed list, over its navigation controller.
    virtual std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *navigationController) = 0;
    // A list screen over its view model.
    virtual ViewController *makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                                   std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                                   NotificationCenter &notificationCenter) = 0;
};
