/*
 * Runs the thumbnail provider against clips made with ffmpeg and served by a local file server,
 * and checks its cache key, the still it makes and the errors it reports. A request goes out
 * through ask, which spins the event loop until the handler's result has been carried back to the
 * main thread. The clips are built once for the suite and shared by its tests, which only read
 * them.
 */
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Media/AssetImageGenerator.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TestClips.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

namespace {

// The initial values are chosen to fail: if the handler never runs, calls stays 0 and onMainThread
// stays true.
struct Answer {
    int calls = 0;
    bool onMainThread = true;
    std::optional<Result<QByteArray>> result;
};

// Asks the provider and spins the event loop (which serves the files) until
// the handler has run, then lets a second call arrive if there is one.
std::shared_ptr<Answer> ask(const VideoThumbnailImageProvider &provider)
{
    // Shared with the handler, so a call that comes after this function has returned still writes
    // to live memory.
    auto answer = std::make_shared<Answer>();
    provider.data([answer](Result<QByteArray> result) {
        // The thread has to be noted here, before the hop below. Inside the queued block it would
        // be the main thread in each case. Since that block does all the writing, the answer needs
        // no lock.
        const bool main = DispatchQueue::isMainThread();
        DispatchQueue::main().async([answer, main, result = std::move(result)] {
            ++answer->calls;
            answer->onMainThread = main;
            answer->result = result;
        });
    });
    EXPECT_EQ(answer->calls, 0) << "the handler ran inside the call";
    // On a timeout this records a failure and goes on. Callers therefore assert that calls is 1
    // before they touch the result, which would still be empty.
    EXPECT_TRUE(runUntil([&] { return answer->calls > 0; }, 20000));
    letLateEventsArrive(100);
    return answer;
}

// Video and JPEG coding both shift colours a little, so each channel may differ by up to 39. For
// pure red, (230, 20, 10) passes and (210, 0, 0) does not, being 45 off.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40;
}

} // namespace

TEST(VideoThumbnailImageProvider, CacheKeyIsTheAddressAndTheStillSize)
{
    const QUrl first("https://pond.example/media/video/kitchen%20sarabande.mp4");
    const QUrl second("https://pond.example/media/video/modular-patch.mp4");
    // The escaped space stays %20 in the key, and the size is appended after an underscore.
    EXPECT_EQ(VideoThumbnailImageProvider(first).cacheKey(),
              QStringLiteral("https://pond.example/media/video/kitchen%20sarabande.mp4_(500.0, 500.0)"));
    EXPECT_EQ(VideoThumbnailImageProvider(first).cacheKey(), VideoThumbnailImageProvider(first).cacheKey());
    EXPECT_EQ(VideoThumbnailImageProvider(second).cacheKey(), second.toString() + QStringLiteral("_(500.0, 500.0)"));
}

class VideoThumbnailFromClips : public ::testing::Test {
protected:
    // Two top strips of 1.5 s follow each other above a blue strip of 3 s, giving 1280 x 720
    // frames. At 25 frames a second that is 75 frames, fewer than the key frame distance of 250.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        // Landscape frames coded with a rotation: a portrait recording, red
        // over blue before 1 s, green over blue after.
        ASSERT_TRUE(TestClips::makeVideo(
            dir->filePath("coded.mp4"),
            "color=c=red:s=1280x360:r=25:d=1.5[a];color=c=green:s=1280x360:r=25:d=1.5[c];[a][c]concat=n=2[top];"
            "color=c=blue:s=1280x360:r=25:d=3[b];[top][b]vstack",
            {"-g", "250"}));
        // Copying the stream leaves the coded pixels in landscape. Just the rotation tag makes the
        // clip portrait, so a still that ignored the tag would come out with the wrong shape.
        ASSERT_TRUE(TestClips::ffmpeg({"-i", dir->filePath("coded.mp4"), "-c", "copy", "-metadata:s:v", "rotate=90",
                                       dir->filePath("portrait.mp4")}));
        QFile text(dir->filePath("page.html"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("<html><body>not a video</body></html>");
    }
    // Deleting the QTemporaryDir also removes the folder and the clips in it.
    static void TearDownTestSuite() { delete dir; }
    static inline QTemporaryDir *dir = nullptr;
};

TEST_F(VideoThumbnailFromClips, StillIsTheUprightFrameAtOneSecondAsJpegWithin500Points)
{
    StaticFileServer server(QDir(dir->path()));
    const auto answer = ask(VideoThumbnailImageProvider(server.url("portrait.mp4")));
    ASSERT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->onMainThread);
    ASSERT_TRUE(answer->result->has_value());
    // The first star opens the optional, the second the Result; both were asserted above.
    const QByteArray jpeg = **answer->result;
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    // The scale is 500 / 1280 = 0.390625, and 720 * 0.390625 = 281.25 gives a width of 281. The
    // points sampled below, x = 70 and x = 210, lie near the middle of the left and right halves.
    const QImage still = QImage::fromData(jpeg, "JPEG");
    // 720 x 1280 upright, fitted into 500 x 500.
    EXPECT_EQ(still.size(), QSize(281, 500));
    EXPECT_TRUE(near(still.pixelColor(70, 250), Qt::red)) << still.pixelColor(70, 250).name().toStdString();
    EXPECT_TRUE(near(still.pixelColor(210, 250), Qt::blue));
}

TEST_F(VideoThumbnailFromClips, WhatIsNoPlayableWebVideoGivesTheHandlerAnError)
{
    StaticFileServer server(QDir(dir->path()));
    const struct {
        QUrl url;
        AssetImageGenerator::Error::Code code;
    } cases[] = {
        {server.url("page.html"), AssetImageGenerator::Error::Code::cannotOpen},
        {server.url("missing.mp4"), AssetImageGenerator::Error::Code::cannotOpen},
        // A local file is never read for a post, even a real video.
        {QUrl::fromLocalFile(dir->filePath("portrait.mp4")), AssetImageGenerator::Error::Code::unsupportedURL},
    };
    for (const auto &c : cases) {
        const auto answer = ask(VideoThumbnailImageProvider(c.url));
        ASSERT_EQ(answer->calls, 1);
        ASSERT_TRUE(answer->result->hasError<AssetImageGenerator::Error>()) << c.url.toString().toStdString();
        EXPECT_EQ(answer->result->error().as<AssetImageGenerator::Error>()->code, c.code)
            << c.url.toString().toStdString();
    }
}
