// The media gallery: panning and zooming a large photo against a small one
// (a frame draws only what shows, at screen resolution, so the two should
// cost about the same), opening a gallery of 10 pictures against 1 (only the
// page on screen and its neighbours are made), resident memory after paging
// through 100 large pictures against 3 (pages left behind go with their
// pictures), the thumbnails grid's first show of 1,000 items against 10 and
// its scroll step, resident memory after opening and closing the gallery
// on a video 50 times against once, and the video still maker's peak
// memory for a 1920 x 1080 clip against a 320 x 180 one (it decodes one
// frame at a time into a still of at most 500 x 500, so the large clip
// should cost little more).
#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/GalleryViewController.h"
#include "External/MediaGallery/ItemBaseController.h"
#include "External/MediaGallery/ThumbnailsViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Media/AssetImageGenerator.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/ZoomingScrollView.h"

#include "tests/support/EventLoop.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TestClips.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Paints a test picture whose hue is fixed by `n`: each step turns it by 53 degrees modulo 360, so
// n = 7 starts at 371 % 360 = 11. Filling the whole rectangle writes every pixel, at 4 bytes each,
// so a 4000 x 3000 picture really occupies 48,000,000 bytes, about 46 MiB.
QImage photo(QSize size, int n)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((n * 53) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((n * 53 + 120) % 360, 180, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, std::max(1, size.width() / 300)));
    // The integer step needs a width of at least 24, or it would be 0 and the loop would not
    // advance. The narrowest picture asked for here is 300 wide, which gives a step of 12 and 25
    // lines.
    for (int x = 0; x < size.width(); x += size.width() / 24)
        painter.drawLine(x, 0, size.width() - x, size.height());
    return image;
}

// Pictures made on demand and forgotten again: memory shows what the gallery keeps.
class Pictures : public GalleryItemsDataSource {
public:
    Pictures(int count, QSize size) : m_count(count), m_size(size) {}
    int itemCount() const override { return m_count; }
    GalleryItem provideGalleryItem(int index) const override
    {
        // Copied into a local so that the closures hold the size by value and do not depend on
        // this source still being alive when a picture is fetched.
        const QSize size = m_size;
        return GalleryItem::image([size, index](GalleryItem::FetchImageCompletion completion) {
            // The picture is painted on a later turn of the main queue, not inside the fetch.
            // Callers therefore have to run the event loop before anything shows, and the painting
            // counts towards any figure whose clock spans that wait.
            DispatchQueue::main().async([completion, size, index] { completion(photo(size, index)); });
        });
    }

private:
    int m_count;
    QSize m_size;
};

// One video item whatever the index. Unlike Pictures, its still is handed over at once, inside the
// fetch call, and has the 320 x 180 size of the clip it stands in front of.
class Videos : public GalleryItemsDataSource {
public:
    explicit Videos(QUrl url) : m_url(std::move(url)) {}
    int itemCount() const override { return 1; }
    GalleryItem provideGalleryItem(int) const override
    {
        return GalleryItem::video(
            [](GalleryItem::FetchImageCompletion completion) {
                completion(photo({320, 180}, 1));
            },
            m_url);
    }

private:
    QUrl m_url;
};

// A shown window with an empty root controller to present on. The benchmarks open or present
// something, wait or measure, and call close() before the stage goes out of scope, so that one
// measurement's pages do not linger into the next.
struct Stage {
    Stage()
    {
        root = new ViewController;
        window.setRootViewController(root);
        window.resize(1024, 768);
        window.show();
        // Lets the show and resize events be handled here, before a caller starts its clock.
        QCoreApplication::processEvents();
    }
    // The returned pointer is for use before close() only, since that dismisses the gallery and
    // runs the pending deletions.
    GalleryViewController *open(std::shared_ptr<GalleryItemsDataSource> items)
    {
        auto *gallery = new GalleryViewController(0, std::move(items));
        presentImageGallery(root, gallery);
        return gallery;
    }
    void close()
    {
        root->dismiss(false);
        // Outside a running exec(), processEvents() leaves deleteLater() requests waiting, so they
        // are sent explicitly. Several rounds are made because a destructor or a handled event may
        // queue further deletions.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    Window window;
    ViewController *root;
};

// Null when there is no page yet, because value(0) of an empty list is a null pointer, and also
// when the first controller is not an ItemBaseController.
ItemBaseController *shownPage(GalleryViewController *gallery)
{
    return dynamic_cast<ItemBaseController *>(gallery->viewControllers().value(0));
}

// The condition the benchmarks wait on after opening or paging: a page exists, it has its item
// view, and that view has been given a non-empty size. The order of the tests matters, as each
// pointer is checked before it is used.
bool pictureShown(GalleryViewController *gallery)
{
    ItemBaseController *page = shownPage(gallery);
    return page && page->itemViewWidget() && !page->scrollView()->zoomViewBoundsSize().isEmpty();
}

// Median time to draw one frame while the view moves. Thirty steps zoom in by 1.05 each, to about
// 4.3 times the starting scale, and thirty zoom out again, with a small pan at every step.
double panZoomMedianMs(QSize pictureSize)
{
    Stage stage;
    GalleryViewController *gallery = stage.open(std::make_shared<Pictures>(1, pictureSize));
    // The page is dereferenced on the next line, so it has to exist by then.
    runUntil([&] { return pictureShown(gallery); });
    ZoomingScrollView *scroll = shownPage(gallery)->scrollView();
    QPixmap frame(stage.window.size());
    std::vector<double> costs;
    QElapsedTimer clock;
    for (int i = 0; i < 60; ++i) {
        scroll->zoom(i < 30 ? 1.05 : 1 / 1.05, QPointF(400 + i, 300));
        scroll->setContentOffset(scroll->contentOffset() + QPointF(3, 2));
        // Started after the zoom and the pan, so only the drawing is timed. render() paints
        // synchronously into the pixmap, which is allocated once outside the loop.
        clock.restart();
        stage.window.render(&frame);
        costs.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    stage.close();
    // With 60 sorted costs this is index 30, the upper of the two middle values.
    return costs[costs.size() / 2];
}

void PanAndZoomLargeAgainstSmall(benchmark::State &state)
{
    for (auto _ : state) {
        const double small = panZoomMedianMs({800, 600});
        const double large = panZoomMedianMs({6000, 4000});
        state.counters["small_median_ms"] = small;
        state.counters["large_median_ms"] = large;
        state.counters["ratio"] = small > 0 ? large / small : 0;
    }
}
// A single iteration, because the function repeats its own measurements. The time the library
// reports also includes building and closing the stages; the counters hold the figures that
// matter.
BENCHMARK(PanAndZoomLargeAgainstSmall)->Iterations(1)->Unit(benchmark::kMillisecond);

// Time from creating the source and gallery until the first picture shows. It includes painting
// the 2000 x 1500 picture on the main queue, but not setting up or closing the stage.
double openMs(int items)
{
    Stage stage;
    QElapsedTimer clock;
    clock.start();
    GalleryViewController *gallery = stage.open(std::make_shared<Pictures>(items, QSize(2000, 1500)));
    runUntil([&] { return pictureShown(gallery); });
    const double ms = clock.nsecsElapsed() / 1e6;
    stage.close();
    return ms;
}

void OpenTenAgainstOne(benchmark::State &state)
{
    for (auto _ : state) {
        double one = 0;
        double ten = 0;
        // The two sizes alternate so that a slow drift of the machine falls on both alike.
        for (int i = 0; i < 5; ++i) {
            one += openMs(1);
            ten += openMs(10);
        }
        state.counters["one_ms"] = one / 5;
        state.counters["ten_ms"] = ten / 5;
        state.counters["ratio"] = one > 0 ? ten / one : 0;
    }
}
BENCHMARK(OpenTenAgainstOne)->Iterations(1)->Unit(benchmark::kMillisecond);

void ResidentAfterPaging(benchmark::State &state)
{
    for (auto _ : state) {
        Stage stage;
        // At about 46 MiB a picture, keeping all of the 97 paged to between the two readings would
        // add over 4 GiB, so retained pages stand out clearly.
        GalleryViewController *gallery = stage.open(std::make_shared<Pictures>(100, QSize(4000, 3000)));
        // Waits until the page is current, has its picture and is no longer in transition, so that
        // no page is skipped over before it was loaded.
        auto pageTo = [&](int index) {
            gallery->page(index);
            runUntil(
                [&] { return gallery->currentIndex == index && pictureShown(gallery) && !gallery->isTransitioning(); });
            // Frees the pages left behind now; otherwise their pending deletions would inflate the
            // next memory reading.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        runUntil([&] { return pictureShown(gallery); });
        // Page 0 is already showing, so pages 1 and 2 bring the count to three. The later loop
        // covers 3 to 99, which makes 100.
        for (int i = 1; i < 3; ++i)
            pageTo(i);
        const double after3 = Bench::residentMiB();
        for (int i = 3; i < 100; ++i)
            pageTo(i);
        const double after100 = Bench::residentMiB();
        state.counters["rss_after_3_MiB"] = after3;
        state.counters["rss_after_100_MiB"] = after100;
        state.counters["ratio"] = after3 > 0 ? after100 / after3 : 0;
        stage.close();
    }
}
BENCHMARK(ResidentAfterPaging)->Iterations(1)->Unit(benchmark::kMillisecond);

// Times presenting the grid and laying it out, with the controller built beforehand. The event
// loop is not run here between the two clock readings, so pictures queued on the main queue are
// not part of the figure.
double gridFirstShowMs(int items)
{
    Stage stage;
    auto source = std::make_shared<Pictures>(items, QSize(300, 200));
    auto *grid = new ThumbnailsViewController(source);
    QElapsedTimer clock;
    clock.start();
    stage.root->present(grid, false);
    // Forces the layout to happen inside the timed span instead of on a later turn of the event
    // loop.
    grid->collectionView()->layoutIfNeeded();
    const double ms = clock.nsecsElapsed() / 1e6;
    stage.close();
    return ms;
}

// A first show takes a fifth of a millisecond, so one late wake-up or page
// fault moves a mean of a few; the medians of many shows, the two sizes
// taken in turn, say what a show costs.
void ThumbnailsFirstShow(benchmark::State &state)
{
    constexpr int kShows = 25;
    // Sorts the caller's vector in place and needs at least one value. With 25 shows it picks
    // index 12, the exact middle.
    const auto median = [](std::vector<double> &costs) {
        std::sort(costs.begin(), costs.end());
        return costs[costs.size() / 2];
    };
    for (auto _ : state) {
        std::vector<double> tens;
        std::vector<double> thousands;
        for (int i = 0; i < kShows; ++i) {
            tens.push_back(gridFirstShowMs(10));
            thousands.push_back(gridFirstShowMs(1000));
        }
        const double ten = median(tens);
        const double thousand = median(thousands);
        state.counters["ten_ms"] = ten;
        state.counters["thousand_ms"] = thousand;
        state.counters["ratio"] = ten > 0 ? thousand / ten : 0;
    }
}
BENCHMARK(ThumbnailsFirstShow)->Iterations(1)->Unit(benchmark::kMillisecond);

void ThumbnailsScrollStep(benchmark::State &state)
{
    // The grid is built once, outside the loop, so the iterations measure scrolling alone. The
    // library chooses how many there are.
    Stage stage;
    auto source = std::make_shared<Pictures>(1000, QSize(300, 200));
    auto *grid = new ThumbnailsViewController(source);
    stage.root->present(grid, false);
    grid->collectionView()->layoutIfNeeded();
    std::vector<double> steps;
    QElapsedTimer clock;
    for (auto _ : state) {
        QScrollBar *bar = grid->collectionView()->verticalScrollBar();
        // Going back to the top is done before the clock starts, so the jump is not counted as a
        // step.
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        clock.restart();
        // The scroll bar clamps to its maximum, so the last step before the end may be shorter
        // than 300.
        bar->setValue(bar->value() + 300);
        grid->collectionView()->layoutIfNeeded();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        // Delivers queued pictures and repaints between steps, outside the timed span.
        QCoreApplication::processEvents();
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps.empty() ? 0 : steps[steps.size() / 2];
    stage.close();
}
BENCHMARK(ThumbnailsScrollStep)->Unit(benchmark::kMillisecond);

void ResidentAfterVideoGalleries(benchmark::State &state)
{
    QTemporaryDir folder;
    const bool made = TestClips::makeVideo(folder.filePath(QStringLiteral("clip.mp4")),
                                           QStringLiteral("testsrc=size=320x180:rate=25:duration=2"),
                                           {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    // Declared after the folder and so destroyed before it: the files outlast the server that
    // hands them out.
    StaticFileServer server{QDir(folder.path())};
    if (!made || !server.isListening()) {
        state.SkipWithError("no clip");
        return;
    }
    const QUrl url = server.url(QStringLiteral("clip.mp4"));
    for (auto _ : state) {
        Stage stage;
        auto openAndClose = [&] {
            GalleryViewController *gallery = stage.open(std::make_shared<Videos>(url));
            runUntil([&] { return pictureShown(gallery); });
            stage.close();
        };
        // The first round also pays for whatever is loaded once and kept, so the baseline includes
        // it and the 49 rounds that follow show only growth.
        openAndClose();
        const double afterFirst = Bench::residentMiB();
        for (int i = 1; i < 50; ++i)
            openAndClose();
        const double after50 = Bench::residentMiB();
        state.counters["rss_after_1_MiB"] = afterFirst;
        state.counters["rss_after_50_MiB"] = after50;
        state.counters["ratio"] = afterFirst > 0 ? after50 / afterFirst : 0;
    }
}
BENCHMARK(ResidentAfterVideoGalleries)->Iterations(1)->Unit(benchmark::kMillisecond);

// Shared by the parent, which starts this program again with it, and by main(), which recognises
// it.
constexpr const char *stillPeakFlag = "--still-maker-peak";

// In a process of its own, so that only the still maker's helper is among
// its children: one still of the clip, then the largest resident memory any
// child reached, as "peak <MiB>".
int stillMakerPeak(const char *clip)
{
    AssetImageGenerator generator(QUrl::fromLocalFile(QString::fromLocal8Bit(clip)));
    generator.appliesPreferredTrackTransform = true;
    generator.maximumSize = QSize(500, 500);
    // One second in lies inside the two-second clips. A failure ends in exit code 1, which the
    // parent turns into a peak of 0.
    if (!generator.copyImage(std::chrono::milliseconds(1000)))
        return 1;
    rusage children{};
    // Counts only children that have ended and been waited for, and ru_maxrss is the largest
    // single one, not a sum. Linux gives it in KiB, so 102400 prints as "peak 100.00".
    if (getrusage(RUSAGE_CHILDREN, &children) != 0)
        return 1;
    std::printf("peak %.2f\n", double(children.ru_maxrss) / 1024.0);
    return 0;
}

// The peak in MiB of the still maker for `clip`; 0 when it failed.
double stillMakerPeakMiB(const QString &clip)
{
    QProcess maker;
    maker.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(stillPeakFlag), clip});
    // False when the process could not be started as well as when it ran past 60 seconds.
    if (!maker.waitForFinished(60000) || maker.exitCode() != 0)
        return 0;
    const QList<QByteArray> words = maker.readAllStandardOutput().trimmed().split(' ');
    // Anything but exactly two words beginning with "peak" counts as a failure, and a number that
    // cannot be read also becomes 0.
    return words.size() == 2 && words[0] == "peak" ? words[1].toDouble() : 0;
}

void StillMakerPeakLargeAgainstSmall(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.mp4"));
    const QString large = folder.filePath(QStringLiteral("large.mp4"));
    const QStringList yuv{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    if (!TestClips::makeVideo(small, QStringLiteral("testsrc=size=320x180:rate=25:duration=2"), yuv) ||
        !TestClips::makeVideo(large, QStringLiteral("testsrc=size=1920x1080:rate=25:duration=2"), yuv)) {
        state.SkipWithError("no clips");
        return;
    }
    for (auto _ : state) {
        const double smallMiB = stillMakerPeakMiB(small);
        const double largeMiB = stillMakerPeakMiB(large);
        // Zero is the failure value, so this check also keeps the division below from having a
        // zero divisor.
        if (smallMiB <= 0 || largeMiB <= 0) {
            state.SkipWithError("the still maker gave no still");
            return;
        }
        state.counters["small_peak_MiB"] = smallMiB;
        state.counters["large_peak_MiB"] = largeMiB;
        state.counters["ratio"] = largeMiB / smallMiB;
    }
}
BENCHMARK(StillMakerPeakLargeAgainstSmall)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child run branches off before any benchmark or widget set-up and needs only a core
    // application. argc > 2 guarantees that the clip's path is there.
    if (argc > 2 && std::strcmp(argv[1], stillPeakFlag) == 0) {
        QCoreApplication app(argc, argv);
        return stillMakerPeak(argv[2]);
    }
    QApplication app(argc, argv);
    // Each row refers by text to a benchmark function above and to a counter that it sets, so
    // renaming either one means changing its row too.
    return Bench::run(
        argc, argv,
        {
            {"pan and zoom 6,000 x 4,000 / 800 x 600, median frame", "PanAndZoomLargeAgainstSmall", "", 1.5, "ratio"},
            {"open with 10 pictures / with 1", "OpenTenAgainstOne", "", 1.3, "ratio"},
            {"resident after paging 100 pictures / after 3", "ResidentAfterPaging", "", 1.5, "ratio"},
            {"thumbnails first show 1,000 / 10", "ThumbnailsFirstShow", "", 1.2, "ratio"},
            {"thumbnails scroll step median, ms", "ThumbnailsScrollStep", "", 4.0, "median_ms"},
            {"resident after 50 video galleries / after 1", "ResidentAfterVideoGalleries", "", 1.2, "ratio"},
            {"video still maker's peak, 1920 x 1080 clip / 320 x 180", "StillMakerPeakLargeAgainstSmall", "", 2.0,
             "ratio"},
        });
}
