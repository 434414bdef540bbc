/*
 * Plays real clips from a local service in the gallery's video pages and checks the page, its
 * scrubber, the remote controls and the thumbnails grid. One shared clip server provides the
 * addresses, a data source turns them into gallery items, and the fixture presents a gallery over
 * it. Two clocks are at work: playback runs in real time on the event loop, while animations move
 * only when the test's driver is advanced. So tests settle after gallery changes and wait on a
 * condition for anything the player does.
 */
#include "../Gallery/GalleryFixture.h"

#include "External/MediaGallery/GalleryButton.h"
#include "External/MediaGallery/ItemBaseController.h"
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

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The stand-in's fixtures with the test's own clips beside its two: a
// 3-second clip, a minute's, one of zero length and a corrupt file named
// as MP4.
class ClipServer {
public:
    // The order matters: the service's data is copied first, the clips are added to that copy, and
    // the service is started on it last. The shared source folder is only read.
    ClipServer()
    {
        const QString source =
            QDir(QString::fromUtf8(qgetenv("TEPO_SHARED_DIR"))).filePath(QStringLiteral("service/data"));
        copyFolder(source, m_data.path());
        const QString video = m_data.filePath(QStringLiteral("media/video"));
        // Three seconds at 25 frames a second, in the pixel format that H.264 decoders widely
        // accept.
        m_made = TestClips::makeVideo(video + QStringLiteral("/three.mp4"),
                                      QStringLiteral("testsrc=size=320x180:rate=25:duration=3"),
                                      {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        // Skipped when the first clip failed, so one failure is enough to make the server not
        // ready. At 5 frames a second the whole minute is just 300 small frames.
        m_made = m_made && TestClips::makeVideo(video + QStringLiteral("/minute.mp4"),
                                                QStringLiteral("testsrc=size=160x90:rate=5:duration=60"),
                                                {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
        // Opening for writing is what creates the file; nothing is written, so it stays at zero
        // bytes.
        QFile empty(video + QStringLiteral("/empty.mp4"));
        empty.open(QIODevice::WriteOnly);
        QFile corrupt(video + QStringLiteral("/corrupt.mp4"));
        corrupt.open(QIODevice::WriteOnly);
        // The bytes may sit in the file object's buffer until it is destroyed at the end of this
        // constructor, which is still before a test can ask for the clip.
        corrupt.write(QByteArray(4096, 'x'));
        ServiceStandIn::Options options;
        options.dataDir = m_data.path();
        m_service = std::make_unique<ServiceStandIn>(options);
    }
    bool isReady() const { return m_made && m_service->isRunning(); }
    // Builds the address without looking for the file, so a name that does not exist is a valid
    // way to ask for a missing clip.
    QUrl clip(const QString &name) const { return m_service->url(QStringLiteral("/media/video/") + name); }

private:
    // Calls itself for each folder. Leaving out the dot entries is essential: "." would lead back
    // into the same folder without end.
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

    // Declared before the service, so in destruction the service would go first and its data
    // folder after it.
    QTemporaryDir m_data;
    bool m_made = false;
    std::unique_ptr<ServiceStandIn> m_service;
};

ClipServer &clips()
{
    // Made on the first call and shared by the tests of the process, so the clips are encoded
    // once. It is not deleted, so its destructor does not run among the static ones at exit.
    static ClipServer *server = new ClipServer;
    return *server;
}

// Videos (and pictures) as gallery items; the video's still is drawn on the spot.
class MixedItems : public GalleryItemsDataSource {
public:
    struct Entry {
        QUrl video; // empty: a picture
        // The default has the 16:9 shape of the test clips, so a video entry needs only its
        // address.
        QSize still{320, 180};
    };
    explicit MixedItems(QList<Entry> entries) : entries(std::move(entries)) {}
    int itemCount() const override { return int(entries.size()); }
    // Runs each time the gallery asks for an item, so names changed later reach the items asked
    // for after that. An index out of range gives a default entry, a picture item without a name.
    GalleryItem provideGalleryItem(int index) const override
    {
        const Entry entry = entries.value(index);
        // Drawn now and captured by value, so the fetch can run later without needing this data
        // source.
        const QImage still = PictureItems::picture(entry.still, index);
        auto fetch = [still](GalleryItem::FetchImageCompletion completion) {
            // Answers with nothing at once and with the picture from the main queue, so a page
            // first goes through its state without an image, as with a slow source.
            completion(std::nullopt);
            DispatchQueue::main().async([completion, still] { completion(still); });
        };
        GalleryItem item = entry.video.isEmpty() ? GalleryItem::image(fetch) : GalleryItem::video(fetch, entry.video);
        item.setAccessibleName(names.value(index));
        return item;
    }
    QList<Entry> entries;
    QStringList names;
};

// Real playback runs in real time: these tests wait on the player, with the
// animation clock stepped alongside.
bool waitFor(ManualAnimationDriver &driver, const std::function<bool()> &done, int timeoutMs = 20000)
{
    // The animation clock moves 20 ms at each check, whatever real time has passed, so it is no
    // measure of playback. Gives false when the time runs out; callers wrap it in an assertion so
    // that they don't read a state that was never reached.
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
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with clips
        // that were not made or a service that is down.
        ASSERT_TRUE(clips().isReady());
    }
    GalleryViewController *openVideos(QList<MixedItems::Entry> entries, int start = 0, GalleryConfiguration config = {})
    {
        // Kept in the fixture so that a test can change the names after opening. A later call
        // replaces it; a gallery opened before keeps the source it was given.
        mixed = std::make_shared<MixedItems>(std::move(entries));
        auto *gallery = new GalleryViewController(start, mixed, nullptr, nullptr, config);
        presentImageGallery(root, gallery);
        settle();
        return gallery;
    }
    VideoViewController *videoPage(GalleryViewController *gallery)
    {
        // Null when the page showing is not a video or there is none. The answer holds only until
        // the gallery turns a page, after which it has to be asked for again.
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
    // Page and scrubber must share one player, or a button on one would not show on the other.
    EXPECT_EQ(scrubber->player(), page->player());
    // The first page's play button fades in with the gallery.
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->embeddedPlayButton()), 1.0);
    EXPECT_DOUBLE_EQ(ViewState::alpha(scrubber), 1.0);
    // A landscape still gives a 16:9 area as large as fits.
    EXPECT_NEAR(page->scrollView()->zoomViewBoundsSize().width(), 375, 0.5);
    EXPECT_NEAR(page->scrollView()->zoomViewBoundsSize().height(), 375 * 9.0 / 16, 0.5);
    saveScreenshot(window.get(), QStringLiteral("video-before-play"));
    // With its still in place, the page still tells a screen reader it is a video.
    EXPECT_EQ(page->itemViewWidget()->accessibleName(), QStringLiteral("Video"));

    page->embeddedPlayButton()->click();
    ASSERT_TRUE(waitFor(driver, [&] { return scrubber->pauseButton()->isVisible(); }));
    // Gives the button's fade time to end; the playback wait above may have advanced the animation
    // clock by only a few steps.
    driver.advance(300ms);
    EXPECT_FALSE(page->embeddedPlayButton()->isVisible());
    EXPECT_FALSE(scrubber->playButton()->isVisible());
    // The still may go only once there is a frame to take its place, so the frame is awaited
    // before the still's alpha is read.
    ASSERT_TRUE(waitFor(driver, [&] { return !page->player()->currentFrame().isNull(); }));
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->videoView()->previewImageView()), 0.0);
    // The duration is optional and can arrive after playback has begun; the assertion guards the
    // dereference that follows.
    ASSERT_TRUE(waitFor(driver, [&] { return scrubber->duration().has_value(); }));
    EXPECT_NEAR(*scrubber->duration(), 3.0, 0.2);
    EXPECT_FALSE(page->failureLabel());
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
    // A running player below 2 seconds has gone back, since the clip had ended at about 3.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    EXPECT_LT(page->player()->currentTime(), 2.0);
}

TEST_F(VideoPageTest, PauseSeekAndTheStandInClipOverRanges)
{
    auto *gallery = openVideos({{clips().clip(QStringLiteral("kitchen-sarabande.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    VideoScrubber *scrubber = gallery->scrubber();
    scrubber->playButton()->click();
    // Waits for the duration as well as the start, because the seek below is worked out from it.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0 && scrubber->duration(); }));
    // Playing from the scrubber fades the big button rather than hiding it.
    driver.advance(350ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(page->embeddedPlayButton()), 0.0);
    scrubber->pauseButton()->click();
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() == 0; }));
    EXPECT_TRUE(scrubber->playButton()->isVisible());

    // Let go at the middle: the player goes to the whole second there.
    const double length = *scrubber->duration();
    // The slider counts in thousandths of the clip, so 500 is the middle. Setting the value moves
    // only the thumb and the label; the player follows when the seek is called.
    scrubber->scrubber()->setValue(500);
    // The label follows the thumb.
    EXPECT_EQ(scrubber->timeLabel()->text(), VideoScrubber::stringFromTimeInterval(length / 2));
    scrubber->seekToTime();
    // The target is the second rounded down: half of a 15-second clip is 7.5, so the player goes
    // to 7. It is paused, so the time does not run on while the test waits.
    ASSERT_TRUE(
        waitFor(driver, [&] { return std::abs(page->player()->currentTime() - std::floor(length / 2)) < 0.6; }));
}

TEST_F(VideoPageTest, BrokenClipsFailWithoutAHang)
{
    // Each settles (failed, or at worst loaded with nothing to play) and never plays.
    for (const QString name :
         {QStringLiteral("corrupt.mp4"), QStringLiteral("empty.mp4"), QStringLiteral("missing.mp4")}) {
        MediaPlayer player(clips().clip(name));
        // Leaving the unknown status is the proof that the clip does not hang; which status
        // follows is left open, as decoders differ. What must hold in each case is that there is
        // no duration.
        ASSERT_TRUE(waitFor(driver, [&] { return player.status() != MediaPlayer::Status::unknown; }))
            << name.toStdString();
        EXPECT_FALSE(player.duration()) << name.toStdString();
    }
    // Only web addresses reach the decoder.
    MediaPlayer local(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    // Checked without a wait: the address is refused while the player is being made, so no decoder
    // object exists.
    EXPECT_EQ(local.status(), MediaPlayer::Status::failed);
    EXPECT_EQ(local.mediaPlayer(), nullptr);

    // The page says so in place of its play button.
    auto *gallery = openVideos({{clips().clip(QStringLiteral("missing.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->status() == MediaPlayer::Status::failed; }));
    ASSERT_TRUE(page->failureLabel());
    EXPECT_TRUE(page->failureLabel()->isVisible());
    EXPECT_EQ(page->failureLabel()->text(), QStringLiteral("This video cannot be played."));
    EXPECT_FALSE(page->embeddedPlayButton()->isVisible());
    saveScreenshot(window.get(), QStringLiteral("video-cannot-play"));
}

// Without a media player module it can use (none there, one of an older
// interface, one that makes no player) a video page fails at once as for a
// clip it cannot play; once the module is where it belongs again, players work.
TEST_F(VideoPageTest, WithoutAUsableMediaModuleThePageSaysItCannotPlay)
{
    const QString installed = MediaPlayer::modulePath();
    ASSERT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
    QTemporaryDir empty;
    // The three ways a module can be unusable, in order: no file at that path, a file reporting
    // another interface version, and one of the right version that returns null. The two macros
    // must be string literals, as QStringLiteral joins them at compile time.
    for (const QString &module : {empty.filePath(QStringLiteral("tepo-media-player.so")),
                                  QStringLiteral(OLDER_MEDIA_MODULE), QStringLiteral(EMPTY_MEDIA_MODULE)}) {
        SCOPED_TRACE(module.toStdString());
        // Has to come before the gallery opens, since the page's player looks for its module when
        // it is made. The failed status is then there at once, with no wait.
        MediaPlayer::setModulePath(module);
        auto *gallery = openVideos({{clips().clip(QStringLiteral("three.mp4"))}});
        VideoViewController *page = videoPage(gallery);
        EXPECT_EQ(page->player()->status(), MediaPlayer::Status::failed);
        EXPECT_EQ(page->player()->mediaPlayer(), nullptr);
        EXPECT_FALSE(page->player()->errorString().isEmpty());
        ASSERT_TRUE(page->failureLabel());
        EXPECT_EQ(page->failureLabel()->text(), QStringLiteral("This video cannot be played."));
        EXPECT_FALSE(page->embeddedPlayButton()->isVisible());
        // A click from code reaches a hidden button too, as long as it is enabled, so both ways to
        // play are tried and the rate must stay at zero.
        page->embeddedPlayButton()->click();
        gallery->scrubber()->playButton()->click();
        EXPECT_EQ(page->player()->rate(), 0.0);
        gallery->dismiss(false);
    }

    // An empty path goes back to the installed module. The setting is shared by all players, so
    // later tests depend on this.
    MediaPlayer::setModulePath({});
    EXPECT_EQ(MediaPlayer::modulePath(), installed);
    MediaPlayer player(clips().clip(QStringLiteral("three.mp4")));
    // No gallery is involved here, so the animation clock needs no advancing.
    EXPECT_TRUE(runUntil([&] { return player.status() == MediaPlayer::Status::readyToPlay; }));
}

TEST_F(VideoPageTest, SliderKeysSeekAndTheThumbStaysWhereTheKeyPutIt)
{
    auto *gallery = openVideos({{clips().clip(QStringLiteral("minute.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    VideoScrubber *scrubber = gallery->scrubber();
    Slider *slider = scrubber->scrubber();
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->duration().has_value(); }));
    // Called by hand so that the scrubber takes in the player's duration before the first key,
    // rather than at some later reading.
    scrubber->update();
    const double length = *page->player()->duration();
    ASSERT_NEAR(length, 60, 0.5);
    // (value, seconds) after each key, from the start.
    const struct {
        Qt::Key key;
        int value;
    } presses[] = {
        {Qt::Key_Right, 83},                         // 5 s of 60
        {Qt::Key_Right, 166}, {Qt::Key_PageUp, 266}, // a tenth of the clip
        {Qt::Key_Left, 183},  {Qt::Key_PageDown, 83}, {Qt::Key_End, 1000}, {Qt::Key_Home, 0}, {Qt::Key_PageUp, 100},
    };
    slider->setFocus();
    for (const auto &press : presses) {
        QTest::keyClick(slider, press.key);
        EXPECT_EQ(slider->value(), press.value) << press.key;
        const double seconds = length * press.value / 1000;
        EXPECT_EQ(scrubber->timeLabel()->text(), VideoScrubber::stringFromTimeInterval(seconds)) << press.key;
        // Waits for each seek before the next key, so that every key is checked on its own and a
        // late seek cannot pass for the following one.
        ASSERT_TRUE(waitFor(driver, [&] { return std::abs(page->player()->currentTime() - seconds) < 0.6; }))
            << press.key;
    }

    // While it plays, a key moves the thumb ahead; the playback readings
    // that follow carry it on from there, never back to where playback was.
    scrubber->playButton()->click();
    // The last key left the clip at 6 seconds, so a time beyond 7 shows that it is really playing
    // on from there.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0 && page->player()->currentTime() > 7; }));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider, Qt::Key_PageUp);
    const int keyed = slider->value();
    // From 7 seconds the thumb stands at 116 or more, and three pages add 300, so 350 leaves some
    // margin.
    EXPECT_GT(keyed, 350);
    // Waits until playback is past the keyed position, then steps the clock by a second so that a
    // further reading reaches the slider. A reading from before the seek would have pulled the
    // thumb below the keyed value.
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->currentTime() > length * keyed / 1000 + 1.5; }));
    driver.advance(1s);
    EXPECT_GE(slider->value(), keyed);
}

namespace {

// Warnings of one logging category while it lives.
class CategoryWarnings {
public:
    // The message handler is a plain function pointer, so its lambda can capture nothing and the
    // state has to be static. Only one object may therefore live at a time: a second would clear
    // the lines of the first. The category's text is not copied and must outlive the object.
    explicit CategoryWarnings(const char *category)
    {
        s_category = category;
        s_lines.clear();
        // Messages that don't match are dropped, not passed on to the previous handler, so other
        // output is silent while the object lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (type == QtWarningMsg && context.category && qstrcmp(context.category, s_category) == 0)
                s_lines.append(text);
        });
    }
    ~CategoryWarnings() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time, at the wrong moment.
    CategoryWarnings(const CategoryWarnings &) = delete;
    CategoryWarnings &operator=(const CategoryWarnings &) = delete;
    const QStringList &lines() const { return s_lines; }

private:
    static inline const char *s_category = nullptr;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// The framework reports errors after which it plays on (a network hiccup
// once frames are there); only those that leave nothing to play fail.
TEST_F(VideoPageTest, OnlyErrorsThatLeaveNothingToPlayFailThePlayer)
{
    const QUrl clip = clips().clip(QStringLiteral("three.mp4"));
    MediaPlayer early(clip);
    // Ready but not yet playing: the player has nothing to show, so a network error here is final.
    ASSERT_TRUE(runUntil([&] { return early.status() == MediaPlayer::Status::readyToPlay; }));
    // What the framework reports reaches the player through the module.
    auto framework = [](const MediaPlayer &of) { return qobject_cast<QMediaPlayer *>(of.mediaPlayer()); };
    ASSERT_TRUE(framework(early));
    // Emitting the signal by hand stands for a real fault. The status is checked on the next line
    // without a wait, so the report has to get through within this call.
    Q_EMIT framework(early)->errorOccurred(QMediaPlayer::NetworkError, QStringLiteral("connection lost"));
    EXPECT_EQ(early.status(), MediaPlayer::Status::failed);

    MediaPlayer player(clip);
    player.play();
    // The frame is what makes the difference to the first player: the same kind of error now
    // leaves something to play.
    ASSERT_TRUE(runUntil([&] { return player.rate() != 0 && !player.currentFrame().isNull(); }));
    // Set up only after playback has started, so that warnings from loading the clip are not
    // counted in the exact number below.
    const CategoryWarnings warnings("tepo.platform.media");
    Q_EMIT framework(player)->errorOccurred(QMediaPlayer::NetworkError, QStringLiteral("connection reset"));
    EXPECT_EQ(player.status(), MediaPlayer::Status::readyToPlay);
    EXPECT_NE(player.rate(), 0);
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().front().contains(QLatin1String("connection reset")));
    const double at = player.currentTime();
    // An unchanged rate alone would not prove it; the time has to move on by half a second as
    // well.
    EXPECT_TRUE(runUntil([&] { return player.currentTime() > at + 0.5; })) << "playback went on";

    // A format error fails the player even with frames on screen, and its text becomes the
    // player's error text.
    Q_EMIT framework(player)->errorOccurred(QMediaPlayer::FormatError, QStringLiteral("cannot decode"));
    EXPECT_EQ(player.status(), MediaPlayer::Status::failed);
    EXPECT_EQ(player.rate(), 0);
    EXPECT_EQ(player.errorString(), QStringLiteral("cannot decode"));
}

TEST_F(VideoPageTest, MediaKeysThroughTheSessionBus)
{
    // Machines without a session bus, such as build containers, skip this test instead of failing
    // it.
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    auto *gallery = openVideos({{clips().clip(QStringLiteral("three.mp4"))}});
    VideoViewController *page = videoPage(gallery);
    const QString name = RemoteControlCenter::shared().busName();
    ASSERT_FALSE(name.isEmpty());
    // Sends the command from a separate process, as a desktop's media keys would come from
    // outside. Waiting through the event loop keeps this process able to handle the call
    // meanwhile; a blocking wait would not.
    auto send = [&](const QString &method) {
        QProcess dbus;
        dbus.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--dest=") + name,
                    RemoteControlCenter::mprisObjectPath(), QStringLiteral("org.mpris.MediaPlayer2.Player.") + method});
        return runUntil([&] { return dbus.state() == QProcess::NotRunning; }) && dbus.exitCode() == 0;
    };
    // The same command does both jobs: it starts a paused player and pauses a running one, so each
    // effect is awaited before the next is sent.
    ASSERT_TRUE(send(QStringLiteral("PlayPause")));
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
    EXPECT_TRUE(page->autoPlayStarted());
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    page->remoteControlReceived(RemoteControlEvent::togglePlayPause);
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() == 0; }));
    // Sent while paused: the rate staying at zero shows that this command does not start the
    // player.
    page->remoteControlReceived(RemoteControlEvent::nextTrack);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->player()->rate(), 0.0);
    // Takes the clip back to its beginning and plays it from there, although it was paused. The
    // limit of 1.5 seconds allows for the time until the rate is seen.
    page->remoteControlReceived(RemoteControlEvent::previousTrack);
    ASSERT_TRUE(waitFor(driver, [&] { return page->player()->rate() != 0; }));
    EXPECT_LT(page->player()->currentTime(), 1.5);

    // Leaving the page pauses it; the next page starts by itself once.
    gallery->page(1);
    settle(1000ms);
    VideoViewController *second = videoPage(gallery);
    // Both entries have the same address, so only the controllers tell the pages apart. The first
    // page is compared by pointer and not used again, as it may be gone by now.
    ASSERT_NE(second, page);
    EXPECT_TRUE(second->autoPlayStarted());
}

TEST(VideoScrubberText, TimeFormsAndNoDuration)
{
    // Fractions are cut off, not rounded, so 59.9 stays at 59. There is no field for hours: 3725
    // seconds are 1 hour, 2 minutes and 5 seconds, and show as 02:05.
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(59.9), QStringLiteral("00:59"));
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(61), QStringLiteral("01:01"));
    EXPECT_EQ(VideoScrubber::stringFromTimeInterval(3725), QStringLiteral("02:05"));
    VideoScrubber scrubber;
    EXPECT_EQ(scrubber.timeLabel()->text(), QStringLiteral("--:--"));
    // The scrubber is not on screen, so isVisible would be false for every button. isVisibleTo
    // asks instead whether a button would show if the scrubber did.
    EXPECT_TRUE(scrubber.playButton()->isVisibleTo(&scrubber));
    EXPECT_FALSE(scrubber.pauseButton()->isVisibleTo(&scrubber));
    EXPECT_FALSE(scrubber.replayButton()->isVisibleTo(&scrubber));
    // No player: the buttons do nothing and nothing changes.
    scrubber.setPlayer(nullptr);
    scrubber.play();
    scrubber.update();
    EXPECT_EQ(scrubber.timeLabel()->text(), QStringLiteral("--:--"));

    // A component at full strength comes down to 0.4, for white in all three and for red in the
    // one. The track's colour below is this same shade of the tint.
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
    // Widened before the grid opens, as its cell size depends on the width: three cells of 122
    // take 366 of the 390 points and leave 24 for the gaps.
    window->resize(390, 700);
    settle(100ms);
    gallery->thumbnailsButton()->click();
    settle(500ms);
    auto *grid = qobject_cast<ThumbnailsViewController *>(gallery->presentedViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->layout().itemSize, QSizeF(122, 122));
    // The gallery's close button, copied, in the same place.
    ASSERT_TRUE(grid->closeButton);
    // The button ends at 324 + 50 = 374, 16 points from the right edge of the window.
    EXPECT_EQ(grid->closeButton->geometry(), QRect(324, 8, 50, 50));
    // Cells exist only once the layout has run, so it is forced before one is asked for. The wait
    // after it lets the cell's picture arrive from the main queue.
    grid->collectionView()->layoutIfNeeded();
    settle(200ms);
    auto *cell = static_cast<ThumbnailCell *>(grid->collectionView()->cellForItem(IndexPath{0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->image().isNull());
    saveScreenshot(window.get(), QStringLiteral("thumbnails-grid"));

    int chosen = -1;
    // The gallery's own handler is taken out first and called from the new one, so the test can
    // watch the choice without stopping the jump. Calling through the grid's member instead would
    // recurse.
    auto select = grid->onItemSelected;
    grid->onItemSelected = [&](int index) {
        chosen = index;
        select(index);
    };
    // After this the grid is on its way out, so the checks below look only at the gallery.
    grid->didSelectItem(*grid->collectionView(), IndexPath{0, 2});
    settle(1000ms);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(gallery->presentedViewController(), nullptr);
    EXPECT_EQ(gallery->currentIndex, 2);
}

// Controls nobody sees are neither in the focus chain nor shown to a screen
// reader; a picture is named by what its presenter says it shows.
TEST_F(VideoPageTest, OnPicturePagesTheVideoControlsAreGoneAndPicturesHaveTheirNames)
{
    auto *gallery =
        openVideos({{clips().clip(QStringLiteral("three.mp4"))}, {QUrl(), {600, 400}}, {QUrl(), {600, 400}}});
    // Set after opening, so it counts only for items the gallery asks for from here on. The last
    // name is left empty to get the fallback, "Image 3 of 3", made from position and count.
    mixed->names = {QString(), QStringLiteral("Gulls over the harbour"), QString()};
    VideoScrubber *scrubber = gallery->scrubber();
    EXPECT_TRUE(scrubber->isVisible());
    QTest::keyClick(gallery->view(), Qt::Key_Right);
    settle();
    ASSERT_EQ(gallery->currentIndex, 1);
    EXPECT_FALSE(scrubber->isVisible());
    EXPECT_FALSE(scrubber->scrubber()->isVisible());
    // Tab goes round the gallery's buttons and never lands on the slider.
    QWidget *start = QApplication::focusWidget();
    // The focus chain is a ring, so the walk ends when it is back at its start. With no focused
    // widget the loop does not run at all.
    for (QWidget *next = start ? start->nextInFocusChain() : nullptr; next && next != start;
         next = next->nextInFocusChain()) {
        // Hidden widgets stay in Qt's chain and Tab skips them, so only those that Tab could
        // really stop at are checked.
        if (next->isVisible() && next->focusPolicy() & Qt::TabFocus)
            EXPECT_FALSE(scrubber->isAncestorOf(next)) << next->metaObject()->className();
    }
    auto *picture = qobject_cast<ItemBaseController *>(gallery->viewControllers().value(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->itemViewWidget()->accessibleName(), QStringLiteral("Gulls over the harbour"));
    QTest::keyClick(gallery->view(), Qt::Key_Right);
    settle();
    // Asked for again because the page has turned; the earlier controller is that of the second
    // picture.
    picture = qobject_cast<ItemBaseController *>(gallery->viewControllers().value(0));
    EXPECT_EQ(picture->itemViewWidget()->accessibleName(), QStringLiteral("Image 3 of 3"));

    // Back on the video, the controls come back.
    gallery->page(0);
    settle();
    // Visibility alone is not enough: a scrubber left at alpha 0 by the page turn would count as
    // visible and still not be seen.
    EXPECT_TRUE(scrubber->isVisible());
    EXPECT_DOUBLE_EQ(ViewState::alpha(scrubber), 1.0);
}
