/*
 * Builds concrete screens and navigators and returns them as base types, so callers need not
 * include the concrete classes. Navigators come back as shared pointers, which their use of weak
 * self-references requires. Screens come back as plain pointers, not yet shown: the caller pushes
 * or presents them. The settings screen reaches its surroundings only through callbacks that check
 * a QPointer first.
 */
#include "Tepo/Navigator/ScreenFactory.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/URLOpener.h"
#include "Tepo/Helper/NavigateBackShortcut.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/Navigator/ComposeNavigator.h"
#include "Tepo/Navigator/ItemNavigator.h"
#include "Tepo/Settings/SettingsContentView.h"
#include "Tepo/Settings/SettingsNavigator.h"
#include "Tepo/Settings/SettingsViewModel.h"
#include "Tepo/ViewController/ListViewController.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ScreenFactory {

ViewController *makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                       std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                       NotificationCenter &notificationCenter)
{
    auto *list = new ListViewController(std::move(viewModel), std::move(itemNavigator), notificationCenter);
    // Done here so that tab lists and pushed lists alike answer "Go back" without their callers
    // arranging it.
    setupNavigateBackShortcut(list, notificationCenter);
    return list;
}

std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *navigationController,
                                                         std::shared_ptr<UserSettings> userSettings,
                                                         AppNavigator *appNavigator,
                                                         NotificationCenter &notificationCenter)
{
    // Navigators made here share one URL opener; those made for discover categories take over the
    // opener of the navigator that makes them.
    return std::make_shared<ItemNavigator>(navigationController, std::move(userSettings), appNavigator,
                                           URLOpener::shared(), notificationCenter);
}

std::shared_ptr<ComposeNavigatorProtocol> makeComposeNavigator(NavigationController *navigationController,
                                                               std::shared_ptr<ComposeViewModel> viewModel)
{
    // Someone must keep the result, as the compose screen's sheets and picker hold it only weakly.
    return std::make_shared<ComposeNavigator>(navigationController, std::move(viewModel));
}

ViewController *makeSettingsViewController(ViewController *presenter, AppNavigator *appNavigator,
                                           std::shared_ptr<UserSettings> userSettings)
{
    // The settings screen may outlive the app navigator; signing out then calls nothing.
    QPointer<AppNavigator> navigator(appNavigator);
    auto settingsNavigator = std::make_shared<SettingsNavigator>(
        presenter,
        [navigator] {
            if (navigator)
                navigator->logout();
        },
        userSettings);
    // `userSettings` is copied, not moved, into both the navigator and the view model, so the two
    // work on the same settings object.
    auto viewModel = std::make_shared<SettingsViewModel>(userSettings);
    QPointer<ViewController> weakPresenter(presenter);
    // Closing is asked of the presenter, so the caller has to present the screen from that same
    // `presenter`.
    auto *settings = new SettingsContentView(
        [weakPresenter] {
            if (weakPresenter)
                weakPresenter->dismiss(true);
        },
        settingsNavigator, viewModel);
    settings->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    settings->setSheetFitsContent(true);
    return settings;
}

} // namespace ScreenFactory
