/*
 * Turns the address of a video into the JPEG bytes of one frame. The work runs as a job on the
 * media queue in three stages: the scheme check, the frame copy and the encoding. A stage that
 * fails passes its own error to the handler and ends the job, so the next stage never sees a bad
 * input.
 */
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Media/AssetImageGenerator.h"

#include <QBuffer>

using namespace std::chrono_literals;

QString VideoThumbnailImageProvider::cacheKey() const
{
    return QString::fromUtf8(url.toEncoded()) + QStringLiteral("_(") + QString::number(size.width(), 'f', 1) +
           QStringLiteral(", ") + QString::number(size.height(), 'f', 1) + QStringLiteral(")");
}

void VideoThumbnailImageProvider::data(Handler handler) const
{
    // The job copies the address and size instead of capturing `this`, so a temporary provider may
    // be gone before it runs.
    DispatchQueue::media().async([url = url, size = size, handler = std::move(handler)] {
        // Addresses come from posts: only web videos are fetched.
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            handler(Result<QByteArray>::failure(
                AssetImageGenerator::Error{AssetImageGenerator::Error::Code::unsupportedURL,
                                           QStringLiteral("Only http and https videos are fetched")}));
            return;
        }
        AssetImageGenerator generator(url);
        generator.appliesPreferredTrackTransform = true;
        generator.maximumSize = size.toSize();
        Result<QImage> frame = generator.copyImage(1000ms);
        if (!frame.has_value()) {
            handler(Result<QByteArray>::failure(frame.error()));
            return;
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Zero bytes written count as a failure too, so a success carries data.
        if (!frame->save(&buffer, "JPEG", 80) || jpeg.isEmpty()) {
            handler(Result<QByteArray>::failure(ProviderError{ProviderError::Code::convertingFailed, *frame}));
            return;
        }
        handler(Result<QByteArray>::success(std::move(jpeg)));
    });
}
