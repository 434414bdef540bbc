#include "Platform/UI/ImageView.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/ServiceStandIn.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    Fixture() : downloader(optionsIn(dir)) {}
    static ImageDownloader::Options optionsIn(const QTemporaryDir &dir)
    {
        ImageDownloader::Options options;
        options.diskCacheDirectory = dir.path();
        return options;
    }
    void delay(const QString &path, int ms)
    {
        service.control("delay", QUrlQuery{{"path", path}, {"ms", QString::number(ms)}});
    }
    ServiceStandIn service;
    QTemporaryDir dir;
    ImageDownloader downloader;
};

// The device pixels of `points`, in the view's steps of 16.
int pixelsFor(qreal points, qreal ratio)
{
    return (int(std::ceil(points * ratio)) + 15) / 16 * 16;
}

} // namespace

TEST(ImageView, ASlowOlderAnswerNeverLandsInAReusedView)
{
    Fixture f;
    f.delay("/media/old-40x40.png", 800);
    ImageView view;
    // Another row shows the same picture, so its download goes on and its
    // answer does arrive.
    ImageView sameAvatarElsewhere;
    QList<QSize> shown;
    QObject::connect(&view, &ImageView::imageChanged, [&] { shown.append(view.image().size()); });

    // The row is filled for one post, then reused for another before the
    // first post's image arrives.
    sameAvatarElsewhere.loadImage(f.service.url("/media/old-40x40.png"), &f.downloader);
    view.loadImage(f.service.url("/media/old-40x40.png"), &f.downloader);
    view.loadImage(f.service.url("/media/new-20x10.png"), &f.downloader);
    ASSERT_TRUE(runUntil([&] { return !view.image().isNull(); }));
    EXPECT_EQ(view.image().size(), QSize(20, 10));
    ASSERT_TRUE(runUntil([&] { return !sameAvatarElsewhere.image().isNull(); }));
    // Both views' answers come from one download: the other one's has run too.
    ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    EXPECT_EQ(view.image().size(), QSize(20, 10));
    EXPECT_FALSE(shown.contains(QSize(40, 40)));

    // Cleared for reuse while a load runs: stays empty.
    f.delay("/media/late-30x30.png", 500);
    sameAvatarElsewhere.loadImage(f.service.url("/media/late-30x30.png"), &f.downloader);
    view.loadImage(f.service.url("/media/late-30x30.png"), &f.downloader);
    view.setImage(QImage());
    ASSERT_TRUE(runUntil([&] { return sameAvatarElsewhere.image().size() == QSize(30, 30); }));
    ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    EXPECT_TRUE(view.image().isNull());
    EXPECT_FALSE(view.isLoading());
}

TEST(ImageView, ACachedImageShowsAtOnceAndAFailureLeavesTheViewEmpty)
{
    Fixture f;
    ImageView view;
    const QUrl url = f.service.url("/media/avatar-16x16.png");
    view.loadImage(url, &f.downloader);
    ASSERT_TRUE(runUntil([&] { return !view.image().isNull(); }));

    ImageView other;
    other.loadImage(url, &f.downloader);
    EXPECT_EQ(other.image().size(), QSize(16, 16)); // no wait at all
    EXPECT_FALSE(other.isLoading());

    bool failed = false;
    QObject::connect(&view, &ImageView::imageLoadFailed, [&] { failed = true; });
    view.loadImage(f.service.url("/media/none.jpg"), &f.downloader);
    EXPECT_TRUE(view.image().isNull());
    ASSERT_TRUE(runUntil([&] { return failed; }));
    EXPECT_TRUE(view.image().isNull());
}

TEST(ImageView, DrawsFillingItsBoundsOverItsBackground)
{
    ImageView view;
    view.resize(40, 20);
    view.setBackgroundColor(Qt::red);
    QImage tall(10, 40, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    view.setImage(tall);
    QImage drawn = view.grab().toImage();
    // Filled: the tall image covers the wide view edge to edge.
    EXPECT_EQ(QColor(drawn.pixel(1, 10)), QColor(Qt::blue));
    view.setContentMode(ImageView::ContentMode::scaleAspectFit);
    drawn = view.grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(1, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(20, 10)), QColor(Qt::blue));
}

TEST(ImageView, LoadsAtTheSizeItIsDrawnAndAgainLargerWhenItGrows)
{
    Fixture f;
    const QString path = "/media/photo-1200x800.png";
    const QUrl url = f.service.url(path);
    ImageView view;
    view.resize(100, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const qreal ratio = view.devicePixelRatioF();

    // Its own size: filled, so the height is the one that decides.
    view.loadImage(url, &f.downloader);
    ASSERT_TRUE(runUntil([&] { return !view.image().isNull(); }));
    EXPECT_EQ(view.image().height(), pixelsFor(100, ratio));
    EXPECT_EQ(view.image().width(), pixelsFor(100, ratio) * 3 / 2);
    // A drawn size given with the load comes before the view's own (a
    // view not placed yet).
    ImageView tile;
    tile.loadImage(url, QSize(40, 40), &f.downloader);
    ASSERT_TRUE(runUntil([&] { return !tile.image().isNull(); }));
    EXPECT_EQ(tile.image().height(), pixelsFor(40, ratio));

    // Grown, it shows the small picture until the larger one is there.
    bool emptied = false;
    QObject::connect(&view, &ImageView::imageChanged, [&] { emptied |= view.image().isNull(); });
    view.resize(300, 250);
    ASSERT_TRUE(runUntil([&] { return view.image().height() == pixelsFor(250, ratio); }));
    EXPECT_FALSE(emptied);
    EXPECT_EQ(f.service.requests(path).size(), 1);

    // A picture smaller than the view is all there is: it is not asked for again.
    const QString small = "/media/small-40x40.png";
    view.loadImage(f.service.url(small), &f.downloader);
    ASSERT_TRUE(runUntil([&] { return view.image().size() == QSize(40, 40); }));
    view.repaint();
    ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.image().size(), QSize(40, 40));
}
