// GStreamer's headers come first: they use identifiers that Qt defines as macros.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "Platform/Media/VideoStillMaker.h"

#include <QDeadlineTimer>

#include <memory>
#include <mutex>

namespace {

using Error = AssetImageGenerator::Error;
using Code = Error::Code;

// playbin's flags: decode the video stream only, no audio, no subtitles.
constexpr int playVideoOnly = 1 << 0;
constexpr GstClockTime pollInterval = 50 * GST_MSECOND;

// GStreamer's and GLib's objects, each freed by its owning pointer through
// the function that lets that kind go.
template <auto release>
struct ReleaseWith {
    template <typename T>
    void operator()(T *object) const
    {
        release(object);
    }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ReleaseWith<gst_object_unref>>;
using SamplePtr = std::unique_ptr<GstSample, ReleaseWith<gst_sample_unref>>;
using MessagePtr = std::unique_ptr<GstMessage, ReleaseWith<gst_message_unref>>;
using CapsPtr = std::unique_ptr<GstCaps, ReleaseWith<gst_caps_unref>>;
using ErrorPtr = std::unique_ptr<GError, ReleaseWith<g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, ReleaseWith<g_free>>;
// The pipeline goes back to NULL before it is let go, which stops its
// streaming threads and any download.
struct PipelineRelease {
    void operator()(GstElement *pipeline) const
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using PipelinePtr = std::unique_ptr<GstElement, PipelineRelease>;

// The message of a GError that the caller hands over, or `fallback`.
QString errorText(GError *given, const QString &fallback)
{
    const ErrorPtr error(given);
    return error ? QString::fromUtf8(error->message) : fallback;
}

bool initialiseGStreamer(QString *message)
{
    static std::once_flag once;
    static bool ready = false;
    static QString failure;
    std::call_once(once, [] {
        GError *error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        const QString text = errorText(error, QStringLiteral("GStreamer could not start"));
        if (!ready)
            failure = text;
    });
    if (!ready)
        *message = failure;
    return ready;
}

GstClockTime remaining(const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTimeNSecs();
    return left <= 0 ? 0 : GstClockTime(left);
}

QString takeErrorText(GstMessage *message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const GCharPtr debugText(debug);
    return errorText(error, QStringLiteral("The video could not be read"));
}

// Waits until the pipeline has finished its pending state change (prerolled a
// frame), failed, or run out of time.
std::optional<Error> waitForPreroll(GstElement *pipeline, const QDeadlineTimer &deadline)
{
    const ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline));
    for (;;) {
        const MessagePtr message(
            gst_bus_timed_pop_filtered(bus.get(), std::min<GstClockTime>(remaining(deadline), pollInterval),
                                       GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
        if (!message) {
            if (deadline.hasExpired())
                return Error{Code::timedOut, QStringLiteral("The video did not open in time")};
            continue;
        }
        const GstMessageType type = GST_MESSAGE_TYPE(message.get());
        if (type == GST_MESSAGE_ERROR)
            return Error{Code::cannotOpen, takeErrorText(message.get())};
        if (type == GST_MESSAGE_EOS)
            return Error{Code::decodingFailed, QStringLiteral("The video ended before a frame was decoded")};
        if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline))
            return std::nullopt;
    }
}

// A decoder that spreads one clip over every core holds a frame in flight
// for each of them; one still needs no such speed.
void decodeOnOneThread(GstElement *, GstElement *element, gpointer)
{
    GParamSpec *threads = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (threads && G_PARAM_SPEC_VALUE_TYPE(threads) == G_TYPE_INT && (threads->flags & G_PARAM_WRITABLE))
        g_object_set(element, "max-threads", 1, nullptr);
}

QImage imageFromSample(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return {};
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    QImage image;
    if (width > 0 && height > 0 && gsize(stride) * gsize(height) <= map.size) {
        // Wraps the mapped bytes, then copies them before the buffer goes.
        image = QImage(map.data, width, height, stride, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    }
    gst_buffer_unmap(buffer, &map);
    return image;
}

} // namespace

Result<QImage> VideoStillMaker::make(const QUrl &url, std::chrono::milliseconds time, const Options &options)
{
    const bool appliesPreferredTrackTransform = options.appliesPreferredTrackTransform;
    const QSize maximumSize = options.maximumSize;
    const std::chrono::milliseconds timeout = options.timeout;
    QString startFailure;
    if (!initialiseGStreamer(&startFailure))
        return Result<QImage>::failure(Error{Code::cannotOpen, startFailure});

    const QDeadlineTimer deadline(timeout);
    const PipelinePtr pipeline(gst_element_factory_make("playbin", nullptr));
    if (!pipeline)
        return Result<QImage>::failure(Error{Code::cannotOpen, QStringLiteral("No playback element is installed")});

    // A fixed description; the address goes in as a property, never into text
    // that GStreamer parses. Each frame is scaled before it is converted, so
    // no frame exists at full size in our format.
    const char *description = appliesPreferredTrackTransform
                                  ? "videoflip video-direction=auto ! videoscale ! videoconvert ! appsink name=frames"
                                  : "videoscale ! videoconvert ! appsink name=frames";
    GError *parseError = nullptr;
    GstElement *sinkBin = gst_parse_bin_from_description(description, TRUE, &parseError);
    const QString parseFailure = errorText(parseError, QString());
    if (!sinkBin)
        return Result<QImage>::failure(Error{Code::cannotOpen, parseFailure});
    const ObjectPtr<GstElement> sinkRef(gst_bin_get_by_name(GST_BIN(sinkBin), "frames"));
    GstElement *sink = sinkRef.get();
    // Within the largest size, when there is one: the scaler then picks the
    // largest size inside it that keeps the upright frame's proportions.
    const CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "pixel-aspect-ratio",
                                           GST_TYPE_FRACTION, 1, 1, nullptr));
    if (!maximumSize.isEmpty())
        gst_caps_set_simple(caps.get(), "width", GST_TYPE_INT_RANGE, 1, maximumSize.width(), "height",
                            GST_TYPE_INT_RANGE, 1, maximumSize.height(), nullptr);
    g_object_set(sink, "caps", caps.get(), "sync", FALSE, "max-buffers", 2u, "drop", FALSE, nullptr);

    const QByteArray uri = url.toEncoded();
    g_object_set(pipeline.get(), "uri", uri.constData(), "video-sink", sinkBin, "flags", playVideoOnly, nullptr);
    g_signal_connect(pipeline.get(), "element-setup", G_CALLBACK(decodeOnOneThread), nullptr);

    if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        // The reason, when there is one, waits on the bus.
        if (std::optional<Error> error = waitForPreroll(pipeline.get(), QDeadlineTimer(0));
            error && error->code != Code::timedOut)
            return Result<QImage>::failure(*error);
        return Result<QImage>::failure(Error{Code::cannotOpen, QStringLiteral("The video could not be opened")});
    }
    if (std::optional<Error> error = waitForPreroll(pipeline.get(), deadline))
        return Result<QImage>::failure(*error);

    gint videoStreams = 0;
    g_object_get(pipeline.get(), "n-video", &videoStreams, nullptr);
    if (videoStreams == 0)
        return Result<QImage>::failure(Error{Code::noVideoTrack, QStringLiteral("The file holds no video")});

    // Decode forward from the start and keep the last frame shown at or before
    // `time`. Unlike a seek this needs no byte ranges from a web server, and
    // for the first seconds of a clip it decodes about as much.
    const GstClockTime target = GstClockTime(std::chrono::duration_cast<std::chrono::nanoseconds>(time).count());
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return Result<QImage>::failure(Error{Code::decodingFailed, QStringLiteral("The video could not be decoded")});
    const ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    SamplePtr kept;
    std::optional<Error> failure;
    for (;;) {
        SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink),
                                                      std::min<GstClockTime>(remaining(deadline), pollInterval)));
        if (sample) {
            GstBuffer *buffer = gst_sample_get_buffer(sample.get());
            const GstSegment *segment = gst_sample_get_segment(sample.get());
            GstClockTime shownAt = buffer ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
            if (segment && GST_CLOCK_TIME_IS_VALID(shownAt))
                shownAt = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, shownAt);
            const bool later = GST_CLOCK_TIME_IS_VALID(shownAt) && shownAt > target;
            if (later && kept)
                break;
            kept = std::move(sample);
            if (later)
                break;
            continue;
        }
        if (gst_app_sink_is_eos(GST_APP_SINK(sink)))
            break; // a shorter clip: its last frame
        if (const MessagePtr message{gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)}) {
            failure = Error{Code::decodingFailed, takeErrorText(message.get())};
            break;
        }
        if (deadline.hasExpired()) {
            failure = Error{Code::timedOut, QStringLiteral("The frame was not decoded in time")};
            break;
        }
    }
    if (failure || !kept)
        return Result<QImage>::failure(
            failure.value_or(Error{Code::decodingFailed, QStringLiteral("No frame could be decoded")}));
    QImage image = imageFromSample(kept.get());
    kept.reset();
    if (image.isNull())
        return Result<QImage>::failure(Error{Code::decodingFailed, QStringLiteral("The frame could not be converted")});

    // The scaler's rounding may leave a pixel over.
    if (!maximumSize.isEmpty() && (image.width() > maximumSize.width() || image.height() > maximumSize.height()))
        image = image.scaled(maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Result<QImage>::success(std::move(image));
}
