#include "Platform/Core/ImageDownloader.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/PrivateFile.h"
#include "Platform/Core/URLSession.h"
#include "Platform/Core/URLSessionDataTask.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Hashing turns a key of any length, slashes included, into a 64-character file name.
QString fileFor(const QString &directory, const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return directory + QLatin1Char('/') + QString::fromLatin1(hash);
}

// Upright, and straight at the drawn size when one is asked: the reader
// scales while decoding (JPEG's own reduced decoding), so the full-size
// picture never exists in memory. Any thread.
QImage decode(const QByteArray &data, const ImageDownloader::DrawnSize &drawn)
{
    // QBuffer needs a mutable array that outlives the reader; this copy shares its bytes with the
    // argument.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!drawn.isFull()) {
        // The scaled size applies to the stored picture, before it is turned upright.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        // The reader reports the size before turning. A stored 4000x3000 picture that is shown
        // turned counts as 3000x4000; fitted into 300x300 it becomes 225x300, which is turned back
        // to 300x225 for the reader. With no valid size it is decoded in full.
        QSize stored = reader.size();
        if (stored.isValid()) {
            QSize wanted = drawn.decodedSize(turned ? stored.transposed() : stored);
            if (turned)
                wanted.transpose();
            if (wanted != stored)
                reader.setScaledSize(wanted);
        }
    }
    return reader.read();
}

// Past the limit, removes the least recently used files until the folder
// is at 90% of it, so trims stay rare; gives what is left. Pool thread.
qint64 trim(const QString &directory, qint64 limit)
{
    // Sorting by time puts the newest first, hence the reversal. A disk hit renews the
    // modification time, so this order is the order of last use.
    const QFileInfoList oldestFirst =
        QDir(directory).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &file : oldestFirst)
        total += file.size();
    if (total <= limit)
        return total;
    // With a limit of 1000 bytes, files go until 900 or fewer are left. A limit of 0 leaves no
    // bytes at all.
    const qint64 target = limit - limit / 10;
    for (const QFileInfo &file : oldestFirst) {
        if (total <= target)
            break;
        // A file that cannot be removed still counts, so the loop goes on to the next one.
        if (QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
    return total;
}

} // namespace

QSize ImageDownloader::DrawnSize::decodedSize(QSize source) const
{
    if (isFull() || source.isEmpty())
        return source;
    // For a 4000x3000 source and a 300x300 box, fill gives 400x300, which covers the box, and fit
    // gives 300x225, which lies inside it.
    const QSize scaled =
        source.scaled(pixels, mode == Mode::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Pictures are not enlarged: 200x100 fitted into 300x300 would become 300x150, so the source
    // size is kept.
    if (scaled.width() >= source.width() || scaled.height() >= source.height())
        return source;
    // A very flat picture can round down to nothing: 10000x10 fitted into 100x100 gives 100x0,
    // which becomes 100x1.
    return scaled.expandedTo(QSize(1, 1));
}

// A key at 300 by 200 pixels in fill mode gets " @300x200 fill" added. The numbers are filled in
// before the key is joined on, so percent signs in an address stay as they are.
QString ImageDownloader::cacheKey(const QString &key, const DrawnSize &size)
{
    if (size.isFull())
        return key;
    // A space never occurs in an encoded address.
    return key + QStringLiteral(" @%1x%2 %3")
                     .arg(size.pixels.width())
                     .arg(size.pixels.height())
                     .arg(size.mode == DrawnSize::Mode::fill ? QLatin1String("fill") : QLatin1String("fit"));
}

void ImageDownloader::Task::cancel()
{
    if (m_cancelled)
        return;
    // Set before the owner is told, because a completion already queued on the main queue checks
    // only this flag.
    m_cancelled = true;
    if (m_owner)
        m_owner->cancel(m_key, m_id);
}

namespace {

// Twice the device pixels of the largest screen: every picture rows can show
// at once, with room for those just scrolled past. Between 4 and 32 MiB;
// the default without screens.
qint64 memoryCostLimitForScreens()
{
    constexpr qint64 mebibyte = 1024 * 1024;
    qint64 pixels = 0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QSizeF size = QSizeF(screen->size()) * screen->devicePixelRatio();
            pixels = std::max(pixels, qint64(size.width()) * qint64(size.height()));
        }
    }
    if (pixels == 0)
        return ImageDownloader::Options{}.memoryCostLimit;
    return std::clamp(2 * pixels * 4, 4 * mebibyte, 32 * mebibyte);
}

} // namespace

ImageDownloader &ImageDownloader::shared()
{
    static QPointer<ImageDownloader> instance;
    if (!instance) {
        Options options;
        options.memoryCostLimit = memoryCostLimitForScreens();
        instance = new ImageDownloader(options, nullptr, QCoreApplication::instance());
    }
    return *instance;
}

void ImageDownloader::boundAllocator()
{
#ifdef __GLIBC__
    // Pictures are decoded on many pool threads at once, and glibc gives each
    // such thread an arena of its own that keeps the pages it freed: a few
    // shared arenas keep that bounded. glibc fixes its own limit (eight
    // arenas a core) once a ninth arena is made, and the program's threads
    // make more than that before its first window is up: the bound holds
    // only when set before any thread starts. Four rather than two: the
    // start's own threads (the font and keychain warm-ups, the X and D-Bus
    // readers) seldom share the interface thread's arena then, where with
    // two the first rows came about 4 % later. Blocks of 256 KiB and more (decoded
    // pictures, full-size ones before scaling) are mapped on their own and
    // handed back as soon as they are freed, instead of the threshold
    // growing with the largest block freed so far.
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// The disk total starts at -1, meaning unknown, until the first write lists the folder. It is held
// by a shared pointer because pool jobs may outlive the downloader.
ImageDownloader::ImageDownloader(Options options, URLSession *session, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_session(session),
      m_diskBytes(std::make_shared<std::atomic<qint64>>(-1))
{
    m_directory = m_options.diskCacheDirectory.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images")
                      : m_options.diskCacheDirectory;
    // With a limit of 0 the maximum cost is 1, so images of more than one byte are not kept.
    m_memory.setMaxCost(std::max<qint64>(1, m_options.memoryCostLimit));
    m_heapTrim.setSingleShot(true);
    // A negative delay turns trimming off, which is checked where the timer is started; here it
    // only has to be a valid interval.
    m_heapTrim.setInterval(std::max<std::chrono::milliseconds>(m_options.heapTrimDelay, std::chrono::milliseconds(0)));
    connect(&m_heapTrim, &QTimer::timeout, this, [this] {
        m_heapTrimRunning = true;
        // The downloader may go while the trim runs, so this pointer is tested only back on the
        // main thread.
        QPointer<ImageDownloader> self = this;
        // Off the main thread: a trim walks the whole heap.
        DispatchQueue::global(DispatchQueue::QoS::utility).async([self] {
#ifdef __GLIBC__
            // Decoders free large buffers in the pool threads' arenas; glibc
            // keeps those pages until asked.
            malloc_trim(0);
#endif
            DispatchQueue::main().async([self] {
                if (!self)
                    return;
                self->m_heapTrimRunning = false;
                Q_EMIT self->heapTrimmed();
            });
        });
    });
}

// Stops the running transfers without calling their waiters; results that arrive later find the
// downloader gone and are dropped.
ImageDownloader::~ImageDownloader()
{
    for (const auto &pending : std::as_const(m_pending)) {
        if (pending->task)
            pending->task->cancel();
    }
}

std::optional<QImage> ImageDownloader::cachedImage(const QString &key) const
{
    // The key must include the size suffix. The returned copy shares the pixels and stays valid
    // after the cache drops its own.
    if (const QImage *image = m_memory.object(key))
        return *image;
    return std::nullopt;
}

void ImageDownloader::clearMemoryCache()
{
    m_memory.clear();
}

void ImageDownloader::clearDiskCache()
{
    QDir dir(m_directory);
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        dir.remove(name);
    // Storing 0 rather than -1 spares the next write a listing of the folder.
    m_diskBytes->store(0);
}

void ImageDownloader::insertInMemory(const QString &key, const QImage &image)
{
    const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
    // The cache owns the inserted copy. An image dearer than the whole cache is skipped, as it
    // would be deleted at once.
    if (cost <= m_memory.maxCost())
        m_memory.insert(key, new QImage(image), cost);
}

std::shared_ptr<ImageDownloader::Task> ImageDownloader::retrieveImage(const QUrl &url, const DrawnSize &size,
                                                                      Completion completion, Keep keep)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // A refusal arrives like any other result, later and on the main queue, so a completion
        // does not run inside this call and can still be cancelled.
        auto task = std::shared_ptr<Task>(new Task(this, cacheKey(cacheKey(url), size), m_nextId++));
        DispatchQueue::main().async([task, completion = std::move(completion)] {
            if (!task->isCancelled() && completion)
                completion(Result<QImage>::failure(Error{Error::Code::unsupportedURL}));
        });
        return task;
    }
    QPointer<ImageDownloader> self = this;
    const Options options = m_options;
    Fetch fetch = [self, url, options](std::function<void(Result<QByteArray>)> done) {
        URLSession &session = self && self->m_session ? *self->m_session : URLSession::shared();
        URLRequest request(url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, options.timeout);
        request.maximumBodySize = options.maximumDownloadSize;
        auto task =
            session.dataTask(request, [done](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                                             std::optional<URLError> error) {
                if (error) {
                    Error failure{Error::Code::transport};
                    // The session's own code is kept even when the error is narrowed to too large
                    // or timed out below.
                    failure.urlErrorCode = int(error->code);
                    if (error->code == URLError::Code::dataLengthExceedsMaximum)
                        failure.code = Error::Code::tooLarge;
                    else if (error->code == URLError::Code::timedOut)
                        failure.code = Error::Code::timedOut;
                    done(Result<QByteArray>::failure(failure));
                    return;
                }
                // An answer without a response counts as status 0 and so fails as an HTTP error.
                const int status = response ? response->statusCode() : 0;
                if (status < 200 || status > 299) {
                    Error failure{Error::Code::httpStatus};
                    failure.status = status;
                    done(Result<QByteArray>::failure(failure));
                    return;
                }
                // An empty body passes here as success and fails later, in decoding, as not an
                // image.
                done(Result<QByteArray>::success(data.value_or(QByteArray())));
            });
        task->resume();
        return task;
    };
    return retrieve(cacheKey(url), size, std::move(fetch), std::move(completion), keep);
}

std::shared_ptr<ImageDownloader::Task> ImageDownloader::retrieveImage(const ImageDataProvider &provider,
                                                                      const DrawnSize &size, Completion completion,
                                                                      Keep keep)
{
    Fetch fetch = [provider](std::function<void(Result<QByteArray>)> done) {
        // The pending entry stays until the provider answers, and later requests for the same key
        // join it meanwhile.
        provider.data([done](Result<QByteArray> result) {
            if (!result) {
                Error failure{Error::Code::provider};
                failure.providerError = result.error();
                done(Result<QByteArray>::failure(failure));
                return;
            }
            done(std::move(result));
        });
        // With no task to return, cancelling drops the waiters but does not stop the provider;
        // data it still delivers is decoded and written to disk.
        return std::shared_ptr<URLSessionDataTask>();
    };
    return retrieve(provider.cacheKey(), size, std::move(fetch), std::move(completion), keep);
}

std::shared_ptr<ImageDownloader::Task> ImageDownloader::retrieve(const QString &sourceKey, const DrawnSize &size,
                                                                 Fetch fetch, Completion completion, Keep keep)
{
    // Two sizes of one source have different keys here, so they load separately even when asked
    // for together.
    const QString key = cacheKey(sourceKey, size);
    auto task = std::shared_ptr<Task>(new Task(this, key, m_nextId++));
    if (const QImage *image = m_memory.object(key)) {
        // The image is copied now, so it may leave the cache before the completion runs.
        DispatchQueue::main().async([task, image = *image, completion = std::move(completion)] {
            if (!task->isCancelled() && completion)
                completion(Result<QImage>::success(image));
        });
        return task;
    }
    if (auto pending = m_pending.value(key)) {
        pending->waiters.append({task->m_id, std::move(completion)});
        // One waiter that wants the image in memory is enough, and its cancelling does not undo
        // this.
        pending->keep |= keep == Keep::inMemory;
        return task;
    }
    auto pending = std::make_shared<Pending>();
    pending->waiters.append({task->m_id, std::move(completion)});
    pending->keep = keep == Keep::inMemory;
    m_pending.insert(key, pending);

    QPointer<ImageDownloader> self = this;
    // Once this call returns, the map is what keeps the entry alive. When the last waiter cancels,
    // the entry goes and late results can no longer reach it, nor a newer entry under the same
    // key.
    std::weak_ptr<Pending> weakPending = pending;
    const QString path = fileFor(m_directory, sourceKey);
    const QString directory = m_directory;
    const qint64 diskLimit = m_options.diskSizeLimit;
    auto diskBytes = m_diskBytes;

    // Hands the outcome to the main queue, to the fetch it belongs to.
    auto finish = [self, key, weakPending](Result<QImage> result) {
        DispatchQueue::main().async([self, key, weakPending, result = std::move(result)] {
            if (self)
                self->fetched(key, weakPending.lock(), result);
        });
    };
    // Decodes fetched data and keeps it on disk. Any thread.
    auto decodeAndStore = [finish, path, directory, diskLimit, diskBytes, size](Result<QByteArray> data) {
        // The data may arrive on any thread, the main one included, so decoding is moved to the
        // pool.
        DispatchQueue::global(DispatchQueue::QoS::userInitiated)
            .async([finish, path, directory, diskLimit, diskBytes, size, data] {
                if (!data.has_value()) {
                    finish(Result<QImage>::failure(data.error()));
                    return;
                }
                const QByteArray &bytes = *data;
                const QImage image = decode(bytes, size);
                // Decoding comes before writing, so data that is not an image does not reach the
                // disk.
                if (image.isNull()) {
                    finish(Result<QImage>::failure(Error{Error::Code::notAnImage}));
                    return;
                }
                // A failed write costs only the disk copy; the image is still delivered. With 990
                // bytes known, a 20-byte file and a limit of 1000, the sum of 1010 starts a trim.
                // Overwriting a file adds its size again, so the total is an estimate that the
                // next trim corrects.
                if (PrivateFile::makeFolder(directory) && PrivateFile::write(path, bytes)) {
                    // The folder is listed only when the running total is
                    // unknown or passes the limit.
                    if (diskBytes->load() < 0)
                        diskBytes->store(trim(directory, diskLimit));
                    else if (diskBytes->fetch_add(bytes.size()) + bytes.size() > diskLimit)
                        diskBytes->store(trim(directory, diskLimit));
                }
                finish(Result<QImage>::success(image));
            });
    };
    // The disk first, on the pool; on a miss the fetch starts on the main queue.
    DispatchQueue::global(DispatchQueue::QoS::userInitiated)
        .async([self, weakPending, path, size, finish, decodeAndStore, fetch = std::move(fetch)] {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QImage image = decode(file.readAll(), size);
                file.close();
                // A file that no longer decodes counts as a miss, and the fetched data is then
                // written to the same path.
                if (!image.isNull()) {
                    // Marks it as recently used for trimming.
                    QFile touched(path);
                    // Setting the time needs an open file; this mode leaves the contents in place,
                    // where opening for writing alone would empty it.
                    if (touched.open(QIODevice::ReadWrite))
                        touched.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
                    finish(Result<QImage>::success(image));
                    return;
                }
            }
            DispatchQueue::main().async([self, weakPending, decodeAndStore, fetch] {
                auto pending = weakPending.lock();
                if (!self || !pending)
                    return; // everybody cancelled
                // Kept so that cancelling can stop the transfer. A provider may answer inside this
                // call, since its data is only queued for the pool.
                pending->task = fetch(decodeAndStore);
            });
        });
    return task;
}

void ImageDownloader::fetched(const QString &key, const std::shared_ptr<Pending> &pending, Result<QImage> result)
{
    // The heap is trimmed once a burst of loads is over.
    const auto trimAfterBurst = qScopeGuard([this] {
        // Runs on every return, after the completions. If one of them began a new load the timer
        // is left alone; otherwise starting it again restarts the wait.
        if (m_pending.isEmpty() && m_options.heapTrimDelay.count() >= 0)
            m_heapTrim.start();
    });
    // Nothing is kept for a fetch nobody waits for any more (all cancelled).
    if (result && pending && pending->keep)
        insertInMemory(key, *result);
    if (!pending || m_pending.value(key) != pending)
        return;
    // Removed before the completions run: one that asks for the same key again then starts afresh
    // or hits memory, and one that cancels a task finds no entry, so the list does not change
    // under this loop.
    m_pending.remove(key);
    for (const Waiter &waiter : std::as_const(pending->waiters)) {
        if (waiter.completion)
            waiter.completion(result);
    }
}

void ImageDownloader::cancel(const QString &key, quint64 id)
{
    const auto pending = m_pending.value(key);
    if (!pending)
        return; // delivered already, or waiting on the main queue (the task's flag stops it)
    // Numbers are not reused within a downloader, so a late cancel removes nothing from a newer
    // entry under the same key.
    pending->waiters.removeIf([id](const Waiter &waiter) { return waiter.id == id; });
    if (pending->waiters.isEmpty()) {
        // There is no task while the disk is being read or when a provider supplies the data.
        // Removing the entry is then what keeps a fetch from starting.
        if (pending->task)
            pending->task->cancel();
        m_pending.remove(key);
    }
}
