#pragma once

#include "Platform/Core/AnyError.h"

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class Application;

// The answer of a background fetch.
enum class UIBackgroundFetchResult { newData, noData, failed };

// One piece of launch work. Each application-delegate call reaches every
// component through AppDelegateComponentRunner; a component overrides only
// the calls it needs. The defaults answer true, do nothing, or report no
// data at once.
class AppDelegateComponent {
public:
    using LaunchOptions = std::optional<QVariantMap>;
    using FetchCompletion = std::function<void(UIBackgroundFetchResult)>;

    virtual ~AppDelegateComponent();

    virtual bool willFinishLaunchingWithOptions(Application *application, const LaunchOptions &options);
    virtual bool didFinishLaunchingWithOptions(Application *application, const LaunchOptions &options);
    virtual void applicationDidBecomeActive(Application *application);
    virtual void applicationWillResignActive(Application *application);
    virtual void applicationDidEnterBackground(Application *application);
    virtual void applicationWillEnterForeground(Application *application);
    virtual void applicationWillTerminate(Application *application);
    // Must call `completionHandler` exactly once, on any thread.
    virtual void performFetchWithCompletionHandler(Application *application, FetchCompletion completionHandler);
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application *application,
                                                                  const QByteArray &deviceToken);
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application *application, const AnyError &error);
    // Must call `fetchCompletionHandler` exactly once, on any thread.
    virtual void didReceiveRemoteNotification(Application *application, const QVariantMap &userInfo,
                                              FetchCompletion fetchCompletionHandler);
    virtual bool open(Application *application, const QUrl &url, const QVariantMap &options);
};
