#include "Tepo/Helper/GalleryDataSourceItems.h"

#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <optional>

// The rows ask for small pictures; the gallery's pages must still get whole ones.
TEST(GalleryDataSourceItems, PagesGetWholePicturesAfterRowsLoadedThemSmall)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    const QUrl photo = service.url(QStringLiteral("/media/photos/kyoto-tram.jpg")); // 1200 x 800
    const QUrl clip = service.url(QStringLiteral("/media/video/kitchen-sarabande.mp4"));
    ImageDownloader &downloader = ImageDownloader::shared();
    const ImageDataProvider still = ImageDataProvider::from(VideoThumbnailImageProvider(clip));
    const ImageDownloader::DrawnSize tile{QSize(48, 48)};

    // A row's tiles.
    std::optional<Result<QImage>> smallPhoto;
    std::optional<Result<QImage>> smallStill;
    downloader.retrieveImage(photo, tile, [&](Result<QImage> r) { smallPhoto = r; });
    downloader.retrieveImage(still, tile, [&](Result<QImage> r) { smallStill = r; });
    ASSERT_TRUE(runUntil([&] { return smallPhoto && smallStill; }, 30000));
    ASSERT_TRUE(smallPhoto->has_value() && smallStill->has_value());
    ASSERT_EQ((*smallPhoto)->height(), 48);

    GalleryDataSourceItems items(
        std::make_shared<GalleryDataSource>(0, QList<Media>{{photo, false, QStringLiteral("A tram")}, {clip, true}}));
    // The picture's page is named by the post's alt text.
    EXPECT_EQ(items.provideGalleryItem(0).accessibleName(), QStringLiteral("A tram"));
    std::optional<QImage> page;
    items.provideGalleryItem(0).fetchImageBlock()([&](std::optional<QImage> image) { page = image; });
    ASSERT_TRUE(runUntil([&] { return page.has_value(); }, 30000));
    EXPECT_EQ(page->size(), QSize(1200, 800));

    // The video's page: no picture at once, then the whole still, which the
    // memory the rows share does not keep.
    std::optional<QImage> videoPage;
    int answers = 0;
    items.provideGalleryItem(1).fetchPreviewImageBlock()([&](std::optional<QImage> image) {
        ++answers;
        if (image)
            videoPage = image;
    });
    ASSERT_TRUE(runUntil([&] { return videoPage.has_value(); }, 30000));
    EXPECT_EQ(answers, 2);
    EXPECT_GT(videoPage->height(), (*smallStill)->height());
    EXPECT_EQ(videoPage->size(), QSize(480, 270));
    EXPECT_FALSE(downloader.cachedImage(still.cacheKey()));
}

// The thumbnails grid's tiles: the photo and the video's still come decoded
// within the tile's pixels, never at the page's size; a file address gets none.
TEST(GalleryDataSourceItems, ThumbnailsComeAtTheTilesSize)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    const QUrl photo = service.url(QStringLiteral("/media/photos/kyoto-tram.jpg"));      // 1200 x 800
    const QUrl clip = service.url(QStringLiteral("/media/video/kitchen-sarabande.mp4")); // 480 x 270
    GalleryDataSourceItems items(std::make_shared<GalleryDataSource>(
        0, QList<Media>{{photo, false}, {clip, true}, {QUrl::fromLocalFile(QStringLiteral("/etc/hosts")), false}}));
    const QSize tile(120, 120);
    const QSize expected[] = {{120, 80}, {120, 67}};
    for (int index = 0; index < 2; ++index) {
        const GalleryItem item = items.provideGalleryItem(index);
        ASSERT_TRUE(item.fetchThumbnailBlock()) << index;
        std::optional<QImage> thumbnail;
        item.fetchThumbnailBlock()(tile, [&](std::optional<QImage> image) { thumbnail = image; });
        ASSERT_TRUE(runUntil([&] { return thumbnail.has_value(); }, 30000)) << index;
        EXPECT_EQ(thumbnail->size(), expected[index]) << index;
    }
    int answers = 0;
    items.provideGalleryItem(2).fetchThumbnailBlock()(tile, [&](std::optional<QImage>) { ++answers; });
    letLateEventsArrive(200);
    EXPECT_EQ(answers, 0);
}
