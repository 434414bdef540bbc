#pragma once

#include "Platform/Core/Result.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>

// Takes still frames out of a video, local or over HTTP. The work blocks
// (demuxing, decoding, perhaps downloading), so run it on
// DispatchQueue::media(); it needs no event loop and keeps no state between
// calls, so any number may run at once.
//
// Each still is made by the helper program tepo-video-still (installed in
// libexec/tepo/ beside the program's bin/), so the media framework with its
// decoders never loads into the calling program and all it took is handed
// back once the still is made.
class AssetImageGenerator {
public:
    struct Error {
        enum class Code {
            unsupportedURL, // not a file, http or https address
            cannotOpen,     // nothing playable there: missing, unreadable, not a video
            noVideoTrack,
            decodingFailed,
            timedOut,
        };
        Code code;
        QString message;
    };

    explicit AssetImageGenerator(QUrl url) : m_url(std::move(url)) {}

    // Turns the frame upright as the recording asks (rotation metadata).
    bool appliesPreferredTrackTransform = false;
    // The frame is scaled down, keeping its aspect ratio, to fit this size;
    // an empty size keeps the frame as it is.
    QSize maximumSize;
    // For the whole call, opening and any download included.
    std::chrono::milliseconds timeout{20000};

    // The frame shown at `time`; a video shorter than that gives its last frame.
    Result<QImage> copyImage(std::chrono::milliseconds time) const;

    const QUrl &url() const { return m_url; }

private:
    QUrl m_url;
};
