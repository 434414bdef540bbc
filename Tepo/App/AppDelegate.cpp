/*
 * Each application call is passed on with the delegate itself as the component store, so the
 * runner reads the list through storedComponents() and keeps none of its own. Main-menu commands
 * take a longer path: performMainMenuAction() finds the handler for an action string, the handler
 * calls notify(), and notify() leaves the choice of notification to MainMenuActionNotifier. No
 * method here relies on an earlier one having run, since the component list is complete once
 * construction ends.
 */
#include "Tepo/App/AppDelegate.h"

#include "Platform/Core/UserDefaults.h"
#include "Tepo/App/DiscoveryCategoryComponent.h"
#include "Tepo/App/MainMenuActionNotifier.h"
#include "Tepo/App/SceneDelegate.h"
#include "Tepo/App/UserDefaultsMigrationComponent.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/URLSessionClient.h"

// UserDefaultsMigrationComponent keeps a reference to the defaults it is given, so they must
// outlive the components.
AppDelegate::AppDelegate()
    : AppDelegate(QList<std::shared_ptr<AppDelegateComponent>>{
          std::make_shared<DiscoveryCategoryComponent>(
              std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared())),
          std::make_shared<UserDefaultsMigrationComponent>(UserDefaults::standard())})
{}

// The member is const, so the components and their order are fixed here for the delegate's
// lifetime.
AppDelegate::AppDelegate(QList<std::shared_ptr<AppDelegateComponent>> components)
    : m_storedComponents(std::move(components))
{}

bool AppDelegate::didFinishLaunching(Application &application, const std::optional<QVariantMap> &launchOptions)
{
    // One true answer is enough: the default pair gives true even when the migration copied
    // nothing, while an empty list gives false.
    return m_componentRunner.didFinishLaunchingWithOptions(*this, &application, launchOptions);
}

bool AppDelegate::open(Application &application, const QUrl &url, const QVariantMap &)
{
    return m_componentRunner.open(*this, &application, url, {});
}

SceneConfiguration AppDelegate::configurationForConnecting(const SceneConnectionOptions &)
{
    // The factory makes a fresh SceneDelegate on each call, so windows do not share a navigator.
    return {QStringLiteral("Default Configuration"), [] { return std::make_unique<SceneDelegate>(); }};
}

void AppDelegate::buildMenu(MenuBuilder &builder)
{
    m_mainMenuBuilder.buildMenu(builder);
}

void AppDelegate::performFetchWithCompletionHandler(Application *application,
                                                    AppDelegateComponent::FetchCompletion completionHandler)
{
    m_componentRunner.performFetchWithCompletionHandler(*this, application, std::move(completionHandler));
}

void AppDelegate::notify(const KeyCommand &command)
{
    // The notification is picked by the command's key and modifiers, so it makes no difference
    // which handler called. The active window is looked up at the moment of the command.
    MainMenuActionNotifier(NotificationCenter::defaultCenter()).handle(command, MainMenuKeyCommands::activeWindow());
}

void AppDelegate::handleMainMenuRefreshCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuComposeCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuSettingsCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuTimelineCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuMentionsCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuFavoritesCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuDiscoverCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuProfileCommand(const KeyCommand &command)
{
    notify(command);
}
void AppDelegate::handleMainMenuGoBackCommand(const KeyCommand &command)
{
    notify(command);
}

bool AppDelegate::performMainMenuAction(const QString &action, const KeyCommand &command)
{
    using Handler = void (AppDelegate::*)(const KeyCommand &);
    // Built once, on the first call. The strings are compared in full and case-sensitively,
    // "WithCommand:" included, so a new command needs its own entry here to be reachable by name.
    static const QList<std::pair<QString, Handler>> handlers = {
        {QStringLiteral("handleMainMenuRefreshCommandWithCommand:"), &AppDelegate::handleMainMenuRefreshCommand},
        {QStringLiteral("handleMainMenuComposeCommandWithCommand:"), &AppDelegate::handleMainMenuComposeCommand},
        {QStringLiteral("handleMainMenuSettingsCommandWithCommand:"), &AppDelegate::handleMainMenuSettingsCommand},
        {QStringLiteral("handleMainMenuTimelineCommandWithCommand:"), &AppDelegate::handleMainMenuTimelineCommand},
        {QStringLiteral("handleMainMenuMentionsCommandWithCommand:"), &AppDelegate::handleMainMenuMentionsCommand},
        {QStringLiteral("handleMainMenuFavoritesCommandWithCommand:"), &AppDelegate::handleMainMenuFavoritesCommand},
        {QStringLiteral("handleMainMenuDiscoverCommandWithCommand:"), &AppDelegate::handleMainMenuDiscoverCommand},
        {QStringLiteral("handleMainMenuProfileCommandWithCommand:"), &AppDelegate::handleMainMenuProfileCommand},
        {QStringLiteral("handleMainMenuGoBackCommandWithCommand:"), &AppDelegate::handleMainMenuGoBackCommand},
    };
    for (const auto &[name, handler] : handlers) {
        if (name == action) {
            (this->*handler)(command);
            return true;
        }
    }
    // False tells the caller that no handler ran.
    return false;
}
