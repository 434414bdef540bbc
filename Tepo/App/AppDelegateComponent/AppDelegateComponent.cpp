/*
 * Supplies the default answers that let a component override just the calls it cares about. The
 * fetch and notification defaults still have to call their handler, because the runner counts one
 * completion per component before it reports a result.
 */
#include "Tepo/App/AppDelegateComponent/AppDelegateComponent.h"

AppDelegateComponent::~AppDelegateComponent() = default;

bool AppDelegateComponent::willFinishLaunchingWithOptions(Application *, const LaunchOptions &)
{
    return true;
}

bool AppDelegateComponent::didFinishLaunchingWithOptions(Application *, const LaunchOptions &)
{
    return true;
}

void AppDelegateComponent::applicationDidBecomeActive(Application *) {}
void AppDelegateComponent::applicationWillResignActive(Application *) {}
void AppDelegateComponent::applicationDidEnterBackground(Application *) {}
void AppDelegateComponent::applicationWillEnterForeground(Application *) {}
void AppDelegateComponent::applicationWillTerminate(Application *) {}

void AppDelegateComponent::performFetchWithCompletionHandler(Application *, FetchCompletion completionHandler)
{
    // Called before returning, so the runner must cope with a component that finishes while others
    // have yet to be asked.
    completionHandler(UIBackgroundFetchResult::noData);
}

void AppDelegateComponent::didRegisterForRemoteNotificationsWithDeviceToken(Application *, const QByteArray &) {}
void AppDelegateComponent::didFailToRegisterForRemoteNotificationsWithError(Application *, const AnyError &) {}

void AppDelegateComponent::didReceiveRemoteNotification(Application *, const QVariantMap &,
                                                        FetchCompletion fetchCompletionHandler)
{
    fetchCompletionHandler(UIBackgroundFetchResult::noData);
}

bool AppDelegateComponent::open(Application *, const QUrl &, const QVariantMap &)
{
    // The runner reports true if any component does, so one component that keeps this default
    // makes the combined answer true for every URL.
    return true;
}
