#include "Platform/UI/ImageView.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/ServiceStandIn.h"

#include <QTemporaryDir>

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
