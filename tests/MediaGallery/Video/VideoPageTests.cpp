/*
 * Runs video pages inside a real gallery, with clips fetched over HTTP from a local service and
 * played by the real player. One ClipServer prepares the clips for the whole run, MixedItems turns
 * their addresses into gallery items, and the fixture presents the gallery and hands out its
 * current video page. Playback takes real time while animations follow a manual clock, so tests
 * wait for a player state first and only then step the clock to finish a fade. The last tests
 * cover the scrubber's text without a player and the thumbnails grid.
 */
#include "../Gallery/GalleryFixture.h"

#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/Slider.h"
#include "External/MediaGallery/ThumbnailCell.h"
#include "External/MediaGallery/ThumbnailsViewController.h"
#include "External/MediaGallery/VideoScrubber.h"
#include "External/MediaGallery/VideoView.h"
#include "External/MediaGallery/VideoViewController.h"

#include "Platform/UI/MediaPlayer.h"
#include "Platform/UI/RemoteControlCenter.h"
#include "Platform/UI/ViewState.h"

#include "tests/support/EventLoop.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TestClips.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The stand-in's fixtures with the test's own clips beside its two: a
// 3-second clip, one of zero length and a corrupt file named as MP4.
class ClipServer {
public:
    // Works on a temporary copy, so the added clips never touch the shared data folder. The folder
    // is filled before the service is started on it.
    ClipServer()
    {
        const QString source =
            QDir(QString::fromUtf8(qgetenv("TEPO_SHARED_DIR"))).filePath(QStringLiteral("service/data"));
        copyFolder(source, m_data.path());
        const QString video = m_data.filePath(QStringLiteral("media/video"));
        // The test source produces RGB frames; yuv420p turns them into the format that H.264
        // decoders commonly accept. The outcome is kept for isReady(), because a constructor
        // cannot return it.
        m_made = TestClips::makeVideo(video + QStringLiteral("/three.mp4"),
                                      QStringLiteral("testsrc=size=320x180:rate=25:duration=3"),
                                      {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        // Opening for writing is enough to create the file, and with nothing written it stays at
        // zero bytes.
        QFile empty(video + QStringLiteral("/empty.mp4"));
        empty.open(QIODevice::WriteOnly);
        QFile corrupt(video + QStringLiteral("/corrupt.mp4"));
        corrupt.open(QIODevice::WriteOnly);
        // The bytes may sit in the file object's buffer until it closes at the end of this
        // constructor, which is still before a test can ask for the clip.
        corrupt.write(QByteArray(4096, 'x'));
        ServiceStandIn::Options options;
        options.dataDir = m_data.path();
        m_service = std::make_unique<ServiceStandIn>(options);
    }
    bool isReady() const { return m_made && m_service->isRunning(); }
    QUrl clip(const QString &name) const { return m_service->url(QStringLiteral("/media/video/") + name); }

private:
    // Calls itself for each subfolder and creates the target first, since QFile::copy does not
    // make folders. Leaving out "." and ".." is essential: otherwise the recursion would enter the
    // same folder again and climb to its parent.
    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir())
                copyFolder(entry.filePath(), target);
            else
                QFile::copy(entry.filePath(), target);
        }
    }

    // Members are destroyed in reverse order, so the service, declared last, goes before the
    // folder it serves from. Keep it below the folder.
    QTemporaryDir m_data;
    bool m_made = false;
    std::unique_ptr<ServiceStandIn> m_service;
};

// Built on first use and then kept, so the clip is encoded once however many tests ask for it. The
// object is never deleted, so no destructor runs during program exit.
ClipServer &clips()
{
    static ClipServer *server = new ClipServer;
    return *server;
}

// Videos (and pictures) as gallery items; the video's still is drawn on the spot.
class MixedItems : public GalleryItemsDataSource {
public:
    struct Entry {
        QUrl video; // empty: a picture
        QSize still{320, 180};
    };
    explicit MixedItems(QList<Entry> entries) : entries(std::move(entries)) {}
    int itemCount() const override { return int(entries.size()); }
    GalleryItem provideGalleryItem(int index) const override
    {
        // An index out of range gives a default entry, which counts as a picture because its
        // address is empty. The entry's still is drawn now and captured by value, so the fetch
        // block works after this call has returned.
        const Entry entry = entries.value(index);
        const QImage still = PictureItems::picture(entry.still, index);
        auto fetch = [still](GalleryItem::FetchImageCompletion completion) {
            // Completes twice: at once with no picture, then with the still on a later turn of the
            // main queue. Pages therefore go through the state without a picture before the still
            // arrives.
            completion(std::nullopt);
            DispatchQueue::main().async([completion, still] { completion(still); });
        };
        if (entry.video.isEmpty())
            return GalleryItem::image(fetch);
        return GalleryItem::video(fetch, entry.video);
    }
    QList<Entry> entries;
};

// Real playback runs in real time: these tests wait on the player, with the
// animation clock stepped alongside.
bool waitFor(ManualAnimationDriver &driver, const std::function<bool()> &done, int timeoutMs = 20000)
{
    // The clock is stepped before the condition is tested, by 20 ms for each poll, so animation
    // time follows the number of polls and not real time. A timeout gives false, which callers
    // must assert.
    return runUntil(
        [&] {
            driver.advance(20ms);
            return done();
        },
        timeoutMs);
}

} // namespace

class VideoPageTest : public GalleryTest {
protected:
    void SetUp() override
    {
        GalleryTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test waits for clips
        // that could not be made or served.
        ASSERT_TRUE(clips().isReady());
    }
    // Settles after presenting, so tests start with the opening animation behind them. The items
    // are also kept in the fixture.
    GalleryViewController *openVideos(QList<MixedItems::Entry> entries, int start = 0, GalleryConfiguration config = {})
    {
        mixed = std::make_shared<MixedItems>(std::move(entries));
        auto *gallery = new GalleryViewController(start, mixed, nullptr, nullptr, config);
        presentImageGallery(root, gallery);
        settle();
        return gallery;
    }
    // Gives null when there is no page or the current one is not a video. Ask again after paging,
    // since the result is the page shown at the time of the call.
    VideoViewController *videoPage(GalleryViewController *gallery)
    {
        return qobject_cast<VideoViewController *>(gallery->viewControllers().value(0));
    }
    std::shared_ptr<MixedItems> mixed;
};

TEST_F(VideoPageTest, PlaysToTheEndAndTheScrubberOffersReplay)
{
    auto *gallery = openVideos({{clips().clip(QStringLiteral("three.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    ASSERT_TRUE(page);
    VideoScrubber *scrubber = gallery->scrubber();
    // Page and scrubber work on one and the same player, which is why pressing a button on either
    // changes both.
    EXPECT_EQ(scrubber->player(), page->player());
    // The first page's play button fades in with the gallery.
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->embeddedPlayButton()), 1.0);
    EXPECT_DOUBLE_EQ(ViewState::alpha(scrubber), 1.0);
    // A landscape still gives a 16:9 area as large as fits.
    EXPECT_NEAR(page->scrollView()->zoomViewBoundsSize().width(), 375, 0.5);
    // The full width of 375 sets the height: 375 × 9 / 16 = 210.9.
    EXPECT_NEAR(page->scrollView()->zoomViewBoundsSize().height(), 375 * 9.0 / 16, 0.5);
    saveScreenshot(window.get(), QStringLiteral("video-before-play"));
    // With its still in place, the page still tells a screen reader it is a video.
    EXPECT_EQ(page->itemViewWidget()->accessibleName(), QStringLiteral("Video"));

    page->embeddedPlayButton()->click();
    // The pause button appears once playback has really begun, which depends on loading. Only then
    // is the clock moved 300 ms, so that the fade of the big play button is over before its
    // visibility is read.
    ASSERT_TRUE(waitFor(driver, [&] { return scrubber->pauseButton()->isVisible(); }));
    driver.advance(300ms);
    EXPECT_FALSE(page->embeddedPlayButton()->isVisible());
    EXPECT_FALSE(scrubber->playButton()->isVisible());
    // The still must be transparent once there is a frame to show, so the first decoded frame is
    // awaited before looking at it.
    ASSERT_TRUE(waitFor(driver, [&] { return !page->player()->currentFrame().isNull(); }));
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->videoView()->previewImageView()), 0.0);
    // The duration is empty until the clip has loaded. The tolerance allows for an encoded length
    // slightly off 3 seconds.
    ASSERT_TRUE(waitFor(driver, [&] { return scrubber->duration().has_value(); }));
    EXPECT_NEAR(*scrubber->duration(), 3.0, 0.2);
    window->grab();
    saveScreenshot(window.get(), QStringLiteral("video-playing"));

    ASSERT_TRUE(waitFor(driver, [&] { return scrubber->replayButton()->isVisible(); }));
    EXPECT_FALSE(scrubber->playButton()->isVisible());
    EXPECT_FALSE(scrubber->pauseButton()->isVisible());
    // At the end, not at the last once-a-second reading before it.
    driver.advance(1s);
    EXPECT_EQ(scrubber->scrubber()->value(), scrubber->scrubber()->maximum());
    saveScreenshot(window.get(), QStringLiteral("video-ended"));

    scrubber->replayButton()->click();
    // Playback goes on while this waits, so the time is only bounded: under 2 seconds shows a
    // restart from the beginning, as the clip had ended near 3.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    EXPECT_LT(page->player()->currentTime(), 2.0);
}

TEST_F(VideoPageTest, PauseSeekAndTheStandInClipOverRanges)
{
    auto *gallery = openVideos({{clips().clip(QStringLiteral("kitchen-sarabande.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    VideoScrubber *scrubber = gallery->scrubber();
    scrubber->playButton()->click();
    // Both are needed further on: a running player to pause, and a known length to seek by.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0 && scrubber->duration(); }));
    // Playing from the scrubber fades the big button rather than hiding it.
    driver.advance(350ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->embeddedPlayButton()), 0.0);
    scrubber->pauseButton()->click();
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() == 0; }));
    EXPECT_TRUE(scrubber->playButton()->isVisible());

    // Let go at the middle: the player goes to the whole second there.
    const double length = *scrubber->duration();
    // 500 is the middle of the slider's range, so the label must show half the length. Setting the
    // value moves only thumb and label; the player follows with seekToTime(), which goes to the
    // whole second: for a length of 9.4, half is 4.7 and the target is 4.
    scrubber->scrubber()->setValue(500);
    // The label follows the thumb.
    EXPECT_EQ(scrubber->timeLabel()->text(), VideoScrubber::stringFromTimeInterval(length / 2));
    scrubber->seekToTime();
    ASSERT_TRUE(
        waitFor(driver, [&] { return std::abs(page->player()->currentTime() - std::floor(length / 2)) < 0.6; }));
}

TEST_F(VideoPageTest, BrokenClipsFailWithoutAHang)
{
    // Each settles (failed, or at worst loaded with nothing to play) and never plays.
    for (const QString name :
         {QStringLiteral("corrupt.mp4"), QStringLiteral("empty.mp4"), QStringLiteral("missing.mp4")}) {
        // Uses the player alone, without page or gallery. ClipServer writes the first two files
        // but not missing.mp4, so three kinds of failure are covered: unreadable data, no data and
        // no file.
        MediaPlayer player(clips().clip(name));
        ASSERT_TRUE(waitFor(driver, [&] { return player.status() != MediaPlayer::Status::unknown; }))
            << name.toStdString();
        EXPECT_FALSE(player.duration()) << name.toStdString();
    }
    // Only web addresses reach the decoder.
    MediaPlayer local(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    // Failure is already set when the constructor returns, so there is nothing to wait for, and no
    // underlying player has been created.
    EXPECT_EQ(local.status(), MediaPlayer::Status::failed);
    EXPECT_EQ(local.mediaPlayer(), nullptr);
}

TEST_F(VideoPageTest, MediaKeysThroughTheSessionBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    auto *gallery = openVideos({{clips().clip(QStringLiteral("three.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    const QString name = RemoteControlCenter::shared().busName();
    ASSERT_FALSE(name.isEmpty());
    // Sends from a separate process, as a desktop's media keys would, and keeps the event loop
    // turning meanwhile. Without --print-reply the tool does not wait for an answer, so success
    // means only that the message went out; the effect has to be awaited on the player.
    auto send = [&](const QString &method) {
        QProcess dbus;
        dbus.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--dest=") + name,
                    RemoteControlCenter::mprisObjectPath(), QStringLiteral("org.mpris.MediaPlayer2.Player.") + method});
        return runUntil([&] { return dbus.state() == QProcess::NotRunning; }) && dbus.exitCode() == 0;
    };
    ASSERT_TRUE(send(QStringLiteral("PlayPause")));
    // PlayPause is a toggle, so playback must have started before the second message is sent;
    // otherwise it could not be told apart from a pause.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    ASSERT_TRUE(send(QStringLiteral("PlayPause")));
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() == 0; }));

    // Closing the gallery takes the player off the bus.
    gallery->dismiss(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(RemoteControlCenter::shared().busName().isEmpty());
}

TEST_F(VideoPageTest, RemoteCommandsAndAutoPlayOnce)
{
    auto *gallery =
        openVideos({{clips().clip(QStringLiteral("three.mp4"))}, {clips().clip(QStringLiteral("three.mp4"))}}, 0,
                   {GalleryConfigurationItem::videoAutoPlay(true)});
    VideoViewController *page = videoPage(gallery);
    // Read before any waiting: the flag is set by opening the page, while the player gets going
    // only later.
    EXPECT_TRUE(page->autoPlayStarted());
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    page->remoteControlReceived(RemoteControlEvent::togglePlayPause);
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() == 0; }));
    // On a paused player the next-track command must not start playback. Pending events are
    // handled first, so that a delayed start would show up in the rate.
    page->remoteControlReceived(RemoteControlEvent::nextTrack);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->player()->rate(), 0.0);
    // The previous-track command starts the clip again from its beginning, even when paused. The
    // limit of 1.5 seconds leaves room for what plays during the wait.
    page->remoteControlReceived(RemoteControlEvent::previousTrack);
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    EXPECT_LT(page->player()->currentTime(), 1.5);

    // Leaving the page pauses it; the next page starts by itself once.
    gallery->page(1);
    // Long enough for the page turn to end, so that videoPage() returns the second page; the
    // inequality below confirms it.
    settle(1000ms);
    VideoViewController *second = videoPage(gallery);
    ASSERT_NE(second, page);
    EXPECT_TRUE(second->autoPlayStarted());
}

TEST(VideoScrubberText, TimeFormsAndNoDuration)
{
    // Fractions are cut off, not rounded: 59.9 stays at 59. Hours are dropped: 3725 is 1 hour, 2
    // minutes and 5 seconds and shows as 02:05.
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(59.9), QStringLiteral("00:59"));
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(61), QStringLiteral("01:01"));
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(3725), QStringLiteral("02:05"));
    VideoScrubber scrubber;
    EXPECT_EQ(scrubber.timeLabel()->text(), QStringLiteral("--:--"));
    // The scrubber is never shown here, so isVisible() would be false for all three buttons.
    // isVisibleTo() tells whether each would be visible if its parent were.
    EXPECT_TRUE(scrubber.playButton()->isVisibleTo(&scrubber));
    EXPECT_FALSE(scrubber.pauseButton()->isVisibleTo(&scrubber));
    EXPECT_FALSE(scrubber.replayButton()->isVisibleTo(&scrubber));
    // No player: the buttons do nothing and nothing changes.
    scrubber.setPlayer(nullptr);
    scrubber.play();
    scrubber.update();
    EXPECT_EQ(scrubber.timeLabel()->text(), QStringLiteral("--:--"));

    // White comes out at 0.4 in each channel, and red keeps 0.4 in its red one. Setting the tint
    // applies the same shade to the unfilled part of the track, as the last check shows.
    EXPECT_EQ(Slider::shadeDarker(Qt::white), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    EXPECT_NEAR(Slider::shadeDarker(Qt::red).redF(), 0.4, 0.01);
    scrubber.setTintColor(Qt::white);
    EXPECT_EQ(scrubber.scrubber()->maximumTrackTintColor(), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
}

TEST_F(VideoPageTest, ThumbnailsGridJumpsToTheChosenItem)
{
    auto *gallery = openVideos({{clips().clip(QStringLiteral("three.mp4"))},
                                {QUrl(), {600, 900}},
                                {QUrl(), {900, 600}},
                                {QUrl(), {800, 800}}});
    window->resize(390, 700);
    settle(100ms);
    gallery->thumbnailsButton()->click();
    settle(500ms);
    auto *grid = qobject_cast<ThumbnailsViewController *>(gallery->presentedViewController());
    ASSERT_TRUE(grid);
    // Three cells of 122 take 366 of the 390 wide window and leave 24 for the gaps.
    EXPECT_EQ(grid->layout().itemSize, QSizeF(122, 122));
    // The gallery's close button, copied, in the same place.
    ASSERT_TRUE(grid->closeButton);
    EXPECT_EQ(grid->closeButton->geometry(), QRect(324, 8, 50, 50));
    // Cells exist only once the collection view has been laid out, so this must come before
    // cellForItem(). The settling afterwards gives the delayed stills time to arrive in the cells.
    grid->collectionView()->layoutIfNeeded();
    settle(200ms);
    auto *cell = static_cast<ThumbnailCell *>(grid->collectionView()->cellForItem(IndexPath{0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->image().isNull());
    saveScreenshot(window.get(), QStringLiteral("thumbnails-grid"));

    int chosen = -1;
    // Keeps the gallery's own handler and calls it from the replacement. Without that call the
    // index would be recorded, but the gallery would neither jump to the item nor close the grid.
    auto select = grid->onItemSelected;
    grid->onItemSelected = [&](int index) {
        chosen = index;
        select(index);
    };
    grid->didSelectItem(*grid->collectionView(), IndexPath{0, 2});
    settle(1000ms);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(gallery->presentedViewController(), nullptr);
    EXPECT_EQ(gallery->currentIndex, 2);
}
