// A table of timeline rows filled by ItemCellConfigurator from the service's
// fixture posts (text, links, images and video stills) with their media on
// a local server:
// - FirstShow: the first show of 5,000 rows against 50 (only the rows in
//   sight are built and measured, so the two should cost about the same),
//   every picture already in the downloader's memory cache;
// - ScrollStep: scrolling through 1,000 posts in 400-pixel steps, with the
//   median step as a counter;
// - ResidentMemory: resident memory in stages, in a fresh process of this
//   program (so nothing the other benchmarks loaded counts): one window
//   shown; 100 posts shown with their pictures; 5,000 posts scrolled with
//   their pictures, the list growing by pages of 100 as the program loads
//   them. Each stage waits for the pictures in sight at every
//   step and for the heap trim that follows loading, and gives the heap's
//   live and free bytes beside resident memory, so a growth shows whether
//   it is data held or room between blocks.
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/UI/TableView.h"
#include "TepoKit/Model/Item.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"
#include "bench/support/BenchMain.h"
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
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

StaticFileServer *mediaServer()
{
    static StaticFileServer *server =
        new StaticFileServer(QDir(TestEnvironment::sharedDir() + QStringLiteral("/service/data")));
    return server;
}

// The posts of a timeline answer, their media on the local server.
std::vector<std::shared_ptr<Item>> parse(QByteArray answer)
{
    answer.replace("https://pond.example/media/", mediaServer()->url(QStringLiteral("media/")).toEncoded());
    std::vector<std::shared_ptr<Item>> items;
    for (const QJsonValue &entry : QJsonDocument::fromJson(answer).object().value(QStringLiteral("items")).toArray()) {
        if (auto item = Item::fromDictionary(entry.toObject()))
            items.push_back(item);
    }
    return items;
}

// `count` posts as the service sends them.
std::vector<std::shared_ptr<Item>> posts(int count)
{
    return parse(PostFixtures::timelineAnswer(count));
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
    // Every avatar and tile in sight has its picture (or its load ended
    // without one).
    bool picturesShown()
    {
        for (TableViewCell *row : table.visibleCells()) {
            auto *cell = static_cast<ItemTableViewCell *>(row);
            if (cell->avatarImageView()->isLoading())
                return false;
            CollectionView *strip = cell->imageCollectionView();
            strip->layoutIfNeeded();
            for (const IndexPath &path : strip->indexPathsForVisibleItems()) {
                auto *tile = static_cast<SingleImageCollectionViewCell *>(strip->cellForItem(path));
                if (tile->imageView()->isLoading())
                    return false;
            }
        }
        return true;
    }
    // Scrolls by `step` while the last row in sight is above `row`, each
    // step showing its pictures; false when the pictures did not come.
    bool scrollShowingPictures(int row, int step)
    {
        if (!runUntil([&] { return picturesShown(); }, 60000))
            return false;
        while (table.indexPathsForVisibleRows().last().row < row && scroll(step)) {
            if (!runUntil([&] { return picturesShown(); }, 60000))
                return false;
        }
        return true;
    }
    TimelineRows rows;
    TableView table;
};

// The posts, with every picture the rows show loaded at the rows' sizes:
// one pass down the table (the fixture posts repeat, so their pictures are
// few and all stay in memory).
const std::vector<std::shared_ptr<Item>> &allPosts()
{
    static const std::vector<std::shared_ptr<Item>> items = [] {
        auto made = posts(5000);
        Timeline warm(std::vector<std::shared_ptr<Item>>(made.begin(), made.begin() + 200));
        warm.show();
        warm.scrollShowingPictures(200, 400);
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

constexpr const char *stagesFlag = "--resident-memory-stages";

// What a stage's figures are measured after: the loads are over and the
// heap trimmed, as in a session after a pause.
Bench::Resident settled()
{
    runUntil([] { return !ImageDownloader::shared().isHeapTrimPending(); }, 10000);
    QCoreApplication::processEvents();
    return Bench::resident();
}

// The stages' posts come as the program gets them: timeline pages of 100,
// each answer parsed on its own (as the load-more row loads them), written
// beforehand by the measuring process, so the stages hold what the program
// would hold and no fixture JSON built to write the answers.
constexpr int pageSize = 100;

QString pageFile(const QString &folder, int page)
{
    return folder + QStringLiteral("/page%1.json").arg(page);
}

// Writes the pages of 5,000 posts into `folder`.
bool writePages(const QString &folder)
{
    const QJsonArray all =
        QJsonDocument::fromJson(PostFixtures::timelineAnswer(5000)).object().value(QStringLiteral("items")).toArray();
    for (int page = 0; page * pageSize < all.size(); ++page) {
        QJsonArray items;
        for (int i = page * pageSize; i < std::min<int>(int(all.size()), (page + 1) * pageSize); ++i)
            items.append(all[i]);
        QFile file(pageFile(folder, page));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact)) < 0)
            return false;
    }
    return true;
}

// Adds the posts of the pages from `first` up to `end` to `items`; false
// when a page is missing.
bool appendPages(const QString &folder, int first, int end, std::vector<std::shared_ptr<Item>> &items)
{
    for (int page = first; page < end; ++page) {
        QFile file(pageFile(folder, page));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const auto posts = parse(file.readAll());
        items.insert(items.end(), posts.begin(), posts.end());
    }
    return true;
}

// The stages, in this order, in a process of their own; prints one line
// "stage <name> <rss MiB> <anonymous MiB> <picture cache MiB> <heap in use
// MiB> <heap free MiB>" each. The heap's figures cover every arena: what
// is free there but still mapped is room the allocator keeps between live
// blocks, which a trim cannot hand back.
int residentMemoryStages(const QString &answers)
{
    const auto print = [](const char *stage, Bench::Resident figures) {
        constexpr double mebibyte = 1024.0 * 1024.0;
        double inUse = 0;
        double freeMiB = 0;
#ifdef __GLIBC__
        const struct mallinfo2 heap = mallinfo2();
        inUse = double(heap.uordblks + heap.hblkhd) / mebibyte;
        freeMiB = double(heap.fordblks) / mebibyte;
#endif
        std::printf("stage %s %.2f %.2f %.2f %.2f %.2f\n", stage, figures.totalMiB, figures.anonymousMiB,
                    ImageDownloader::shared().memoryCost() / mebibyte, inUse, freeMiB);
        std::fflush(stdout);
    };
    Timeline timeline({});
    timeline.show();
    print("window", settled());

    // 100 posts, scrolled through with their pictures.
    if (!appendPages(answers, 0, 1, timeline.rows.items))
        return 1;
    timeline.table.reloadData();
    timeline.table.layoutIfNeeded();
    if (!timeline.scrollShowingPictures(100, 400))
        return 1;
    print("posts100", settled());

    // The list grows to 5,000 posts, scrolled through to the end.
    if (!appendPages(answers, 1, 5000 / pageSize, timeline.rows.items))
        return 1;
    // What the posts themselves take, before any is shown.
    print("parsed5000", settled());
    timeline.table.reloadData();
    timeline.table.layoutIfNeeded();
    timeline.table.verticalScrollBar()->setValue(0);
    if (!timeline.scrollShowingPictures(5000, 400))
        return 1;
    print("posts5000", settled());
    return 0;
}

void ResidentMemory(benchmark::State &state)
{
    QTemporaryDir answers;
    if (!writePages(answers.path())) {
        state.SkipWithError("the pages could not be written");
        return;
    }
    for (auto _ : state) {
        QProcess stages;
        stages.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(stagesFlag), answers.path()});
        if (!stages.waitForFinished(600000) || stages.exitCode() != 0) {
            state.SkipWithError("the stages did not finish");
            return;
        }
        QMap<QString, QList<double>> figures;
        QTextStream out(stages.readAllStandardOutput());
        while (!out.atEnd()) {
            const QStringList fields = out.readLine().split(QLatin1Char(' '));
            if (fields.size() == 7 && fields[0] == QLatin1String("stage"))
                figures[fields[1]] = {fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble(),
                                      fields[5].toDouble(), fields[6].toDouble()};
        }
        if (figures.size() != 4) {
            state.SkipWithError("the stages printed no figures");
            return;
        }
        for (const char *stage : {"window", "posts100", "parsed5000", "posts5000"})
            state.counters[std::string("rss_") + stage + "_MiB"] = figures[QLatin1String(stage)][0];
        state.counters["anon_posts5000_MiB"] = figures[QStringLiteral("posts5000")][1];
        state.counters["pictures_MiB"] = figures[QStringLiteral("posts5000")][2];
        for (const char *stage : {"posts100", "posts5000"}) {
            state.counters[std::string("heap_") + stage + "_MiB"] = figures[QLatin1String(stage)][3];
            state.counters[std::string("heap_free_") + stage + "_MiB"] = figures[QLatin1String(stage)][4];
        }
        state.counters["ratio"] = figures[QStringLiteral("posts5000")][0] / figures[QStringLiteral("posts100")][0];
    }
}
BENCHMARK(ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program does at its start: these rows decode their pictures.
    ImageDownloader::boundAllocator();
    TestEnvironment::isolateUserFolders();
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], stagesFlag) == 0)
        return residentMemoryStages(QString::fromLocal8Bit(argv[2]));
    return Bench::run(argc, argv,
                      {
                          {"first show 5,000 rows / 50 rows", "FirstShow/5000", "FirstShow/50", 1.2},
                          {"scroll step median, ms", "ScrollStep", "", 1.0, "median_ms"},
                          {"resident MiB after 5,000 posts", "ResidentMemory", "", 150, "rss_posts5000_MiB"},
                          {"resident 5,000 posts / 100 posts", "ResidentMemory", "", 1.25, "ratio"},
                      });
}
