/*
 * Checks how one application event is passed to a list of components and how their answers are
 * merged into one. Components with preset answers are put in a store, the runner is called with
 * that store, and the merged result is compared with a table of cases. The last test goes through
 * AppDelegate instead, first with its default components and then with a single scripted one. The
 * components write to a log owned by the test, which shows who was called.
 */
#include "Tepo/App/AppDelegate.h"
#include "Tepo/App/AppDelegateComponent/AppDelegateComponentRunner.h"
#include "Tepo/App/DiscoveryCategoryComponent.h"
#include "Tepo/App/UserDefaultsMigrationComponent.h"
#include "tests/support/EventLoop.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Answers as it is told and records which calls reached it.
class ScriptedComponent : public AppDelegateComponent {
public:
    // The log is borrowed, not owned, so it has to live as long as calls can reach the component.
    ScriptedComponent(QStringList *log, QString name, bool answer, UIBackgroundFetchResult fetch)
        : m_log(log), m_name(std::move(name)), m_answer(answer), m_fetch(fetch)
    {}
    bool didFinishLaunchingWithOptions(Application *, const LaunchOptions &) override
    {
        m_log->append(m_name);
        return m_answer;
    }
    bool open(Application *, const QUrl &, const QVariantMap &options) override
    {
        // Records whether any options arrived, not which: a component named "a" logs "a:no
        // options" for an empty map.
        m_log->append(m_name + (options.isEmpty() ? ":no options" : ":options"));
        return m_answer;
    }
    void performFetchWithCompletionHandler(Application *, FetchCompletion completionHandler) override
    {
        // Answers before returning, which is the case where a merged result could come too early.
        completionHandler(m_fetch);
    }

private:
    QStringList *m_log;
    QString m_name;
    bool m_answer;
    UIBackgroundFetchResult m_fetch;
};

// Gives the runner a list the test can fill directly, without an AppDelegate.
class Store : public AppDelegateComponentStore {
public:
    QList<std::shared_ptr<AppDelegateComponent>> components;
    QList<std::shared_ptr<AppDelegateComponent>> storedComponents() const override { return components; }
};

using R = UIBackgroundFetchResult;

} // namespace

TEST(AppDelegateComponentRunner, CombinesTheAnswersOfEveryComponent)
{
    // Each pair is one component's yes/no answer and its fetch result; anyTrue is expected from
    // both the launch and the open call.
    struct Case {
        QList<std::pair<bool, R>> components;
        bool anyTrue;
        R fetch;
    };
    // The answers combine as a logical or. Fetch results rank newData over failed over noData: the
    // second case holds all three and gives newData, the third gives failed. No components at all
    // gives false and noData.
    const QList<Case> cases = {
        {{}, false, R::noData},
        {{{true, R::noData}, {false, R::failed}, {false, R::newData}}, true, R::newData},
        {{{false, R::noData}, {false, R::failed}}, false, R::failed},
        {{{false, R::noData}, {true, R::noData}}, true, R::noData},
    };
    const AppDelegateComponentRunner runner;
    for (const Case &c : cases) {
        QStringList log;
        Store store;
        for (int i = 0; i < c.components.size(); ++i)
            store.components << std::make_shared<ScriptedComponent>(&log, QString::number(i), c.components[i].first,
                                                                    c.components[i].second);
        EXPECT_EQ(runner.didFinishLaunchingWithOptions(store, nullptr, std::nullopt), c.anyTrue);
        // An answer of true stops nobody after it.
        EXPECT_EQ(log.size(), c.components.size());
        // Comes after the size check, since open appends one more entry per component to the same
        // log.
        EXPECT_EQ(runner.open(store, nullptr, QUrl("tepo://x")), c.anyTrue);

        // Stays empty until the handler runs, which tells "not answered yet" apart from an answer
        // of noData.
        std::optional<R> fetched;
        runner.performFetchWithCompletionHandler(store, nullptr, [&](R result) { fetched = result; });
        // Always later, on the main queue, even when every component answered at once.
        EXPECT_FALSE(fetched);
        ASSERT_TRUE(runUntil([&] { return fetched.has_value(); }));
        EXPECT_EQ(*fetched, c.fetch);
    }
}

TEST(AppDelegate, LaunchesWithBothComponentsInOrderAndHandsThemNoOpenOptions)
{
    AppDelegate delegate;
    const auto components = delegate.storedComponents();
    // Stops the test here on a wrong size, because the next lines index the list.
    ASSERT_EQ(components.size(), 2);
    EXPECT_TRUE(dynamic_cast<DiscoveryCategoryComponent *>(components[0].get()));
    EXPECT_TRUE(dynamic_cast<UserDefaultsMigrationComponent *>(components[1].get()));

    QStringList log;
    AppDelegate scripted({std::make_shared<ScriptedComponent>(&log, "a", false, R::noData)});
    Application application(scripted);
    // The caller passes a non-empty map, yet the log below must say "no options": the delegate
    // doesn't forward it. The false is the component's own answer.
    EXPECT_FALSE(scripted.open(application, QUrl("tepo://x"), {{"source", "elsewhere"}}));
    EXPECT_EQ(log, QStringList{"a:no options"});
    EXPECT_EQ(scripted.configurationForConnecting({}).name, "Default Configuration");
}
