/*
 * Passes each application call to the components of a store, in list order, and merges their
 * answers. Calls with a yes-or-no result go through `anyTrue`, plain notices through `each`, and
 * the two calls that finish later through `fetchResult`. The last of these counts open completions
 * in a shared FetchGroup and reports one combined result on the main queue. The runner's methods
 * are const and take the store as an argument, so nothing is carried from one call to the next.
 */
#include "Tepo/App/AppDelegateComponent/AppDelegateComponentRunner.h"

#include "Platform/Core/DispatchQueue.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Calls every component even after one has said true, because the calls do work besides answering.
// Answers of false, true, false give true; an empty store gives false.
template <typename Call>
bool anyTrue(const AppDelegateComponentStore &store, Call call)
{
    bool answer = false;
    for (const std::shared_ptr<AppDelegateComponent> &component : store.storedComponents()) {
        if (call(*component))
            answer = true;
    }
    return answer;
}

template <typename Call>
void each(const AppDelegateComponentStore &store, Call call)
{
    for (const std::shared_ptr<AppDelegateComponent> &component : store.storedComponents())
        call(*component);
}

// The dispatch group of a fetch: entered once per component and once for
// the loop itself, so the combined answer waits for the loop to finish too.
struct FetchGroup {
    // Guards `results` and `entered`, as components may complete on different threads.
    QMutex mutex;
    QList<UIBackgroundFetchResult> results;
    // Starts at 1 for the loop. From 0, a first component that completes at once would bring the
    // count from 1 back to 0 and report before the second was asked.
    int entered = 1;
    AppDelegateComponent::FetchCompletion completion;

    // Gives back one entry and records its result, if it has one; the loop's own entry passes
    // none. Each entry must be given back exactly once: a component that never completes keeps the
    // completion from running, and one that completes twice can bring the count to zero too early.
    static void leave(const std::shared_ptr<FetchGroup> &group, std::optional<UIBackgroundFetchResult> result)
    {
        bool last = false;
        {
            QMutexLocker locker(&group->mutex);
            if (result)
                group->results.append(*result);
            // Decided under the lock, so just one caller can see the count reach zero.
            last = --group->entered == 0;
        }
        if (last) {
            // Queued after the lock is released, so the completion never runs while the mutex is
            // held. By then every entry has been given back, which is why `results` can be read
            // without locking. The captured pointer keeps the group alive until the block has run.
            DispatchQueue::main().async(
                [group] { group->completion(AppDelegateComponentRunner::combined(group->results)); });
        }
    }
};

// Asks each component in turn and hands it a callback that leaves the group. With two components
// that complete at once the count goes 1, 2, 1, 2, 1, and the loop's own leave brings it to 0.
// With no components that last leave reports `noData` by itself.
template <typename Call>
void fetchResult(const AppDelegateComponentStore &store, AppDelegateComponent::FetchCompletion completion, Call call)
{
    auto group = std::make_shared<FetchGroup>();
    group->completion = std::move(completion);
    for (const std::shared_ptr<AppDelegateComponent> &component : store.storedComponents()) {
        {
            QMutexLocker locker(&group->mutex);
            // Entered before the call, since the component may complete inside it. The lock is
            // needed because earlier components may be leaving on other threads meanwhile.
            ++group->entered;
        }
        call(*component, [group](UIBackgroundFetchResult result) { FetchGroup::leave(group, result); });
    }
    FetchGroup::leave(group, std::nullopt);
}

} // namespace

// Ranks the results regardless of their order: new data wins over a failure, and a failure over no
// data. So failed, newData, noData gives `newData`, and noData, failed gives `failed`.
UIBackgroundFetchResult AppDelegateComponentRunner::combined(const QList<UIBackgroundFetchResult> &results)
{
    if (results.contains(UIBackgroundFetchResult::newData))
        return UIBackgroundFetchResult::newData;
    if (results.contains(UIBackgroundFetchResult::failed))
        return UIBackgroundFetchResult::failed;
    return UIBackgroundFetchResult::noData;
}

bool AppDelegateComponentRunner::willFinishLaunchingWithOptions(const AppDelegateComponentStore &store,
                                                                Application *application,
                                                                const LaunchOptions &options) const
{
    return anyTrue(store,
                   [&](AppDelegateComponent &c) { return c.willFinishLaunchingWithOptions(application, options); });
}

bool AppDelegateComponentRunner::didFinishLaunchingWithOptions(const AppDelegateComponentStore &store,
                                                               Application *application,
                                                               const LaunchOptions &options) const
{
    return anyTrue(store,
                   [&](AppDelegateComponent &c) { return c.didFinishLaunchingWithOptions(application, options); });
}

void AppDelegateComponentRunner::applicationDidBecomeActive(const AppDelegateComponentStore &store,
                                                            Application *application) const
{
    each(store, [&](AppDelegateComponent &c) { c.applicationDidBecomeActive(application); });
}

void AppDelegateComponentRunner::applicationWillResignActive(const AppDelegateComponentStore &store,
                                                             Application *application) const
{
    each(store, [&](AppDelegateComponent &c) { c.applicationWillResignActive(application); });
}

void AppDelegateComponentRunner::applicationDidEnterBackground(const AppDelegateComponentStore &store,
                                                               Application *application) const
{
    each(store, [&](AppDelegateComponent &c) { c.applicationDidEnterBackground(application); });
}

void AppDelegateComponentRunner::applicationWillEnterForeground(const AppDelegateComponentStore &store,
                                                                Application *application) const
{
    each(store, [&](AppDelegateComponent &c) { c.applicationWillEnterForeground(application); });
}

void AppDelegateComponentRunner::applicationWillTerminate(const AppDelegateComponentStore &store,
                                                          Application *application) const
{
    each(store, [&](AppDelegateComponent &c) { c.applicationWillTerminate(application); });
}

void AppDelegateComponentRunner::performFetchWithCompletionHandler(const AppDelegateComponentStore &store,
                                                                   Application *application,
                                                                   FetchCompletion completionHandler) const
{
    // Capturing by reference works because `fetchResult` makes all these calls before it returns.
    // Only `done` may be kept by a component for later, and it holds the group by shared pointer.
    fetchResult(store, std::move(completionHandler), [&](AppDelegateComponent &c, FetchCompletion done) {
        c.performFetchWithCompletionHandler(application, std::move(done));
    });
}

void AppDelegateComponentRunner::didRegisterForRemoteNotificationsWithDeviceToken(
    const AppDelegateComponentStore &store, Application *application, const QByteArray &deviceToken) const
{
    each(store, [&](AppDelegateComponent &c) {
        c.didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
    });
}

void AppDelegateComponentRunner::didFailToRegisterForRemoteNotificationsWithError(
    const AppDelegateComponentStore &store, Application *application, const AnyError &error) const
{
    each(store,
         [&](AppDelegateComponent &c) { c.didFailToRegisterForRemoteNotificationsWithError(application, error); });
}

void AppDelegateComponentRunner::didReceiveRemoteNotification(const AppDelegateComponentStore &store,
                                                              Application *application, const QVariantMap &userInfo,
                                                              FetchCompletion fetchCompletionHandler) const
{
    fetchResult(store, std::move(fetchCompletionHandler), [&](AppDelegateComponent &c, FetchCompletion done) {
        c.didReceiveRemoteNotification(application, userInfo, std::move(done));
    });
}

bool AppDelegateComponentRunner::open(const AppDelegateComponentStore &store, Application *application, const QUrl &url,
                                      const QVariantMap &options) const
{
    // A component that accepts the URL does not claim it: the ones after it in the list are still
    // offered the same URL.
    return anyTrue(store, [&](AppDelegateComponent &c) { return c.open(application, url, options); });
}
