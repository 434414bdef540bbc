// The home timeline's list screen as the application builds it: a
// ListViewController over a ListViewModel, its cells filled from the
// service's fixture posts, every avatar, picture and video still already in
// the image downloader's memory cache. Answers are handed to the view model
// already parsed (a worker parses them in the program), so each figure is the
// main thread's work from the answer to the rows laid out and painted.
// - FirstShow: the first answer of 5,000 posts against one of 50 (only the rows
//   in sight are built and measured);
// - ScrollStep: 400-pixel steps through 5,000 rows, the median step;
// - ApplyOlderPage: a page of 50 older posts behind 5,000 rows against behind
//   500 (merging and the snapshot grow with the list; the rows shown do not);
// - ResidentMemory: resident memory after scrolling through 5,000 rows
//   against after the first 100, with the stages between.
#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/TableView.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/ViewController/ListViewController.h"
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TimelineRows.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

constexpr int largestList = 5000;
// How far the memory benchmark scrolls: less in a brief run (CTest's, with a
// small --benchmark_min_time), where only working matters.
int scrolledRows = largestList;

StaticFileServer *mediaServer()
{
    static StaticFileServer *server =
        new StaticFileServer(QDir(TestEnvironment::sharedDir() + QStringLiteral("/service/data")));
    return server;
}

// `count` posts cycling through the fixtures, each with an id, address and
// time of its own, newest first, their media on the local server.
const QJsonArray &allFeedItems()
{
    static const QJsonArray made = [] {
        const QJsonArray fixtures = PostFixtures::items();
        const QByteArray media = mediaServer()->url(QStringLiteral("media/")).toEncoded();
        const QDateTime newest = QDateTime::fromString(QStringLiteral("2026-01-01T12:00:00Z"), Qt::ISODate);
        QJsonArray items;
        for (int i = 0; i < largestList + 50; ++i) {
            QJsonObject entry = fixtures[i % fixtures.size()].toObject();
            const QString id = QString::number(9000000 - i);
            entry.insert(QStringLiteral("id"), id);
            entry.insert(QStringLiteral("url"), entry[QLatin1String("url")].toString() + QStringLiteral("?copy=") + id);
            entry.insert(QStringLiteral("date_published"),
                         newest.addSecs(-120LL * i).toString(Qt::ISODate).replace(QLatin1Char('Z'), "+00:00"));
            QByteArray json = QJsonDocument(entry).toJson(QJsonDocument::Compact);
            json.replace("https://pond.example/media/", media);
            items.append(QJsonDocument::fromJson(json).object());
        }
        return items;
    }();
    return made;
}

// A timeline answer holding the posts [from, from + count).
QByteArray answer(int from, int count)
{
    const QJsonArray &all = allFeedItems();
    QJsonArray items;
    for (int i = from; i < from + count; ++i)
        items.append(all[i]);
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("https://jsonfeed.org/version/1")},
                                     {QStringLiteral("title"), QStringLiteral("Timeline")},
                                     {QStringLiteral("items"), items}})
        .toJson(QJsonDocument::Compact);
}

// Loads every avatar, picture and still once, so the rows find them in memory.
void warmImageCache()
{
    QSet<QString> keys;
    int pending = 0;
    auto done = [&pending](Result<QImage>) { --pending; };
    std::vector<std::shared_ptr<ImageDownloader::Task>> tasks;
    for (const QJsonValue &entry : allFeedItems()) {
        const std::shared_ptr<Item> item = Item::fromDictionary(entry.toObject());
        if (!item)
            continue;
        const QUrl avatar = item->author().avatar;
        if (!keys.contains(avatar.toString())) {
            keys.insert(avatar.toString());
            ++pending;
            tasks.push_back(ImageDownloader::shared().retrieveImage(avatar, done));
        }
        for (const Media &medium : item->media()) {
            if (keys.contains(medium.url.toString()))
                continue;
            keys.insert(medium.url.toString());
            ++pending;
            tasks.push_back(medium.isVideo ? ImageDownloader::shared().retrieveImage(
                                                 ImageDataProvider::from(VideoThumbnailImageProvider(medium.url)), done)
                                           : ImageDownloader::shared().retrieveImage(medium.url, done));
        }
    }
    runUntil([&] { return pending == 0; }, 120000);
}

// A home timeline screen on screen at 480 by 800 whose first load waits in
// the recording client.
struct Screen {
    Screen()
    {
        // What an earlier screen stored must not be shown first.
        drainGlobalQueueAndMainQueue();
        CacheStorage::remove(Item::homestreamFileName, CacheStorage::Directory::caches);
        UserSettings::shared()->setLastread_timeline(std::nullopt);
        auto viewModel = std::make_shared<ListViewModel>(ListType::timeline(), UserSettings::shared(),
                                                         std::make_shared<DiscoveryCategoryStore>(client), client);
        screen = std::make_unique<ListViewController>(viewModel, std::make_shared<SilentNavigator>(),
                                                      NotificationCenter::defaultCenter());
        screen->view()->resize(480, 800);
        screen->loadViewIfNeeded();
        viewModel->didFinishLoading = [next = viewModel->didFinishLoading, this](bool fromCache) {
            next(fromCache);
            ++finishedLoads;
        };
        screen->view()->show();
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        drainGlobalQueueAndMainQueue();
    }
    // Hands the last request its answer, parsed on this thread as a worker
    // would; the view model hears of it on the next turn of the main queue.
    void answerLastLoad(const QByteArray &body) { client->answer(client->loads.size() - 1, body); }
    // The main thread's work on the answer: rows merged, applied, laid out, painted.
    void takeAnswer()
    {
        const int before = finishedLoads;
        runUntil([&] { return finishedLoads > before; });
        screen->tableView()->layoutIfNeeded();
        screen->view()->repaint();
    }
    // Shows the first `rows` posts as the answer of the first load.
    void fill(int rows)
    {
        answerLastLoad(answer(0, rows));
        takeAnswer();
    }
    // Scrolls down by `step` pixels and paints; false at the end.
    bool scroll(int step)
    {
        QScrollBar *bar = screen->tableView()->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            return false;
        bar->setValue(bar->value() + step);
        screen->tableView()->layoutIfNeeded();
        screen->tableView()->viewport()->repaint();
        return true;
    }
    int lastVisibleRow() const
    {
        const QList<IndexPath> visible = screen->tableView()->indexPathsForVisibleRows();
        return visible.isEmpty() ? -1 : visible.last().row;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::unique_ptr<ListViewController> screen;
    int finishedLoads = 0;
};

void FirstShow(benchmark::State &state)
{
    const QByteArray body = answer(0, int(state.range(0)));
    QElapsedTimer clock;
    for (auto _ : state) {
        auto screen = std::make_unique<Screen>();
        screen->answerLastLoad(body);
        clock.start();
        screen->takeAnswer();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(screen->screen->tableView()->visibleCells().size());
    }
}
BENCHMARK(FirstShow)->Arg(50)->Arg(largestList)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScrollStep(benchmark::State &state)
{
    Screen screen;
    screen.fill(largestList);
    std::vector<double> steps;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        if (!screen.scroll(400)) {
            screen.screen->tableView()->verticalScrollBar()->setValue(0);
            screen.screen->tableView()->layoutIfNeeded();
            state.SetIterationTime(0);
            continue;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        steps.push_back(seconds * 1e3);
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps.empty() ? 0 : steps[steps.size() / 2];
    state.counters["cells"] = screen.screen->tableView()->createdCellCount();
}
BENCHMARK(ScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// The load-more row at the end pressed, its answer of 50 older posts applied.
void ApplyOlderPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray page = answer(rows, 50);
    QElapsedTimer clock;
    for (auto _ : state) {
        Screen screen;
        screen.fill(rows);
        ListViewModel &viewModel = *screen.screen->viewModel();
        // The row above the trailing load-more row holds the oldest post.
        int oldest = viewModel.numberOfItems() - 1;
        while (oldest >= 0 && !viewModel.viewType(oldest).itemValue())
            --oldest;
        const qsizetype postsBefore = viewModel.items().size();
        const qsizetype loadsBefore = screen.client->loads.size();
        viewModel.loadMore(oldest);
        if (screen.client->loads.size() == loadsBefore) {
            state.SkipWithError("no older page was asked for");
            return;
        }
        screen.answerLastLoad(page);
        clock.start();
        screen.takeAnswer();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (viewModel.items().size() <= postsBefore) {
            state.SkipWithError("the older page was not merged");
            return;
        }
    }
}
BENCHMARK(ApplyOlderPage)->Arg(500)->Arg(largestList)->UseManualTime()->Unit(benchmark::kMillisecond);

void ResidentMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Screen screen;
        screen.fill(largestList);
        for (const int stage : {100, 1000, 2500, largestList}) {
            if (stage > scrolledRows)
                break;
            while (screen.lastVisibleRow() < stage - 1 && screen.scroll(400)) {}
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            state.counters["rss_after_" + std::to_string(stage) + "_MiB"] = Bench::residentMiB();
        }
        const double first = state.counters["rss_after_100_MiB"];
        const double last = state.counters["rss_after_" + std::to_string(scrolledRows) + "_MiB"];
        state.counters["ratio"] = first > 0 ? last / first : 0;
        state.counters["cells"] = screen.screen->tableView()->createdCellCount();
    }
}
BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program does at its start: these rows decode their pictures.
    ImageDownloader::boundAllocator();
    TestEnvironment::isolateUserFolders();
    if (Bench::isBriefRun(argc, argv))
        scrolledRows = 1000;
    QApplication app(argc, argv);
    AppResources::registerResources();
    TepoUIKitBundle::registerResources();
    Keychain::setDefaultStore(Keychain::makeInMemoryStore());
    UserSettings::shared()->setUsername(QStringLiteral("mara"));
    UserSettings::shared()->setToken(QStringLiteral("T1"));
    warmImageCache(); // every image in memory before any measurement
    return Bench::run(
        argc, argv,
        {
            {"first show 5,000 rows / 50 rows", "FirstShow/5000", "FirstShow/50", 1.2},
            {"scroll step median, ms", "ScrollStep", "", 4.0, "median_ms"},
            {"older page behind 5,000 rows / behind 500", "ApplyOlderPage/5000", "ApplyOlderPage/500", 2.0},
            {"resident after 5,000 rows / after 100", "ResidentMemory", "", 1.25, "ratio"},
        });
}
