#pragma once

#include "Platform/UI/Application.h"
#include "Tepo/App/AppDelegateComponent/AppDelegateComponentRunner.h"
#include "Tepo/App/AppDelegateComponent/AppDelegateComponentStore.h"
#include "Tepo/App/MainMenuBuilder.h"
#include "Tepo/Helper/MainMenuActionTarget.h"

#include <QList>

#include <memory>

// The application delegate: hands launch and open-URL calls to its
// components through the runner, names every new window's scene
// configuration, edits the main menu, and receives the main-menu commands
// at the end of the responder chain, turning each into one notification.
class AppDelegate : public ApplicationDelegate, public AppDelegateComponentStore, public MainMenuActionTarget {
public:
    // The components in order: the category refresh, then the migration of
    // the standard defaults.
    AppDelegate();
    // For tests: other components.
    explicit AppDelegate(QList<std::shared_ptr<AppDelegateComponent>> components);

    QList<std::shared_ptr<AppDelegateComponent>> storedComponents() const override { return m_storedComponents; }

    bool didFinishLaunching(Application &application, const std::optional<QVariantMap> &launchOptions) override;
    // The components get an empty options dictionary.
    bool open(Application &application, const QUrl &url, const QVariantMap &options) override;
    SceneConfiguration configurationForConnecting(const SceneConnectionOptions &options) override;
    void buildMenu(MenuBuilder &builder) override;

    // Nothing on Linux calls these: there is no background fetch or push
    // service. They reach the components like the others.
    void performFetchWithCompletionHandler(Application *application,
                                           AppDelegateComponent::FetchCompletion completionHandler);

    void handleMainMenuRefreshCommand(const KeyCommand &command);
    void handleMainMenuComposeCommand(const KeyCommand &command);
    void handleMainMenuSettingsCommand(const KeyCommand &command);
    void handleMainMenuTimelineCommand(const KeyCommand &command);
    void handleMainMenuMentionsCommand(const KeyCommand &command);
    void handleMainMenuFavoritesCommand(const KeyCommand &command);
    void handleMainMenuDiscoverCommand(const KeyCommand &command);
    void handleMainMenuProfileCommand(const KeyCommand &command);
    void handleMainMenuGoBackCommand(const KeyCommand &command);

    bool performMainMenuAction(const QString &action, const KeyCommand &command) override;

private:
    void notify(const KeyCommand &command);

    const QList<std::shared_ptr<AppDelegateComponent>> m_storedComponents;
    AppDelegateComponentRunner m_componentRunner;
    MainMenuBuilder m_mainMenuBuilder;
};
