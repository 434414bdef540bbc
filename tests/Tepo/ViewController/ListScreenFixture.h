#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/TableView.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/ViewController/ListViewController.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/TimelineAnswer.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "tests/TepoKit/ViewModel/ListViewModelFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StandInAccount.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Writes down every wish a list screen hands its navigator, one short text each.
class RecordingNavigator : public ItemNavigatorProtocol {
public:
    QStringList calls;
    QList<DiscoveryCategory> categories;
    QWidget *sourceView = nullptr;
    QList<Media> media;

    void open(const QUrl &url) override { calls << "url:" + url.toString(); }
    void open(const Author &author) override { calls << "author:" + author.username.value_or(QString()); }
    void open(const QString &username) override { calls << "username:" + username; }
    void openFollowing(const Author &author) override { calls << "following:" + author.username.value_or(QString()); }
    void openConversation(const std::shared_ptr<Item> &item) override { calls << "conversation:" + item->id(); }
    void openMedia(const QList<Media> &list, int index) override
    {
        media = list;
        calls << QStringLiteral("media:%1").arg(index);
    }
    void reply(const std::shared_ptr<Item> &item) override { calls << "reply:" + item->id(); }
    void share(const std::shared_ptr<Item> &item, QWidget *source) override
    {
        sourceView = source;
        calls << "share:" + item->id();
    }
    void showLinks(const Links &, const QString &, QWidget *) override { calls << "links"; }
    void showMoreActions(const std::shared_ptr<Item> &item, QWidget *) override { calls << "more:" + item->id(); }
    void showDiscoverCategories(const QList<DiscoveryCategory> &list, QWidget *source) override
    {
        categories = list;
        sourceView = source;
        calls << "categories";
    }
    void showLogin() override { calls << "login"; }
    void mute(const Author &author) override { calls << "mute:" + author.username.value_or(QString()); }
};

// A list screen over a real view model and session against the service's
// stand-in, signed in as mara, its view shown offscreen at 480 by 800.
class ListScreenTest : public StandInTest {
protected:
    static void SetUpTestSuite()
    {
        StandInTest::SetUpTestSuite();
        AppResources::registerResources();
        TepoUIKitBundle::registerResources();
    }
    void SetUp() override
    {
        StandInTest::SetUp();
        if (HasFatalFailure())
            return;
        resetStoredState();
        StandInAccount::signIn();
    }
    void TearDown() override
    {
        screens.clear();
        resetStoredState();
        StandInTest::TearDown();
    }

    std::shared_ptr<ListViewModel> makeViewModel(const ListType &type,
                                                 std::shared_ptr<DiscoveryCategoryStore> categories = {})
    {
        if (!categories)
            categories = std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared());
        return std::make_shared<ListViewModel>(type, UserSettings::shared(), categories, URLSessionClient::shared());
    }
    // A store holding the stand-in's categories.
    static std::shared_ptr<DiscoveryCategoryStore> loadedCategories()
    {
        auto store = std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared());
        store->update();
        runUntil([&] { return !store->categories().isEmpty(); });
        return store;
    }
    // A screen whose view is built but not yet on screen.
    ListViewController &make(const ListType &type, NotificationCenter &center = NotificationCenter::defaultCenter(),
                             std::shared_ptr<DiscoveryCategoryStore> categories = {})
    {
        screens.push_back(
            std::make_unique<ListViewController>(makeViewModel(type, std::move(categories)), navigator, center));
        ListViewController &screen = *screens.back();
        screen.view()->resize(480, 800);
        countRequestEnds(screen);
        return screen;
    }
    // Counts the ends of the screen's requests (not of cache reads) on top
    // of what the screen itself does with them.
    void countRequestEnds(ListViewController &screen)
    {
        screen.loadViewIfNeeded();
        ListViewModel &viewModel = *screen.viewModel();
        auto counter = requestEnds;
        viewModel.didFinishLoading = [counter, next = viewModel.didFinishLoading](bool fromCache) {
            next(fromCache);
            if (!fromCache)
                ++*counter;
        };
        viewModel.didFinishWithError = [counter, next = viewModel.didFinishWithError](const AnyError &error) {
            next(error);
            ++*counter;
        };
    }
    static void show(ListViewController &screen)
    {
        screen.view()->show();
        screen.beginAppearanceTransition(true, false);
        screen.endAppearanceTransition();
    }
    // Puts the screen on screen, which loads its list, and waits for the load to end.
    bool appear(ListViewController &screen)
    {
        return loads(screen, [&] { show(screen); });
    }
    // Runs `action`, which must start a request, and waits for its end.
    bool loads(ListViewController &screen, const std::function<void()> &action)
    {
        const int before = *requestEnds;
        action();
        if (!screen.isLoading())
            return false;
        return runUntil([&] { return *requestEnds > before; }) && drainMainQueue();
    }
    // Waits for the end of the request that is running.
    bool finishes(ListViewController &screen, int count = 1)
    {
        const int target = *requestEnds + count;
        Q_UNUSED(screen);
        return runUntil([&] { return *requestEnds >= target; }) && drainMainQueue();
    }
    static QStringList shownRows(const ListViewController &screen) { return rows(*screen.viewModel()); }
    static int firstVisibleRow(const ListViewController &screen)
    {
        const QList<IndexPath> visible = screen.tableView()->indexPathsForVisibleRows();
        return visible.isEmpty() ? -1 : visible.first().row;
    }
    // The ids of a page of the stand-in, read outside the code under test.
    static QStringList pageIds(const QString &pathAndQuery)
    {
        const TestHttp::Reply reply = TestHttp::send("GET", service().url(pathAndQuery), {}, {{"Authorization", "T1"}});
        QStringList ids;
        for (const QJsonValue &item : QJsonDocument::fromJson(reply.body).object()["items"].toArray())
            ids << item["id"].toString();
        return ids;
    }
    // The last request for a list or about a post or a user, images left aside.
    static QJsonObject lastPostsRequest()
    {
        const QJsonArray all = requests();
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            const QString route = all.at(i).toObject()["route"].toString();
            if (route.startsWith("/posts") || route.startsWith("/users"))
                return all.at(i).toObject();
        }
        return {};
    }
    static QString uikitText(const char *key) { return TepoUIKitBundle::localizedString(QString::fromLatin1(key)); }

    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::vector<std::unique_ptr<ListViewController>> screens;
    std::shared_ptr<int> requestEnds = std::make_shared<int>(0);
};
