/*
 * Builds a window and a navigator when a scene connects, then routes opened links to that
 * navigator. Until then there is no navigator: links are dropped and the delegate reports that it
 * waits for none.
 */
#include "Tepo/App/SceneDelegate.h"

#include "Platform/Config.h"
#include "Platform/UI/Device.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "TepoKit/Model/UserSettings.h"

// Defined here because the unique_ptr needs AppNavigator to be complete, and the header only
// declares it.
SceneDelegate::SceneDelegate() = default;
SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::willConnectTo(WindowScene &scene, const SceneConnectionOptions &options)
{
    m_window = new Window;
    scene.setWindow(m_window);
    m_navigator = std::make_unique<AppNavigator>(m_window, &scene, UserSettings::shared(), Device::current(),
                                                 NotificationCenter::defaultCenter());
    // Only the first activity decides; a compose activity further down the list still opens the
    // main window.
    if (!options.userActivities.isEmpty() &&
        options.userActivities.first().activityType == QString::fromUtf8(Config::composeActivityType))
        m_navigator->setupComposeWindow();
    else
        m_navigator->setupMainWindow();
}

void SceneDelegate::openURLContexts(WindowScene &, const QList<URLContext> &urls)
{
    for (const URLContext &url : urls) {
        if (m_navigator)
            m_navigator->handleLoginURL(url.absoluteString);
    }
}

// The URL is ignored: the answer depends only on whether the navigator awaits a login link.
bool SceneDelegate::isWaitingFor(const QUrl &) const
{
    return m_navigator && m_navigator->isWaitingForLoginLink();
}
