#pragma once

#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/Result.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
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
// - Memory: decoded images, bounded by their size in bytes. Disk: the
//   encoded data, one file per key named by the SHA-256 of the key, written
//   atomically, oldest files removed past the limit.
// - Requests for one key while it loads share one fetch. Cancelling a
//   request drops its completion; the fetch stops when nobody waits for it.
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
        qint64 memoryCostLimit = 96LL * 1024 * 1024; // bytes of decoded images
        qint64 diskSizeLimit = 200LL * 1024 * 1024;  // bytes of files
        std::chrono::milliseconds timeout{30000};
        qint64 maximumDownloadSize = 20LL * 1024 * 1024;
        // Empty: "images" in the caches directory.
        QString diskCacheDirectory;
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

    explicit ImageDownloader(Options options, URLSession *session = nullptr, QObject *parent = nullptr);
    explicit ImageDownloader(QObject *parent = nullptr) : ImageDownloader(Options{}, nullptr, parent) {}
    ~ImageDownloader() override;

    // The cache key of an address: the address itself.
    static QString cacheKey(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }

    std::shared_ptr<Task> retrieveImage(const QUrl &url, Completion completion);
    std::shared_ptr<Task> retrieveImage(const ImageDataProvider &provider, Completion completion);

    // The image in the memory cache, without waiting.
    std::optional<QImage> cachedImage(const QString &key) const;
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
    };
    // Starts fetching on the main thread; gives the task to cancel, if any.
    using Fetch = std::function<std::shared_ptr<URLSessionDataTask>(std::function<void(Result<QByteArray>)> done)>;

    std::shared_ptr<Task> retrieve(const QString &key, Fetch fetch, Completion completion);
    void fetched(const QString &key, const std::shared_ptr<Pending> &pending, Result<QImage> result);
    void cancel(const QString &key, quint64 id);
    void insertInMemory(const QString &key, const QImage &image);

    Options m_options;
    URLSession *m_session;
    QString m_directory;
    QCache<QString, QImage> m_memory;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    quint64 m_nextId = 1;
    // Bytes in the disk folder as last counted plus what was written since; -1 before the first count.
    std::shared_ptr<std::atomic<qint64>> m_diskBytes;
};
