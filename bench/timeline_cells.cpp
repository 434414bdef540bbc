// A table of timeline rows filled by ItemCellConfigurator from the service's
// fixture posts (text, links, images and video stills), with every image
// already in the downloader's memory cache:
// - FirstShow: the first show of 5,000 rows against 50 (only the rows in
//   sight are built and measured, so the two should cost about the same);
// - ScrollStep: scrolling through 1,000 posts in 400-pixel steps, with the
//   median step as a counter;
// - ResidentMemory: resident memory after scrolling through 5,000 posts
//   against the figure after the first 100 (reuse keeps it flat).
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/UI/TableView.h"
#include "TepoKit/Model/Item.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TimelineRows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

StaticFileServer *mediaServer()
{
    static StaticFileServer *server =
        new StaticFileServer(QDir(TestEnvironment::sharedDir() + QStringLiteral("/service/data")));
    return server;
}

// `count` posts as the service sends them, their media on the local server.
std::vector<std::shared_ptr<Item>> posts(int count)
{
    QByteArray answer = PostFixtures::timelineAnswer(count);
    answer.replace("https://pond.example/media/", mediaServer()->url(QStringLiteral("media/")).toEncoded());
    std::vector<std::shared_ptr<Item>> items;
    for (const QJsonValue &entry : QJsonDocument::fromJson(answer).object().value(QStringLiteral("items")).toArray()) {
        if (auto item = Item::fromDictionary(entry.toObject()))
            items.push_back(item);
    }
    return items;
}

// Loads every avatar, image and still once, so the rows find them in memory.
void warmImageCache(const std::vector<std::shared_ptr<Item>> &items)
{
    QSet<QString> keys;
    int pending = 0;
    auto done = [&pending](Result<QImage>) { --pending; };
    std::vector<std::shared_ptr<ImageDownloader::Task>> tasks;
    for (const auto &item : items) {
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
            if (medium.isVideo)
                tasks.push_back(ImageDownloader::shared().retrieveImage(
                    ImageDataProvider::from(VideoThumbnailImageProvider(medium.url)), done));
            else
                tasks.push_back(ImageDownloader::shared().retrieveImage(medium.url, done));
        }
    }
    runUntil([&] { return pending == 0; }, 60000);
}

struct Timeline {
    explicit Timeline(std::vector<std::shared_ptr<Item>> items)
    {
        rows.items = std::move(items);
        table.resize(520, 900);
        registerCellType<ItemTableViewCell>(table);
    }
    void show()
    {
        table.setDataSource(&rows);
        table.show();
        table.layoutIfNeeded();
    }
    // Scrolls down by `step` pixels; false at the end.
    bool scroll(int step)
    {
        QScrollBar *bar = table.verticalScrollBar();
        if (bar->value() >= bar->maximum())
            return false;
        bar->setValue(bar->value() + step);
        table.layoutIfNeeded();
        return true;
    }
    TimelineRows rows;
    TableView table;
};

const std::vector<std::shared_ptr<Item>> &allPosts()
{
    static const std::vector<std::shared_ptr<Item>> items = [] {
        auto made = posts(5000);
        warmImageCache(made);
        return made;
    }();
    return items;
}

std::vector<std::shared_ptr<Item>> firstPosts(int count)
{
    const auto &all = allPosts();
    return std::vector<std::shared_ptr<Item>>(all.begin(), all.begin() + std::min<int>(count, int(all.size())));
}

void FirstShow(benchmark::State &state)
{
    const auto items = firstPosts(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto timeline = std::make_unique<Timeline>(items);
        state.ResumeTiming();
        timeline->show();
        benchmark::DoNotOptimize(timeline->table.visibleCells().size());
        state.PauseTiming();
        timeline.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstShow)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

void ScrollStep(benchmark::State &state)
{
    Timeline timeline(firstPosts(1000));
    timeline.show();
    std::vector<double> steps;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        if (!timeline.scroll(400)) {
            state.PauseTiming();
            timeline.table.verticalScrollBar()->setValue(0);
            timeline.table.layoutIfNeeded();
            state.ResumeTiming();
            continue;
        }
        steps.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps.empty() ? 0 : steps[steps.size() / 2];
    state.counters["cells"] = timeline.table.createdCellCount();
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond);

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

void ResidentMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Timeline timeline(allPosts());
        timeline.show();
        while (timeline.table.indexPathsForVisibleRows().last().row < 100 && timeline.scroll(400)) {}
        QCoreApplication::processEvents();
        const double after100 = residentMegabytes();
        while (timeline.scroll(400)) {}
        QCoreApplication::processEvents();
        const double after5000 = residentMegabytes();
        state.counters["rss_after_100_MiB"] = after100;
        state.counters["rss_after_5000_MiB"] = after5000;
        state.counters["ratio"] = after100 > 0 ? after5000 / after100 : 0;
        state.counters["cells"] = timeline.table.createdCellCount();
    }
    // How much of what the rows show came from memory.
    int media = 0;
    int cached = 0;
    for (const auto &item : firstPosts(100)) {
        for (const Media &medium : item->media()) {
            ++media;
            const QString key = medium.isVideo ? VideoThumbnailImageProvider(medium.url).cacheKey()
                                               : ImageDownloader::cacheKey(medium.url);
            cached += ImageDownloader::shared().cachedImage(key).has_value();
        }
    }
    state.counters["media_in_100"] = media;
    state.counters["cached_of_them"] = cached;
}
BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    allPosts(); // posts made and images cached before any measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
