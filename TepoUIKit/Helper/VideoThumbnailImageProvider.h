#pragma once

#include "Platform/Core/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>

// Makes the still of a post's video for the image downloader, so a video
// tile's picture is produced, cached and shown like a downloaded image.
class VideoThumbnailImageProvider {
public:
    struct ProviderError {
        enum class Code { convertingFailed };
        Code code = Code::convertingFailed;
        // The frame that could not be encoded.
        QImage image;
    };
    using Handler = std::function<void(Result<QByteArray>)>;

    explicit VideoThumbnailImageProvider(QUrl url) : url(std::move(url)) {}

    QUrl url;

    // The address, "_" and the largest size of the still, so it ends with
    // "_(500.0, 500.0)".
    QString cacheKey() const;
    // Returns at once; the still (the frame at one second, upright, at most
    // 500 x 500, JPEG at quality 0.8) or an error reaches `handler` exactly
    // once, on the media pool.
    void data(Handler handler) const;

private:
    QSizeF size{500, 500};
};
