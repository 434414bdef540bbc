#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <functional>
#include <utility>

// A source of encoded image data other than a download: the image
// downloader keeps and finds what it produced under `cacheKey()` (memory
// and disk alike) and asks it for data only on a miss. Any value with
// `QString cacheKey() const` and `void data(Handler) const` can be wrapped;
// the handler may be called on any thread, exactly once.
class ImageDataProvider {
public:
    using Handler = std::function<void(Result<QByteArray>)>;
    using Producer = std::function<void(Handler)>;

    ImageDataProvider(QString cacheKey, Producer producer)
        : m_cacheKey(std::move(cacheKey)), m_producer(std::move(producer))
    {}

    template <typename P>
    requires requires(const P &p, Handler h)
    {
        {
            p.cacheKey()
            } -> std::convertible_to<QString>;
        p.data(h);
    }
    static ImageDataProvider from(P provider)
    {
        QString key = provider.cacheKey();
        return ImageDataProvider(
            std::move(key), [provider = std::move(provider)](Handler handler) { provider.data(std::move(handler)); });
    }

    const QString &cacheKey() const { return m_cacheKey; }
    void data(Handler handler) const
    {
        if (m_producer)
            m_producer(std::move(handler));
    }

private:
    QString m_cacheKey;
    Producer m_producer;
};
