#pragma once

#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/Result.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class URLSession;
class URLSessionDataTask;

// Images by address or from a data provider, through a memory cache and a
// bounded disk cache.
//
// - Only http and https addresses are fetched, through the URL session,
//   with a timeout and a size limit; an HTTP error status is an error.
// - Decoding (and disk reads and writes) run on a global queue; the
//   completion runs on the main queue, always after the call returned.
// - A request may name the size the image is drawn at (DrawnSize): the
//   picture is then decoded straight at the smallest size that still fills
//   (or fits) those pixels, never enlarged, and kept in memory apart from
//   the full-size picture. A full-size request is for whoever must have
//   every pixel (the gallery); rows ask for what they draw.
// - Memory: decoded images, bounded by their size in bytes. Disk: the
//   encoded data, one file per address or provider key (shared by every
//   drawn size) named by the SHA-256 of the key, written atomically, oldest
//   files removed past the limit.
// - Requests for one key and size while it loads share one fetch. Cancelling
//   a request drops its completion; the fetch stops when nobody waits for it.
// - A burst of decoding leaves freed heap that malloc keeps for the pool
//   threads; once nothing has loaded for a moment it is handed back to the
//   system. A program that decodes pictures calls boundAllocator() first
//   thing in main.
//
// Main thread only, apart from what it runs on its own queues.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    struct Error {
        enum class Code {
            unsupportedURL, // not http or https
            transport,      // no answer: see urlErrorCode
            httpStatus,     // an answer with an error status: see status
            tooLarge,
            timedOut,
            notAnImage,
            provider, // the data provider failed: see providerError
        };
        Code code = Code::transport;
        int status = 0;
        int urlErrorCode = 0;
        AnyError providerError;
    };

    struct Options {
        // Bytes of decoded images. Rows ask for pictures at their drawn size:
        // a 140-point tile is 77 KB at a device pixel ratio of 1, 306 KB at
        // 2; a 240-point-high single photo across a 450-point column about
        // 0.6 and 2.4 MB. 32 MiB holds every picture of a full 1,500 x 1,000
        // point screen at a ratio of 2 (23 MB) with room for the rows just
        // scrolled past, so scrolling back shows them at once. shared()
        // takes twice the device pixels of the largest screen instead,
        // between 4 and 32 MiB, so a small screen holds no more than it shows.
        qint64 memoryCostLimit = 32LL * 1024 * 1024;
        qint64 diskSizeLimit = 200LL * 1024 * 1024; // bytes of files
        std::chrono::milliseconds timeout{30000};
        qint64 maximumDownloadSize = 20LL * 1024 * 1024;
        // Empty: "images" in the caches directory.
        QString diskCacheDirectory;
        // How long after the last load the heap is trimmed; negative: never.
        std::chrono::milliseconds heapTrimDelay{500};
    };

    // The device pixels an image is drawn into. Invalid (the default): the
    // picture at its full size.
    struct DrawnSize {
        QSize pixels;
        // Fill (the picture covers the pixels and is cropped) or fit (it lies
        // inside them).
        enum class Mode { fill, fit } mode = Mode::fill;

        bool isFull() const { return !pixels.isValid() || pixels.isEmpty(); }
        // The size a picture of `source` pixels is decoded at: scaled down
        // to the drawn pixels, never up.
        QSize decodedSize(QSize source) const;
        bool operator==(const DrawnSize &other) const = default;
    };

    using Completion = std::function<void(Result<QImage>)>;

    // A pending request; cancel() drops its completion.
    class Task {
    public:
        void cancel();
        bool isCancelled() const { return m_cancelled; }

    private:
        friend class ImageDownloader;
        Task(QPointer<ImageDownloader> owner, QString key, quint64 id) : m_owner(owner), m_key(std::move(key)), m_id(id)
        {}
        QPointer<ImageDownloader> m_owner;
        QString m_key;
        quint64 m_id;
        bool m_cancelled = false;
    };

    static ImageDownloader &shared();

    // Bounds the process's malloc arenas and maps large blocks on their own
    // (the source says why). A setting for the whole process: call it at the
    // program's start, before any thread starts, since threads that already
    // allocated keep the arenas they took.
    static void boundAllocator();

    explicit ImageDownloader(Options options, URLSession *session = nullptr, QObject *parent = nullptr);
    explicit ImageDownloader(QObject *parent = nullptr) : ImageDownloader(Options{}, nullptr, parent) {}
    ~ImageDownloader() override;

    // The cache key of an address: the address itself.
    static QString cacheKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }
    // The memory cache's key of a picture at a drawn size: `key` itself at
    // full size.
    static QString cacheKey(const QString &key, const DrawnSize &size);

    std::shared_ptr<Task> retrieveImage(const QUrl &url, Completion completion)
    {
        return retrieveImage(url, DrawnSize{}, std::move(completion));
    }
    std::shared_ptr<Task> retrieveImage(const ImageDataProvider &provider, Completion completion)
    {
        return retrieveImage(provider, DrawnSize{}, std::move(completion));
    }
    // Whether the decoded picture stays in the memory cache. A full-size
    // picture shown on its own (the gallery's page) is held by whoever shows
    // it, for as long as it does, and asked for again from the disk after.
    enum class Keep { inMemory, notInMemory };
    std::shared_ptr<Task> retrieveImage(const QUrl &url, const DrawnSize &size, Completion completion,
                                        Keep keep = Keep::inMemory);
    std::shared_ptr<Task> retrieveImage(const ImageDataProvider &provider, const DrawnSize &size, Completion completion,
                                        Keep keep = Keep::inMemory);

    // The image in the memory cache, without waiting (`key` as cacheKey()
    // gives it for the size).
    std::optional<QImage> cachedImage(const QString &key) const;
    std::optional<QImage> cachedImage(const QString &key, const DrawnSize &size) const
    {
        return cachedImage(cacheKey(key, size));
    }
    // Bytes of decoded images in memory now.
    qint64 memoryCost() const { return m_memory.totalCost(); }
    // A trim of the heap is due or running (heapTrimmed() follows).
    bool isHeapTrimPending() const { return m_heapTrim.isActive() || m_heapTrimRunning; }

Q_SIGNALS:
    // The heap was trimmed after a burst of loads.
    void heapTrimmed();

public:
    void clearMemoryCache();
    // Removes every file of the disk cache (on the calling thread).
    void clearDiskCache();
    QString diskCacheDirectory() const { return m_directory; }
    const Options &options() const { return m_options; }

private:
    struct Waiter {
        quint64 id;
        Completion completion;
    };
    struct Pending {
        QList<Waiter> waiters;
        std::shared_ptr<URLSessionDataTask> task;
        // Some waiter wants the picture kept in memory.
        bool keep = false;
    };
    // Starts fetching on the main thread; gives the task to cancel, if any.
    using Fetch = std::function<std::shared_ptr<URLSessionDataTask>(std::function<void(Result<QByteArray>)> done)>;

    std::shared_ptr<Task> retrieve(const QString &sourceKey, const DrawnSize &size, Fetch fetch, Completion completion,
                                   Keep keep);
    void fetched(const QString &key, const std::shared_ptr<Pending> &pending, Result<QImage> result);
    void cancel(const QString &key, quint64 id);
    void insertInMemory(const QString &key, const QImage &image);

    Options m_options;
    URLSession *m_session;
    QString m_directory;
    QCache<QString, QImage> m_memory;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    QTimer m_heapTrim;
    bool m_heapTrimRunning = false;
    quint64 m_nextId = 1;
    // Bytes in the disk folder as last counted plus what was written since; -1 before the first count.
    std::shared_ptr<std::atomic<qint64>> m_diskBytes;
};
