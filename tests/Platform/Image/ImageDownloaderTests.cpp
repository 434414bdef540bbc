#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ImageDownloader.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/ServiceStandIn.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

using Code = ImageDownloader::Error::Code;

// Declared first in each test, so it is destroyed last: the service and the directory outlive the
// downloaders that use them. The cache directory is a subdirectory that does not exist yet, which
// leaves its creation and its permissions to the downloader.
struct Fixture {
    Fixture() { options.diskCacheDirectory = dir.path() + QStringLiteral("/images"); }
    // Waits for one answer.
    Result<QImage> load(ImageDownloader &downloader, const QUrl &url)
    {
        std::optional<Result<QImage>> answer;
        downloader.retrieveImage(url, [&](Result<QImage> result) { answer = result; });
        EXPECT_FALSE(answer) << "answers come later, never inside the call";
        // A timeout is recorded as a failure but does not stop the function, which must return
        // something. The generic failure below then stands in for the missing answer, so callers
        // never read an empty optional.
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(Result<QImage>::failure(AnyError()));
    }
    int requestsFor(const QString &path) const { return int(service.requests(path).size()); }

    ServiceStandIn service;
    QTemporaryDir dir;
    ImageDownloader::Options options;
};

// Gives no code both for a success and for an error of another type, so a comparison with an
// expected code fails in either case.
std::optional<Code> codeOf(const Result<QImage> &result)
{
    if (result.has_value() || !result.error().is<ImageDownloader::Error>())
        return std::nullopt;
    return result.error().as<ImageDownloader::Error>()->code;
}

// A provider that counts its calls and answers from a pool thread.
struct CountingProvider {
    QString key;
    QByteArray bytes;
    // Copies of the provider share this counter, so the test can read the count from its own
    // object whichever copy is asked. It also lets the const data() count.
    std::shared_ptr<std::atomic_int> calls = std::make_shared<std::atomic_int>(0);
    QString cacheKey() const { return key; }
    void data(ImageDataProvider::Handler handler) const
    {
        ++*calls;
        // The block takes its own copy of the bytes, so it does not depend on the provider still
        // being there when it runs. Empty bytes select the failure, whose error is a plain
        // QString.
        DispatchQueue::global().async([handler, bytes = bytes] {
            if (bytes.isEmpty())
                handler(Result<QByteArray>::failure(QStringLiteral("no still")));
            else
                handler(Result<QByteArray>::success(bytes));
        });
    }
};

// The fill is needed because a new QImage has uninitialized pixels. One flat colour also keeps the
// PNG small.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ImageDownloader, DownloadsOnceAndServesFromMemoryThenDisk)
{
    Fixture f;
    ASSERT_TRUE(f.service.isRunning());
    const QUrl url = f.service.url("/media/photo-30x20.png");
    {
        // The scope ends this downloader, and its memory cache with it, before a second one opens
        // the same directory.
        ImageDownloader downloader(f.options);
        const Result<QImage> first = f.load(downloader, url);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->size(), QSize(30, 20));
        EXPECT_TRUE(downloader.cachedImage(ImageDownloader::cacheKey(url)));
        EXPECT_TRUE(f.load(downloader, url).has_value());
    }
    // The file is named by the hash of its key, not by anything of the address.
    const QString hashed = QString::fromLatin1(
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(QFileInfo::exists(f.options.diskCacheDirectory + "/" + hashed));
    // Only the owner may read what was fetched.
    EXPECT_EQ(int(QFileInfo(f.options.diskCacheDirectory + "/" + hashed).permissions() & 0x7777),
              int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    // A directory also needs the execute right to be entered, so the expected value is 0x7700,
    // mode 0700.
    EXPECT_EQ(int(QFileInfo(f.options.diskCacheDirectory).permissions() & 0x7777),
              int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser));

    // A new downloader has an empty memory but finds the file.
    ImageDownloader later(f.options);
    EXPECT_FALSE(later.cachedImage(ImageDownloader::cacheKey(url)));
    const Result<QImage> fromDisk = f.load(later, url);
    ASSERT_TRUE(fromDisk.has_value());
    EXPECT_EQ(fromDisk->size(), QSize(30, 20));
    // Three loads, one request: the second was answered from memory and the third from disk.
    EXPECT_EQ(f.requestsFor("/media/photo-30x20.png"), 1);
}

TEST(ImageDownloader, FailuresAreReportedAndNotCached)
{
    Fixture f;
    f.options.maximumDownloadSize = 2000;
    f.options.timeout = 300ms;
    ImageDownloader downloader(f.options);
    // The service holds this answer for 2000 ms, far beyond the 300 ms timeout, so the downloader
    // has to give up by itself.
    f.service.control("delay", QUrlQuery{{"path", "/media/slow-10x10.png"}, {"ms", "2000"}});
    struct Case {
        const char *what;
        QUrl url;
        Code code;
    };
    // Each address has to fail for its own reason. The 800 x 800 picture must take more than the
    // 2000 bytes allowed above, while the JSON file has to stay within them to be reported as not
    // an image.
    const Case cases[] = {
        {"not http", QUrl("file:///etc/hostname"), Code::unsupportedURL},
        {"ftp", QUrl("ftp://127.0.0.1/a.png"), Code::unsupportedURL},
        {"missing", f.service.url("/media/missing.jpg"), Code::httpStatus},
        {"not an image", f.service.url("/discover-categories.json"), Code::notAnImage},
        {"too large", f.service.url("/media/big-800x800.png"), Code::tooLarge},
        {"too slow", f.service.url("/media/slow-10x10.png"), Code::timedOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Result<QImage> result = f.load(downloader, c.url);
        EXPECT_EQ(codeOf(result), c.code);
        EXPECT_FALSE(downloader.cachedImage(ImageDownloader::cacheKey(c.url)));
    }
    // A directory that was never created also lists as empty, so this holds whether or not the
    // downloader made one.
    EXPECT_TRUE(QDir(f.options.diskCacheDirectory).entryList(QDir::Files).isEmpty());
}

TEST(ImageDownloader, WaitersShareOneFetchAndCancelledOnesHearNothing)
{
    Fixture f;
    ImageDownloader downloader(f.options);
    // The delay keeps the fetch under way while the other two waiters join it and the second one
    // is cancelled.
    f.service.control("delay", QUrlQuery{{"path", "/media/shared-12x12.png"}, {"ms", "300"}});
    const QUrl url = f.service.url("/media/shared-12x12.png");
    int kept = 0;
    int cancelledCalls = 0;
    // Only successes are counted, so kept reaches 2 only when both remaining waiters have received
    // an image.
    auto first = downloader.retrieveImage(url, [&](Result<QImage> r) { kept += r.has_value(); });
    auto second = downloader.retrieveImage(url, [&](Result<QImage>) { ++cancelledCalls; });
    auto third = downloader.retrieveImage(url, [&](Result<QImage> r) { kept += r.has_value(); });
    second->cancel();
    ASSERT_TRUE(runUntil([&] { return kept == 2; }));
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(f.requestsFor("/media/shared-12x12.png"), 1);

    // Cancelling every waiter stops the fetch: nothing is kept.
    const QUrl dropped = f.service.url("/media/dropped-12x12.png");
    // Cancelled in the same statement that starts it, before the event loop can run. Dropping the
    // returned object would not be enough to cancel: load() drops it and still gets its answer.
    downloader.retrieveImage(dropped, [&](Result<QImage>) { ++cancelledCalls; })->cancel();
    // The cache lookup on the worker is over; a fetch that went on anyway is
    // let through to its answer, its decoding and its storing.
    ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    letLateEventsArrive();
    // Whether a request still went out depends on timing. If it did, the test waits for the
    // service's answer and for the work that follows it; checking sooner could pass only because a
    // wrong callback or cache entry had not come yet.
    if (f.requestsFor("/media/dropped-12x12.png") > 0) {
        ASSERT_TRUE(runUntil([&] { return f.service.hasAnswered("/media/dropped-12x12.png"); }));
        letLateEventsArrive();
        ASSERT_TRUE(drainGlobalQueueAndMainQueue());
    }
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_FALSE(downloader.cachedImage(ImageDownloader::cacheKey(dropped)));
}

TEST(ImageDownloader, ProvidersAreAskedOnlyOnAMissOfTheirKey)
{
    Fixture f;
    ImageDownloader downloader(f.options);
    // The key only looks like an address: the picture comes from the bytes beside it, and the key
    // is used unchanged for the lookup in cachedImage() below.
    CountingProvider still{"http://example.invalid/clip.mp4_(500.0, 500.0)", pngOf({50, 25})};
    const ImageDataProvider provider = ImageDataProvider::from(still);
    // The second round must be answered from the cache, which the call count of 1 after the loop
    // proves.
    for (int round = 0; round < 2; ++round) {
        std::optional<Result<QImage>> answer;
        downloader.retrieveImage(provider, [&](Result<QImage> r) { answer = r; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->size(), QSize(50, 25));
    }
    EXPECT_EQ(*still.calls, 1);
    EXPECT_TRUE(downloader.cachedImage(still.key));

    // Its error comes through, as a provider error.
    CountingProvider broken{"broken_(500.0, 500.0)", {}};
    std::optional<Result<QImage>> answer;
    downloader.retrieveImage(ImageDataProvider::from(broken), [&](Result<QImage> r) { answer = r; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(codeOf(*answer), Code::provider);
    // The provider's error is wrapped, not replaced: the outer error carries the code, and
    // providerError still holds the original QString.
    EXPECT_EQ(*answer->error().as<ImageDownloader::Error>()->providerError.as<QString>(), "no still");
}

TEST(ImageDownloader, TheDiskCacheStaysWithinItsLimit)
{
    Fixture f;
    f.options.diskSizeLimit = 20000;
    ImageDownloader downloader(f.options);
    qint64 oneFile = 0;
    for (int i = 0; i < 30; ++i) {
        const QUrl url = f.service.url(QStringLiteral("/media/tile%1-120x120.png").arg(i));
        ASSERT_TRUE(f.load(downloader, url).has_value());
        qint64 total = 0;
        const QFileInfoList files = QDir(f.options.diskCacheDirectory).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files)
            total += file.size();
        if (i == 0)
            oneFile = total;
        // Checked after every load and not just at the end, so the limit must already hold once an
        // answer has been delivered.
        EXPECT_LE(total, f.options.diskSizeLimit);
    }
    ASSERT_GT(oneFile, 0);
    // 30 * oneFile below 100000 means a tile takes at most 3333 bytes, so six tiles of that size
    // fit within the limit of 20000.
    ASSERT_LT(oneFile * 30, 100000) << "the images should be small";
    // The newest stays.
    const QString newest = QString::fromLatin1(
        QCryptographicHash::hash(f.service.url("/media/tile29-120x120.png").toString(QUrl::FullyEncoded).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
    EXPECT_TRUE(QFileInfo::exists(f.options.diskCacheDirectory + "/" + newest));
}

TEST(ImageDownloader, DecodesAtTheDrawnSizeNeverLargerAndSharesOneFetchAcrossSizes)
{
    Fixture f;
    ImageDownloader downloader(f.options);
    const QUrl url = f.service.url("/media/wide-600x400.png");
    using Drawn = ImageDownloader::DrawnSize;
    // Fill scales by the larger of the two ratios and fit by the smaller, never above 1. For 600 x
    // 400 in a 144 x 144 tile the ratios are 0.24 and 0.36: fill gives 216 x 144 and fit 144 x 96.
    // For 1000 x 1000 the larger ratio is 2.5, so the picture keeps its size.
    const struct {
        const char *what;
        Drawn drawn;
        QSize decoded;
    } cases[] = {
        {"full", Drawn{}, QSize(600, 400)},
        {"tile, filled", Drawn{QSize(144, 144), Drawn::Mode::fill}, QSize(216, 144)},
        {"tile, fitted", Drawn{QSize(144, 144), Drawn::Mode::fit}, QSize(144, 96)},
        {"wide strip, filled", Drawn{QSize(432, 240), Drawn::Mode::fill}, QSize(432, 288)},
        {"larger than the picture", Drawn{QSize(1000, 1000), Drawn::Mode::fill}, QSize(600, 400)},
        {"as wide, less high", Drawn{QSize(600, 100), Drawn::Mode::fill}, QSize(600, 400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Result<QImage>> answer;
        downloader.retrieveImage(url, c.drawn, [&](Result<QImage> r) { answer = r; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->size(), c.decoded);
        // The memory cache is asked with the drawn size as well as the key, and must hold the
        // picture just as it was decoded for that size.
        const auto cached = downloader.cachedImage(ImageDownloader::cacheKey(url), c.drawn);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->size(), c.decoded);
    }
    // One download; every other size was decoded from the disk copy.
    EXPECT_EQ(f.requestsFor("/media/wide-600x400.png"), 1);

    // A picture asked for only small is in memory only small.
    const QUrl other = f.service.url("/media/other-600x400.png");
    const Drawn tile{QSize(144, 144)};
    std::optional<Result<QImage>> answer;
    downloader.retrieveImage(other, tile, [&](Result<QImage> r) { answer = r; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    // Without a drawn size the lookup means the whole picture, so the tile in memory must not be
    // handed out for it.
    EXPECT_FALSE(downloader.cachedImage(ImageDownloader::cacheKey(other)));
    EXPECT_TRUE(downloader.cachedImage(ImageDownloader::cacheKey(other), tile));
    // The whole picture for a page that holds it itself: from the disk, and
    // not kept in memory.
    answer.reset();
    // The answer was cleared first; otherwise the wait below would end at once with the tile's
    // result.
    downloader.retrieveImage(
        other, Drawn{}, [&](Result<QImage> r) { answer = r; }, ImageDownloader::Keep::notInMemory);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->size(), QSize(600, 400));
    EXPECT_FALSE(downloader.cachedImage(ImageDownloader::cacheKey(other)));
    // The first request was only for a tile, yet the whole picture could be read later without a
    // second download, so the disk copy must be the full one.
    EXPECT_EQ(f.requestsFor("/media/other-600x400.png"), 1);
}

TEST(ImageDownloader, APhotoTurnedByItsOrientationIsScaledUpright)
{
    Fixture f;
    ImageDownloader downloader(f.options);
    // Stored 400 x 100 and marked to be shown turned a quarter: upright it is 100 x 400.
    QImage stored(400, 100, QImage::Format_RGB32);
    stored.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // For a JPEG this records the turn as orientation metadata; the pixels stay stored as 400 x
    // 100.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(stored));
    CountingProvider photo{"turned.jpg", jpeg};
    // The box applies to the upright 100 x 400, and the mode is fill when none is given. For 50 x
    // 100 the ratios are 0.5 and 0.25, so fill gives 50 x 200 and fit 25 x 100. Measured against
    // the stored 400 x 100, fill would have a ratio of 1 and not shrink the picture at all.
    const struct {
        ImageDownloader::DrawnSize drawn;
        QSize decoded;
    } cases[] = {
        {{}, QSize(100, 400)},
        {{QSize(50, 100)}, QSize(50, 200)},
        {{QSize(50, 100), ImageDownloader::DrawnSize::Mode::fit}, QSize(25, 100)},
    };
    for (const auto &c : cases) {
        std::optional<Result<QImage>> answer;
        downloader.retrieveImage(ImageDataProvider::from(photo), c.drawn, [&](Result<QImage> r) { answer = r; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->size(), c.decoded) << c.drawn.pixels.width();
    }
    EXPECT_EQ(*photo.calls, 1);
}
