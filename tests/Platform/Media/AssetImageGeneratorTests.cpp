#include "Platform/Media/AssetImageGenerator.h"

#include "Platform/Core/DispatchQueue.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TestClips.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;
using Code = AssetImageGenerator::Error::Code;

namespace {

// Clips made once for the whole suite.
class AssetImageGeneratorTest : public ::testing::Test {
protected:
    // Runs before the first test of the suite. A failed ASSERT returns from here at once, so the
    // clips after it are not made.
    static void SetUpTestSuite()
    {
        // path() dereferences dir, so the directory has to exist before a clip is named.
        dir = new QTemporaryDir;
        // Red, then blue from 0.5 s, then green from 1.5 s; one key frame only,
        // so a seek that stops at the key frame shows red.
        ASSERT_TRUE(TestClips::makeVideo(path("colours.mp4"),
                                         "color=c=red:s=320x240:r=25:d=0.5[a];color=c=blue:s=320x240:r=25:d=1[b];"
                                         "color=c=green:s=320x240:r=25:d=1.5[c];[a][b][c]concat=n=3",
                                         {"-g", "250"}));
        // One clip larger than the 500x500 limit used below and one that already fits in it.
        ASSERT_TRUE(TestClips::makeVideo(path("large.mp4"), "color=c=yellow:s=1280x720:r=25:d=2"));
        ASSERT_TRUE(TestClips::makeVideo(path("small.mp4"), "color=c=yellow:s=200x100:r=25:d=2"));
        // Ends at 0.4 s, before the 1000 ms that frame() asks for. The two colours tell the last
        // frame (green) from the first (red).
        ASSERT_TRUE(TestClips::makeVideo(
            path("short.mp4"),
            "color=c=red:s=160x120:r=25:d=0.2[a];color=c=green:s=160x120:r=25:d=0.2[b];[a][b]concat=n=2"));
        // Coded as landscape (red over blue) with a rotation in its metadata:
        // a portrait recording.
        ASSERT_TRUE(TestClips::makeVideo(
            path("coded.mp4"), "color=c=red:s=320x90:r=25:d=2[a];color=c=blue:s=320x90:r=25:d=2[b];[a][b]vstack"));
        // Copies the stream without encoding it again: the pictures stay 320x180 with red on top,
        // and the turn is in the metadata alone.
        ASSERT_TRUE(TestClips::ffmpeg(
            {"-i", path("coded.mp4"), "-c", "copy", "-metadata:s:v", "rotate=90", path("portrait.mp4")}));
        // A sound file that opens well but has no picture in it, which must give another error
        // than a file that cannot be opened.
        ASSERT_TRUE(TestClips::ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-c:a", "aac", path("sound.m4a")}));
        // Text under a video's name, so the content decides and not the suffix. The file is
        // flushed and closed when this function returns, before a test reads it.
        QFile text(path("notes.mp4"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("this is not a video\n");
    }
    // QTemporaryDir removes the directory and the clips in it when it is destroyed.
    static void TearDownTestSuite() { delete dir; }
    static QString path(const QString &name) { return dir->filePath(name); }
    static QUrl url(const QString &name) { return QUrl::fromLocalFile(path(name)); }

    // Returns a null image on failure, besides recording the failure. Its size is 0x0, so callers
    // that assert the size stop before they read a pixel from it. The default maximumSize is an
    // invalid QSize, which sets no limit.
    static QImage frame(const QString &name, QSize maximumSize = {}, bool transform = false)
    {
        AssetImageGenerator generator(url(name));
        generator.maximumSize = maximumSize;
        generator.appliesPreferredTrackTransform = transform;
        Result<QImage> result = generator.copyImage(1000ms);
        EXPECT_TRUE(result.has_value())
            << (result ? "" : result.error().as<AssetImageGenerator::Error>()->message.toStdString());
        return result.optionalValue().value_or(QImage());
    }

    // Static because gtest makes a new fixture object for each test, while the clips are shared by
    // the whole suite.
    static inline QTemporaryDir *dir = nullptr;
};

// Dominant colour, tolerant of the encoder's rounding.
bool near(QColor actual, QColor expected)
{
    // Each channel may be off by up to 39. Red and blue differ by 255 in two channels, so they
    // cannot be taken for each other.
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40;
}

} // namespace

TEST_F(AssetImageGeneratorTest, TakesTheFrameShownAtTheTimeAskedFor)
{
    // 1000 ms lies in the blue part, from 0.5 to 1.5 s. Red would mean that the seek stopped at
    // the key frame, green that it went too far.
    const QImage image = frame("colours.mp4");
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_TRUE(near(image.pixelColor(160, 120), Qt::blue)) << image.pixelColor(160, 120).name().toStdString();
}

TEST_F(AssetImageGeneratorTest, ClipShorterThanTheTimeGivesItsLastFrame)
{
    const QImage image = frame("short.mp4");
    ASSERT_EQ(image.size(), QSize(160, 120));
    // ffmpeg's "green" is 0,128,0 and not the 0,255,0 of Qt::green.
    EXPECT_TRUE(near(image.pixelColor(80, 60), QColor(0, 128, 0)));
}

TEST_F(AssetImageGeneratorTest, ScalesDownToTheMaximumSizeKeepingTheAspectRatio)
{
    // For the large clip the width decides: 500 / 1280 is 0.390625, and 720 times that is 281.25,
    // so 281 rows.
    const struct {
        const char *clip;
        QSize maximum;
        QSize expected;
    } cases[] = {
        {"large.mp4", {500, 500}, {500, 281}},
        {"small.mp4", {500, 500}, {200, 100}}, // never scaled up
        {"large.mp4", {}, {1280, 720}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frame(c.clip, c.maximum).size(), c.expected) << c.clip;
}

TEST_F(AssetImageGeneratorTest, PreferredTransformTurnsAPortraitRecordingUpright)
{
    // The clip fits into 500x500 either way, so the size shows the turn alone: 320x180 becomes
    // 180x320.
    const QImage upright = frame("portrait.mp4", {500, 500}, true);
    ASSERT_EQ(upright.size(), QSize(180, 320));
    // The coded top half (red) ends on the left, as other players show it.
    EXPECT_TRUE(near(upright.pixelColor(40, 160), Qt::red));
    // The colours meet at x = 90. A turn in the wrong direction would give the same size but swap
    // the two samples.
    EXPECT_TRUE(near(upright.pixelColor(140, 160), Qt::blue));

    // Without the transform the rotation is ignored and the coded top half, rows 0 to 89, is still
    // red.
    const QImage asCoded = frame("portrait.mp4", {500, 500}, false);
    ASSERT_EQ(asCoded.size(), QSize(320, 180));
    EXPECT_TRUE(near(asCoded.pixelColor(160, 40), Qt::red));
}

TEST_F(AssetImageGeneratorTest, ReportsWhatCannotBeRead)
{
    // A missing file and a file that is no video share one code. The ftp, fd and empty URLs are
    // told apart from these by their own code.
    const struct {
        QUrl url;
        Code code;
    } cases[] = {
        {url("missing.mp4"), Code::cannotOpen}, {url("notes.mp4"), Code::cannotOpen},
        {url("sound.m4a"), Code::noVideoTrack}, {QUrl("ftp://127.0.0.1/clip.mp4"), Code::unsupportedURL},
        {QUrl("fd://0"), Code::unsupportedURL}, {QUrl(), Code::unsupportedURL},
    };
    for (const auto &c : cases) {
        Result<QImage> result = AssetImageGenerator(c.url).copyImage(1000ms);
        // Has to hold before the next line, which dereferences the typed error.
        ASSERT_TRUE(result.hasError<AssetImageGenerator::Error>()) << c.url.toString().toStdString();
        EXPECT_EQ(result.error().as<AssetImageGenerator::Error>()->code, c.code) << c.url.toString().toStdString();
    }
}

TEST_F(AssetImageGeneratorTest, ReadsAVideoOverHttp)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    AssetImageGenerator generator(service.url("/media/video/modular-patch.mp4"));
    generator.maximumSize = QSize(500, 500);
    Result<QImage> result = generator.copyImage(1000ms);
    // The message is evaluated only when the check fails, so error() is not asked for on a good
    // result.
    ASSERT_TRUE(result.has_value()) << result.error().as<AssetImageGenerator::Error>()->message.toStdString();
    const QSize size = result->size();
    // Checks the limit only, since the size of the served clip is not set here.
    EXPECT_TRUE(size.width() <= 500 && size.height() <= 500 && !size.isEmpty());
}

TEST_F(AssetImageGeneratorTest, GivesUpWhenTheServerNeverAnswers)
{
    // The kernel completes the connection, nobody reads the request.
    QTcpServer silent;
    // No port is named, so the system picks a free one; serverPort() can be used only after this
    // call.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    AssetImageGenerator generator(QUrl(QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(silent.serverPort())));
    generator.timeout = 1500ms;
    QElapsedTimer clock;
    clock.start();
    Result<QImage> result = generator.copyImage(1000ms);
    ASSERT_TRUE(result.hasError<AssetImageGenerator::Error>());
    EXPECT_EQ(result.error().as<AssetImageGenerator::Error>()->code, Code::timedOut);
    // Far above the 1.5 s set, to leave room for a slow machine, yet low enough to catch a wait
    // that ignores the timeout.
    EXPECT_LT(clock.elapsed(), 10000);
}

// A program that ends while a still is being made from a server that never
// answers: the media work must give up, not hold the exit for its timeout.
TEPO_CHILD_ROLE("end-while-making-a-still", [](const QStringList &) {
    // Open until the application object goes, after the media work was told to stop.
    auto *silent = new QTcpServer(QCoreApplication::instance());
    // The parent expects exit code 0, so a failed listen does not pass for a prompt end.
    if (!silent->listen(QHostAddress::LocalHost))
        return 2;
    // Static, so that it outlives this function, which returns while the work on the media queue
    // is still running.
    static std::atomic_bool started = false;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(silent->serverPort()));
    DispatchQueue::media().async([url] {
        started = true;
        AssetImageGenerator generator(url);
        // Much longer than the 10 s the parent allows, so a prompt end cannot come from this
        // timeout running out.
        generator.timeout = 120s;
        generator.copyImage(1000ms);
    });
    // Returning before the work has begun would leave nothing to interrupt.
    while (!started)
        QThread::msleep(10);
    // started is set before copyImage() is called; the pause gives the call time to get as far as
    // waiting for the server.
    QThread::msleep(300);
    return 0;
});

TEST(AssetImageGeneratorAtExit, ProgramEndsPromptlyWhileAStillIsBeingMade)
{
    QElapsedTimer clock;
    clock.start();
    const ChildProcess::Outcome outcome =
        ChildProcess::run("end-while-making-a-still", {}, QProcessEnvironment::systemEnvironment(), 60000);
    // Checked first, because the exit code means something only for a child that has ended.
    ASSERT_TRUE(outcome.finished) << outcome.errors.toStdString();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    // Without giving up, the exit waits for the download to time out (15 s and more).
    EXPECT_LT(clock.elapsed(), 10000);
}
