#pragma once

#include "Platform/Core/Result.h"
#include "Platform/Media/AssetImageGenerator.h"

#include <QImage>
#include <QSize>
#include <QUrl>

#include <chrono>

// The still itself, made with GStreamer's playbin. It runs only in the small
// helper program tepo-video-still, never in the application: playbin loads
// whichever decoders and plug-ins a clip asks for, with their libraries and
// buffers, and GStreamer cannot be unloaded again. A process of its own
// hands all of that back when the still is made.
class VideoStillMaker {
public:
    struct Options {
        bool appliesPreferredTrackTransform = false;
        QSize maximumSize;
        std::chrono::milliseconds timeout{20000};
    };

    // The frame shown at `time` of a file, http or https video (the caller
    // has checked the scheme); errors are AssetImageGenerator's.
    static Result<QImage> make(const QUrl &url, std::chrono::milliseconds time, const Options &options);
};
