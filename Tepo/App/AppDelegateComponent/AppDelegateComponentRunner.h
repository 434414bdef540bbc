#pragma once

#include "Tepo/App/AppDelegateComponent/AppDelegateComponentStore.h"

// Hands one application-delegate call to every component of a store, in
// order, and combines the answers: a Bool answer is true when any component
// answered true (every component is asked; an empty store answers false);
// a fetch answers newData if any component had new data, else failed if any
// failed, else noData, always later on the main queue once every component
// has reported. Without state.
class AppDelegateComponentRunner {
public:
    using LaunchOptions = AppDelegateComponent::LaunchOptions;
    using FetchCompletion = AppDelegateComponent::FetchCompletion;

    bool willFinishLaunchingWithOptions(const AppDelegateComponentStore &store, Application *application,
                                        const LaunchOptions &options) const;
    bool didFinishLaunchingWithOptions(const AppDelegateComponentStore &store, Application *application,
                                       const LaunchOptions &options) const;
    void applicationDidBecomeActive(const AppDelegateComponentStore &store, Application *application) const;
    void applicationWillResignActive(const AppDelegateComponentStore &store, Application *application) const;
    void applicationDidEnterBackground(const AppDelegateComponentStore &store, Application *application) const;
    void applicationWillEnterForeground(const AppDelegateComponentStore &store, Application *application) const;
    void applicationWillTerminate(const AppDelegateComponentStore &store, Application *application) const;
    void performFetchWithCompletionHandler(const AppDelegateComponentStore &store, Application *application,
                                           FetchCompletion completionHandler) const;
    void didRegisterForRemoteNotificationsWithDeviceToken(const AppDelegateComponentStore &store,
                                                          Application *application,
                                                          const QByteArray &deviceToken) const;
    void didFailToRegisterForRemoteNotificationsWithError(const AppDelegateComponentStore &store,
                                                          Application *application, const AnyError &error) const;
    void didReceiveRemoteNotification(const AppDelegateComponentStore &store, Application *application,
                                      const QVariantMap &userInfo, FetchCompletion fetchCompletionHandler) const;
    bool open(const AppDelegateComponentStore &store, Application *application, const QUrl &url,
              const QVariantMap &options = {}) const;

    static UIBackgroundFetchResult combined(const QList<UIBackgroundFetchResult> &results);
};
